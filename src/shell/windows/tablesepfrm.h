#pragma once
#include "shell/gridlayoutrules.h"
#include "shell/windows/basewindows.h"

#include <QHash>

class DataGrid;
class QPushButton;

// "表格列配置": captions, visibility and widths of a layout key's columns.
// Edits are written by "确定(&A)" only; "默认值" writes the defaults at once.
// Confirmed is set once something was written.
class TTableSepFrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TTableSepFrm(const QString &key, QWidget *parent = nullptr);

    DataGrid *Grid = nullptr; // the caller's grid; kept, not used
    int Mode = 1;             // kept, not used

    DataGrid *grid = nullptr;
    QPushButton *btDefault = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btExit = nullptr;
    QPushButton *btHelp = nullptr;

public slots:
    void btDefaultClick();
    void btOkClick();
    void btExitClick();
    void btHelpClick();

private:
    void loadRows();
    void rowEdited(int row, const QString &field);
    int storedRowIndex(int gridRow) const;

    QString m_key;
    QVector<TableSetupRow> m_rows;  // as read: what the edits are compared with
    QHash<int, int> m_goodWidths;   // last valid width typed, by Autoid
};
