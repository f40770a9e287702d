#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "其他收支项目": adds income/expense items to, or edits the current row of,
// the caller's query (TargetDataSet), which is read again after each save
// and stands on the row written.
class Tfz_qtsz_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit Tfz_qtsz_add(QWidget *parent = nullptr);

    QLineEdit *Ionum = nullptr;
    QLineEdit *ioname = nullptr;
    QComboBox *iotype = nullptr; // "收入", "支出"
    QLineEdit *rem = nullptr;
    QCheckBox *chk1 = nullptr;   // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add" (the type from the kind: 1 income, else expense), or "edit"
    // (loads the current row of TargetDataSet).
    void setMode(const QString &mode, int kind);
    QString Mode;

public slots:
    void BtaddClick();

private:
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_IOitem: "add" appends
// an item of the kind's type, "edit" edits its current row.
void EditIOItem(SqlQuery *dataset, const QString &mode, int kind);
