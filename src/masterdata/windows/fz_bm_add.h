#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "部门": adds departments to, or edits the current row of, the caller's
// query (TargetDataSet), which is read again after each save and stands on
// the row written.
class TFz_bm_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_bm_add(QWidget *parent = nullptr);

    QLineEdit *bmnum = nullptr;
    QLineEdit *bmname = nullptr;
    QLineEdit *rem = nullptr;
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add", or "edit" (loads the current row of TargetDataSet).
    void setMode(const QString &mode);
    QString Mode;
    // The trimmed name after the last save; empty when nothing was saved or
    // 连续新增 emptied the edits.
    QString SavedName;

public slots:
    void BtaddClick();
    void bmnumExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_Dept: "add" appends,
// "edit" edits its current row. name becomes the trimmed name the name edit
// holds after the last save, or empty.
void EditDepartment(SqlQuery *dataset, const QString &mode, QString &name);
