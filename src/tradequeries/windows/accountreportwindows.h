#pragma once
#include "tradequeries/accountreports.h"
#include "tradequeries/windows/basemdifindfrm.h"
#include "tradequeries/windows/statementwindow.h"

// "结算账户余额表": every settlement account with its balance; a row opens
// the account's detail for the current month.
class TFind_bankhzfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    explicit TFind_bankhzfrm(QWidget *parent = nullptr);
    void FormShow() override;

public slots:
    void SelzlClick() override;
    bool BprintClick() override;

private:
    bool hasRows() const;
};

// "账户收支明细表": one account's movements in a date range between its
// opening and closing balance.
class TFind_banklistfrm : public TStatementfrm
{
    Q_OBJECT
public:
    explicit TFind_banklistfrm(QWidget *parent = nullptr);

protected:
    void pickFirst() override;
    bool readOpening(StatementOpening &opening) override;
    ReportStatement movementStatement() override;
};

// The balance list: an open window only comes to the front, unchanged.
TFind_bankhzfrm *ShowAccountBalanceReport(const QString &owner);
// The detail: stores the conditions; with `autoQuery` the box takes them and
// the query runs at once. An open window shows again and comes to the front.
TFind_banklistfrm *ShowAccountDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                           const QString &account, const QString &shownName, bool autoQuery);
