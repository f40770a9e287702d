/*
 * Binds the trade query menu commands to their openers and registers the report windows each
 * family needs. Most commands open a report's condition dialog. The account balance, account
 * detail and the two party statements instead open the report window directly, under the owner
 * name mainfrm. Window registration for a family is done before its commands are bound. The
 * function also installs the bill opener and the account-detail statement opener that other
 * reports' rows call.
 */
#include "tradequeries/windows/querycommands.h"

#include "shell/commands.h"
#include "tradebills/openbill.h"
#include "tradequeries/windows/accountreportwindows.h"
#include "tradequeries/windows/billcentrewindows.h"
#include "tradequeries/windows/statementwindow.h"
#include "tradequeries/windows/partyreportwindows.h"
#include "tradequeries/windows/profitreportwindows.h"
#include "tradequeries/windows/purchasereportwindows.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/salesreportwindows.h"
#include "tradequeries/windows/rankingreportwindows.h"
#include "tradequeries/windows/overviewreportwindows.h"

void registerQueryCommands()
{
    // The sales report windows are registered up front, ahead of the sales commands that follow.
    registerSalesReportWindows();
    // Bills opened from report rows go through OpenBillByNumber with the window name and bill
    // number given.
    setBillOpener([](const QString &window, const QString &number) { OpenBillByNumber(window, number); });
    // Only the name is captured, so the main window need not exist until a command actually runs.
    const QString owner = QStringLiteral("mainfrm");
    registerCommand(QStringLiteral("N84"), [owner] { ShowSalesOutSummaryQuery(owner); });
    registerCommand(QStringLiteral("N83"), [owner] { ShowSalesOutDetailQuery(owner); });
    registerCommand(QStringLiteral("N91"), [owner] { ShowSalesOrderSummaryQuery(owner); });
    registerCommand(QStringLiteral("N63"), [owner] { ShowSalesOrderDetailQuery(owner); });
    registerCommand(QStringLiteral("N82"), [owner] { ShowSalesOrderExecutionQuery(owner); });
    registerCommand(QStringLiteral("N72"), [owner] { ShowSalesReturnSummaryQuery(owner); });
    registerCommand(QStringLiteral("N92"), [owner] { ShowSalesReturnDetailQuery(owner); });
    // Settlement accounts: the balance list and the detail with an empty box.
    registerCommand(QStringLiteral("N129"), [owner] { ShowAccountBalanceReport(owner); });
    registerCommand(QStringLiteral("N128"), [owner] { ShowAccountDetailReport(owner, {}, {}, {}, {}, false); });
    // Another report's row opens the detail for its account, queried at once.
    registerStatementOpener(AccountReport::Detail, [](const QString &from, const QDate &start, const QDate &end,
                                                      const QString &code, const QString &name) {
        // The calling report's window becomes the owner, and true makes the detail query at once
        // for the row's range and account.
        ShowAccountDetailReport(from, start, end, code, name, true);
    });

    // Receivables and payables.
    registerPartyReportWindows();
    registerCommand(QStringLiteral("N130"), [owner] { ShowReceivableSummaryQuery(owner); });
    // Like the account detail: an empty range and party with autoQuery false, so the statement
    // opens ready for input.
    registerCommand(QStringLiteral("N131"), [owner] { ShowReceivableDetailReport(owner, {}, {}, {}, {}, false); });
    registerCommand(QStringLiteral("N132"), [owner] { ShowPayableSummaryQuery(owner); });
    registerCommand(QStringLiteral("N133"), [owner] { ShowPayableDetailReport(owner, {}, {}, {}, {}, false); });

    // Gross profit and staff performance.
    registerProfitReportWindows();
    registerCommand(QStringLiteral("N86"), [owner] { ShowGrossProfitDetailQuery(owner); });
    registerCommand(QStringLiteral("N87"), [owner] { ShowGrossProfitSummaryQuery(owner); });
    registerCommand(QStringLiteral("N78"), [owner] { ShowStaffPerformanceQuery(owner); });

    // Purchase reports.
    registerPurchaseReportWindows();
    // These captions' factories come from registerPurchaseReportWindows just above; the openers
    // would also register on demand.
    registerCommand(QStringLiteral("N99"), [owner] { ShowPurchaseInDetailQuery(owner); });
    registerCommand(QStringLiteral("N100"), [owner] { ShowPurchaseInSummaryQuery(owner); });
    registerCommand(QStringLiteral("N105"), [owner] { ShowPurchaseOrderSummaryQuery(owner); });
    registerCommand(QStringLiteral("N106"), [owner] { ShowPurchaseOrderDetailQuery(owner); });
    registerCommand(QStringLiteral("N17"), [owner] { ShowPurchaseOrderExecutionQuery(owner); });
    registerCommand(QStringLiteral("N108"), [owner] { ShowPurchaseReturnSummaryQuery(owner); });
    registerCommand(QStringLiteral("N109"), [owner] { ShowPurchaseReturnDetailQuery(owner); });

    // The bill query centre.
    registerBillCentreWindows();
    registerCommand(QStringLiteral("N62"), [owner] { ShowBillCentreQuery(owner); });

    // The sales ranking and the receipt and payment overviews.
    registerRankingReportWindows();
    registerOverviewReportWindows();
    // The ranking and overview registrations both run before these three commands are bound.
    registerCommand(QStringLiteral("N76"), [owner] { ShowSalesRankingQuery(owner); });
    registerCommand(QStringLiteral("N80"), [owner] { ShowSalesReceiptOverviewQuery(owner); });
    registerCommand(QStringLiteral("N36"), [owner] { ShowPurchasePaymentOverviewQuery(owner); });
}
