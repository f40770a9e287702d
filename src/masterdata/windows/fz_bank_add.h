#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "现金银行": adds accounts to, or edits the current row of, the caller's
// query (TargetDataSet), which is read again after each save and stands on
// the row written.
class TFz_bank_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_bank_add(QWidget *parent = nullptr);

    QGroupBox *group = nullptr; // "结算账户"
    QLineEdit *num = nullptr;
    QLineEdit *meybank = nullptr;
    QLineEdit *keynum = nullptr;
    QLabel *balanceLabel = nullptr;
    QLineEdit *balance = nullptr; // the opening balance
    QLineEdit *rem = nullptr;
    QCheckBox *chk1 = nullptr; // 连续新增
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // "add", or "edit" (loads the current row of TargetDataSet).
    void setMode(const QString &mode);
    QString Mode;

public slots:
    void BtaddClick();
    // Leaving the code edit: a code another account has is refused at once.
    void numExit();
    // Leaving the opening balance: a figure past the range (or a text that
    // is no number) is refused at once and the edit gets back its figure.
    void balanceExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_bankkey: "add"
// appends, "edit" edits its current row. Accounts get no automatic code.
void EditAccount(SqlQuery *dataset, const QString &mode, const QString &caller = QString());
