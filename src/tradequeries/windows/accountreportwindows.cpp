/*
 * Provides two MDI windows over settlement accounts: a balance list of every account and a
 * statement of one account's movements. Each window is kept single through a QPointer, which
 * becomes null when that window is destroyed. The Show functions therefore raise and reuse the
 * live window or build a new one. The balance list opens the statement for the selected account,
 * covering the current month up to today. The statement window runs on TStatementfrm with the
 * account statement description, supplying the account pick, the opening figures and the movement
 * query from the chosen code and dates.
 */
#include "tradequeries/windows/accountreportwindows.h"

#include "masterdata/windows/sel_bankfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/printers.h"

#include <QLineEdit>
#include <QPointer>

namespace {

QPointer<TFind_bankhzfrm> balanceWindow;
QPointer<TFind_banklistfrm> detailWindow;

const QString FailureText = QStringLiteral("数据库连接错误！请重新登录！");

// Every list column is read-only; the caller sets any footer, format or alignment.
GridColumn listColumn(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

} // namespace

// ------------------------------------------------------------ balance list

TFind_bankhzfrm::TFind_bankhzfrm(QWidget *parent) : TBaseMdifindfrm(parent)
{
    setObjectName(QStringLiteral("TFind_bankhzfrm"));
    setWindowTitle(AccountReport::BalanceList);
    Label2->setText(AccountReport::BalanceList);
    // The find button and two labels are hidden; FormShow queries without them.
    for (QWidget *hidden : {static_cast<QWidget *>(Bfind), static_cast<QWidget *>(Label1),
                            static_cast<QWidget *>(Label3)})
        hidden->hide();

    GridColumn num = listColumn(QStringLiteral("num"), QStringLiteral("账户编号"), 80);
    // The code column carries the footer caption and the balance column the sum, formatted to the
    // login's amount decimals.
    num.footer = FooterKind::Text;
    num.footerText = QStringLiteral("合计：");
    GridColumn balance = listColumn(QStringLiteral("Balancesum"), QStringLiteral("余额"), 100);
    balance.footer = FooterKind::Sum;
    balance.displayFormat = MakeDisplayFormat(loginContext().AmountDecimals);
    balance.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGridEh1->setColumns({num, listColumn(QStringLiteral("bankkey"), QStringLiteral("账户名称"), 140),
                           listColumn(QStringLiteral("keynum"), QStringLiteral("账号"), 140), balance,
                           listColumn(QStringLiteral("Rem"), QStringLiteral("备注"), 160)});
}

void TFind_bankhzfrm::FormShow()
{
    frameShow();
    const ReportStatement st = accountBalanceListStatement(loginContext().AmountDecimals);
    // A handful of accounts: read whole, footers from the rows.
    openReportQuery(ADOList, DBGridEh1, st.sql, st.params, FailureText);
}

// False before the first query or when it returned nothing; the row click and printing both check
// it.
bool TFind_bankhzfrm::hasRows() const { return ADOList.isActive() && DBGridEh1->hasRows(); }

void TFind_bankhzfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // With no result or no current row the click does nothing.
    if (!hasRows() || row < 0)
        return;
    // A detail refused in the menu stays refused here.
    if (!CheckRight(AccountReport::Detail, QStringLiteral("isRun")))
        return;
    // The statement opens for the first of the current month up to today, for the clicked row's
    // code and name, and queries at once.
    const QDate today = CurrentDate();
    ShowAccountDetailReport(objectName(), QDate(today.year(), today.month(), 1), today,
                            DBGridEh1->value(row, QStringLiteral("num")).toString(),
                            DBGridEh1->value(row, QStringLiteral("bankkey")).toString(), true);
}

bool TFind_bankhzfrm::BprintClick()
{
    // When the base refuses to print, nothing is printed and false is returned.
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    printResult(DBGridEh1, hasRows(), {}, AccountReport::BalanceList);
    return true;
}

TFind_bankhzfrm *ShowAccountBalanceReport(const QString &owner)
{
    // A live window is raised as it is, without requerying or changing its Caller.
    if (balanceWindow) {
        bringMdiChildToFront(balanceWindow);
        return balanceWindow;
    }
    // A new window is added to the MDI area before FormShow runs its query.
    balanceWindow = new TFind_bankhzfrm;
    balanceWindow->Caller = owner;
    addMdiChild(balanceWindow);
    balanceWindow->FormShow();
    return balanceWindow;
}

// ------------------------------------------------------------------ detail

TFind_banklistfrm::TFind_banklistfrm(QWidget *parent)
    : TStatementfrm(accountStatement(),
                    {QStringLiteral("bank"), QStringLiteral("结算账户："), QStringLiteral("btbank"),
                     QStringLiteral("选择结算账户"), QStringLiteral("必须选择一个结算账户！"), BillParty::Account},
                    {}, parent)
{
}

// An empty code from the picker leaves the current account unchanged. A failed name read also
// changes nothing; any other result stores the code and shows the name.
void TFind_banklistfrm::pickFirst()
{
    QString code;
    SelectAccount(objectName(), code);
    if (code.isEmpty())
        return;
    QString name;
    if (accountName(code, name) == ReadResult::Failed)
        return;
    firstCode = code;
    firstEdit->setText(name);
    firstEdit->setFocus();
}

// Both the opening figures and the movements read the account in firstCode, over the dates in the
// boxes, to the login's amount decimals.
bool TFind_banklistfrm::readOpening(StatementOpening &opening)
{
    return readAccountOpening(firstCode, sDate->date(), eDate->date(), loginContext().AmountDecimals, opening);
}

ReportStatement TFind_banklistfrm::movementStatement()
{
    return accountMovementStatement(firstCode, sDate->date(), eDate->date(), loginContext().AmountDecimals);
}

TFind_banklistfrm *ShowAccountDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                           const QString &account, const QString &shownName, bool autoQuery)
{
    // Whether the window already existed is recorded before creating one. A reused window is shown
    // again with the new settings and then raised; a new one is added to the MDI area first.
    const bool open = detailWindow;
    if (!open)
        detailWindow = new TFind_banklistfrm;
    TFind_banklistfrm *w = detailWindow;
    w->Caller = owner;
    w->autoQuery = autoQuery;
    w->autoStart = start;
    w->autoEnd = end;
    w->firstCode = account;
    // The box shows the given name; a code alone shows its account's name.
    QString name = shownName;
    // The lookup's result is ignored, so a failed lookup leaves the shown name empty while the
    // code is still set.
    if (!account.isEmpty() && name.isEmpty())
        accountName(account, name);
    w->autoFirstName = name;
    if (open) {
        w->FormShow();
        bringMdiChildToFront(w);
    } else {
        addMdiChild(w);
        w->FormShow();
    }
    return w;
}
