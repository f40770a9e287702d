/*
 * Builds the condition dialogs and list windows of the sales receipt and purchase payment
 * overviews, and registers each pair under its caption. TOverviewCondfrm relabels the frame's
 * number panel and adds a bill type list holding an empty item followed by two kinds. Its
 * conditions carry the frame's values, with the kind's index and text replaced. Each overview has
 * a dialog subclass that supplies its two kinds and a plain TLineListfrm list. The openers pass
 * the caption to ShowReportQuery or ShowReport.
 */
#include "tradequeries/windows/overviewreportwindows.h"

#include "tradequeries/salesreports.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The description is returned by reference, so the base constructors receive it without a copy.
const ReportDescription &overviewDescribed(const QString &caption) { return *findReport(caption); }
} // namespace

TOverviewCondfrm::TOverviewCondfrm(const ReportDescription &report, const QString &firstKind,
                                   const QString &secondKind, QWidget *parent)
    : TReportCondfrm(report, parent)
{
    // The number searched is the bill number alone.
    if (auto *label = PBillnum->findChild<QLabel *>())
        label->setText(QStringLiteral("单据编号："));
    auto *panel = new QFrame(GroupBox1);
    panel->setObjectName(QStringLiteral("Pbilltype"));
    auto *l = new QHBoxLayout(panel);
    l->setContentsMargins(8, 2, 8, 2);
    auto *label = new QLabel(QStringLiteral("单据类型："), panel);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    billtype = new QComboBox(panel);
    billtype->setObjectName(QStringLiteral("billtype"));
    // Index 0, the empty item, takes both kinds; 1 is firstKind and 2 is secondKind. For example,
    // choosing 销售退货单 gives kindIndex 2.
    billtype->addItems({QString(), firstKind, secondKind});
    billtype->setCurrentIndex(0);
    label->setBuddy(billtype);
    l->addWidget(label);
    l->addWidget(billtype, 1);
    addPanel(panel);
}

ReportConditions TOverviewCondfrm::conditions() const
{
    ReportConditions c = TReportCondfrm::conditions();
    // Both index and text replace the frame's kind, so the report can use either of them.
    c.kindIndex = billtype->currentIndex();
    c.kind = billtype->currentText();
    return c;
}

// For sales, the two kinds are sales-out and sales-return bills.
TFindxs_GetListcontfrm::TFindxs_GetListcontfrm(QWidget *parent)
    : TOverviewCondfrm(overviewDescribed(OverviewReport::SalesReceipts), QStringLiteral("销售出库单"),
                       QStringLiteral("销售退货单"), parent)
{
}
TFindxs_GetListfrm::TFindxs_GetListfrm(QWidget *parent) : TLineListfrm(overviewDescribed(OverviewReport::SalesReceipts), parent) {}
bool ShowSalesReceiptOverviewQuery(const QString &owner) { return ShowReportQuery(OverviewReport::SalesReceipts, owner); }
TReportfrm *ShowSalesReceiptOverviewReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(OverviewReport::SalesReceipts, owner, conditions);
}

// For purchases, the two kinds are purchase-in and purchase-return bills.
TFindCg_PayListcontfrm::TFindCg_PayListcontfrm(QWidget *parent)
    : TOverviewCondfrm(overviewDescribed(OverviewReport::PurchasePayments), QStringLiteral("采购入库单"),
                       QStringLiteral("采购退货单"), parent)
{
}
TFindCg_PayListfrm::TFindCg_PayListfrm(QWidget *parent) : TLineListfrm(overviewDescribed(OverviewReport::PurchasePayments), parent) {}
bool ShowPurchasePaymentOverviewQuery(const QString &owner)
{
    return ShowReportQuery(OverviewReport::PurchasePayments, owner);
}
TReportfrm *ShowPurchasePaymentOverviewReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(OverviewReport::PurchasePayments, owner, conditions);
}

// The body runs on the first call only; the family is registered before its two windows.
void registerOverviewReportWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerReportFamily(QStringLiteral("overviews"), &overviewReports);
    registerReportWindow(OverviewReport::SalesReceipts, [] { return new TFindxs_GetListcontfrm; },
                         [] { return new TFindxs_GetListfrm; });
    registerReportWindow(OverviewReport::PurchasePayments, [] { return new TFindCg_PayListcontfrm; },
                         [] { return new TFindCg_PayListfrm; });
}
