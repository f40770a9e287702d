#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "仓库": adds warehouses to, or edits the current row of, the caller's
// query (TargetDataSet), which is read again after each save and stands on
// the row written.
class TFz_ck_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_ck_add(QWidget *parent = nullptr);

    QLineEdit *cknum = nullptr;
    QLineEdit *ckname = nullptr;
    QLineEdit *rem = nullptr;
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add", or "edit" (loads the current row of TargetDataSet).
    void setMode(const QString &mode);
    QString Mode;

public slots:
    void BtaddClick();

private:
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_Storage: "add"
// appends, "edit" edits its current row. The caller changes nothing.
void EditWarehouse(SqlQuery *dataset, const QString &mode, const QString &caller);
