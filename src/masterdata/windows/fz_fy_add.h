#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "费用项目": adds fee items to, or edits the current row of, the caller's
// query (TargetDataSet), which is read again after each save and stands on
// the row written.
class TFz_fy_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_fy_add(QWidget *parent = nullptr);

    QLineEdit *fyname = nullptr;
    QLineEdit *rem = nullptr;
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add", or "edit" (loads the current row of TargetDataSet).
    void setMode(const QString &mode);
    QString Mode;

public slots:
    void BtaddClick();
    // Leaving the name: a name another fee item has is told at once.
    void fynameExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_fare: "add" appends,
// "edit" edits its current row.
void EditFeeItem(SqlQuery *dataset, const QString &mode);
