#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "period/openingbalances.h"
#include "shell/dataaccess.h"

#include <QPointer>

class QTreeWidgetItem;

// The opening-balance lists of customers, suppliers and settlement
// accounts: the records with their opening amounts, 修改 opening the edit
// dialog while the account set is not started.
class TQc_balancefrm : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    TQc_balancefrm(OpeningBalanceKind kind, QWidget *parent = nullptr);

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // the rows shown
    QString SelSnum = QStringLiteral("00");
    QString SelSortname;

    OpeningBalanceKind kind() const { return m_info.kind; }

    bool BeditClick() override;
    bool BprintClick() override;
    bool BoutClick() override;
    void BflashClick() override;
    void QfindChange(const QString &text) override;

protected:
    void FormShow() override;

private:
    void loadAll();
    void nodeChanged(QTreeWidgetItem *node);
    void showRows(const QString &status);
    bool rootSelected() const;
    QString count() const;

    const OpeningBalanceInfo &m_info;
};

// One class per list, so that each exists at most once.
class TQc_khyskfrm : public TQc_balancefrm
{
    Q_OBJECT
public:
    explicit TQc_khyskfrm(QWidget *parent = nullptr) : TQc_balancefrm(OpeningBalanceKind::Receivable, parent) {}
};
class Tqc_gysyfkfrm : public TQc_balancefrm
{
    Q_OBJECT
public:
    explicit Tqc_gysyfkfrm(QWidget *parent = nullptr) : TQc_balancefrm(OpeningBalanceKind::Payable, parent) {}
};
class TQc_bankfrm : public TQc_balancefrm
{
    Q_OBJECT
public:
    explicit TQc_bankfrm(QWidget *parent = nullptr) : TQc_balancefrm(OpeningBalanceKind::Account, parent) {}
};

// Each opens its list or brings the open one to the front.
void ShowOpeningReceivableList(const QString &caller);
void ShowOpeningPayableList(const QString &caller);
void ShowOpeningAccountBalanceList(const QString &caller);
