#pragma once
#include "period/openingbalances.h"
#include "shell/windows/basewindows.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// The edit dialog of one opening balance: the code and name of the current
// row of the caller's query, its opening amount(s) and, for parties, the
// balance they give. Saving writes the record and reads the query again.
class TQc_balanceeditfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TQc_balanceeditfrm(OpeningBalanceKind kind, QWidget *parent = nullptr);

    QGroupBox *group = nullptr;
    QLineEdit *codeEdit = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *debit = nullptr;    // qcys, qcyf, qcye
    QLineEdit *credit = nullptr;   // qcyus, qcyuf; null for accounts
    QLineEdit *balances = nullptr; // null for accounts
    QPushButton *BtSave = nullptr;
    QPushButton *Btclose = nullptr;

    // Takes the current row of TargetDataSet.
    void loadRow();

public slots:
    void BtSaveClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void amountLeft(QLineEdit *edit);
    void showBalance();

    const OpeningBalanceInfo &m_info;
    qint64 m_autoid = 0;
};

// Modal dialog over the current row of the list's dataset; mode "edit".
void EditOpeningBalance(OpeningBalanceKind kind, SqlQuery *dataset, const QString &mode, const QString &caller);
void EditOpeningReceivable(SqlQuery *dataset, const QString &mode, const QString &caller);
void EditOpeningPayable(SqlQuery *dataset, const QString &mode, const QString &caller);
void EditOpeningAccountBalance(SqlQuery *dataset, const QString &mode, const QString &caller);
