/*
 * Builds the purchase-in bill window on TBasemdibillywfrm. The constructor relabels the shared
 * header edits, adds the invoice-type combo, the whole-bill discount edit, extra line columns and
 * the order-line button. Add, edit, save, delete and layout each run the base class's handler
 * first and stop when it refuses, then apply purchase-in checks and writes. A new bill can be
 * started from a purchase order by startFromSource, which stores that order in m_sourceOrder so
 * that the order window can ask tookOrder whether the hand-over worked. m_sourceOrder is cleared
 * again by new empty lines, clearBill, loading and a successful save. PaymentBillNum keeps the
 * payment generated with the bill.
 */
#include "tradebills/windows/bill_goodsinfrm.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/windows/gridlayout.h"
#include "tradebills/purchasebills.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TBill_Goodsinfrm> Bill_Goodsinfrm;

BillKind TBill_Goodsinfrm::kind() { return purchaseInKind(); }

TBill_Goodsinfrm::TBill_Goodsinfrm(QWidget *parent) : TBasemdibillywfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_Goodsinfrm"));
    addOrderButton(this, QStringLiteral("调用订单"));

    setHeaderLabel(gys, QStringLiteral("供应商*："));
    setHeaderLabel(ck, QStringLiteral("仓  库*："));
    setHeaderLabel(lxmode, QStringLiteral("联系人/方式："));
    setHeaderLabel(pjnum, QStringLiteral("票据编号："));
    setHeaderLabel(sfkje, QStringLiteral("付款金额 ："));
    setHeaderLabel(sfkzh, QStringLiteral("结算账户："));
    setHeaderLabel(yhje, QStringLiteral("优惠金额："));
    setHeaderLabel(zy, QStringLiteral("摘  要 ："));
    cb1->addItems(invoiceTypeItems());
    cb1Label->setText(QStringLiteral("票据类型："));
    cb1->show();
    cb1Label->show();
    // zdzk is the edit that eventFilter watches for focus-out; openEmptyLines and startFromSource
    // reset it to 100, and save refuses while wholeBillDiscountStands rejects it.
    zdzk = addWholeBillDiscount(this, 4, 0);

    setTradeBillColumns(this, {readOnlyColumn(QStringLiteral("Ordernum"), QStringLiteral("订单编码"), 130),
                               readOnlyColumn(QStringLiteral("Untread"), QStringLiteral("退货数量"), 70),
                               hiddenColumn(QStringLiteral("OrderRow"))});
    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
}

TBill_Goodsinfrm::~TBill_Goodsinfrm()
{
    if (Bill_Goodsinfrm == this)
        Bill_Goodsinfrm = nullptr;
}

bool TBill_Goodsinfrm::tookOrder(const QString &order) const
{
    // True only while the bill is still new and was started from an order. The comparison trims
    // the argument and ignores case, so a stored "CGDD01" matches " cgdd01 ". An empty
    // m_sourceOrder never matches, not even an empty argument.
    return EditState == BillNew && !m_sourceOrder.isEmpty()
           && m_sourceOrder.compare(order.trimmed(), Qt::CaseInsensitive) == 0;
}

void TBill_Goodsinfrm::openEmptyLines()
{
    TBasemdibillywfrm::openEmptyLines();
    // A new bill.
    PaymentBillNum.clear();
    m_sourceOrder.clear();
    if (zdzk)
        zdzk->setText(QStringLiteral("100"));
}

void TBill_Goodsinfrm::clearBill()
{
    TBasemdibillywfrm::clearBill();
    PaymentBillNum.clear();
    m_sourceOrder.clear();
}

void TBill_Goodsinfrm::startFromSource(const QString &number)
{
    const QString order = number.trimmed();
    // Only numbers whose first four characters equal the purchase-order code, ignoring case, start
    // anything. Any other number leaves the bill exactly as the base class opened it.
    if (order.left(4).compare(purchaseOrderKind().code, Qt::CaseInsensitive) != 0)
        return;
    const PurchaseInFromOrder o = purchaseInFromOrder(order);
    // An order that cannot be read starts nothing: the new bill stays empty.
    if (o.failed)
        return;
    // An order that was read but not found still goes on: it opens the empty lines and is recorded
    // as the source, with the header left untouched.
    if (o.found) {
        GysNum = o.gysnum;
        gys->setText(o.gysname);
        lxmode->setText(o.lxmode);
        YgNum = o.ygnum;
        yg->setText(o.ygname);
        BmNum = o.bmnum;
        bm->setText(o.bmname);
        pjnum->setText(o.pjnum);
    }
    // The lines open for the order's supplier, so that picking it again keeps them.
    openLines(QStringLiteral("select * from Q_Goodsinlist where 1=0"), {});
    // The order's lines are appended only after the empty line set is open, so they land in that
    // new set rather than in lines left over from before.
    appendTradeBillLines(this, o.lines);
    // Storing the trimmed order here is what makes tookOrder answer true for it afterwards.
    m_sourceOrder = order;
    PaymentBillNum.clear();
    zdzk->setText(QStringLiteral("100"));
    zt->setText(billStateLabel(BillNew));
    // Marks the started bill as unsaved, even though the user has typed nothing yet.
    Modified = true;
    gys->setFocus();
}

bool TBill_Goodsinfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The discount is applied to the lines only when focus leaves zdzk outside browse state. The
    // event always goes on to the base filter as well.
    if (watched == zdzk && event->type() == QEvent::FocusOut && EditState != BillBrowse)
        zdzkExit();
    return TBasemdibillywfrm::eventFilter(watched, event);
}

void TBill_Goodsinfrm::zdzkExit() { applyWholeBillDiscount(this, zdzk); }

bool TBill_Goodsinfrm::LoadPurchaseInBill(const QString &number)
{
    SqlQuery h;
    // The common header fields come first. The purchase-in fields are then read from the same
    // query h.
    if (!showTradeBillHeader(this, number, QStringLiteral("Paysum"), h))
        return false;
    PaymentBillNum = h.text(QStringLiteral("Billpaynum"));
    zdzk->setText(h.text(QStringLiteral("BillRebate")));
    selectInvoiceType(cb1, h.text(QStringLiteral("Invoicetype")));
    // A loaded bill is no longer new, so it reports no source order.
    m_sourceOrder.clear();
    return showTradeBillLines(this, number);
}

bool TBill_Goodsinfrm::showBill(const QString &number) { return LoadPurchaseInBill(number); }

bool TBill_Goodsinfrm::BaddClick()
{
    if (!TBasemdibillywfrm::BaddClick())
        return false;
    gys->setFocus();
    return true;
}

bool TBill_Goodsinfrm::BeditClick()
{
    // The frame's settlement guard speaks first, then the bill's own refusals.
    if (!TBasemdibillywfrm::BeditClick())
        return false;
    // Edit state is set only after both the base guard and the purchase-in change check have
    // passed.
    if (!CheckPurchaseInChange(Billnum->text()))
        return false;
    SetEditState();
    return true;
}

bool TBill_Goodsinfrm::BsaveClick()
{
    if (!TBasemdibillywfrm::BsaveClick())
        return false;
    // The whole-bill discount must be valid before any field is collected for saving.
    if (!wholeBillDiscountStands(zdzk))
        return false;
    PurchaseInBill bill;
    takeTradeBillHeader(this, bill);
    bill.gysnum = GysNum;
    bill.gysname = gys->text();
    bill.cknum = CkNum;
    bill.invoiceType = cb1->currentText();
    bill.billRebate = zdzk->text().trimmed();
    bill.shr = sh->text();
    bill.paidText = sfkje->text().trimmed();
    bill.discountText = yhje->text().trimmed();
    // Both the trimmed text and the parsed amount are stored for the paid and discount values, and
    // the save check receives both.
    bill.paid = amountOfText(sfkje->text());
    bill.discount = amountOfText(yhje->text());
    switch (CheckPurchaseInSave(bill)) {
    case PurchaseSaveCheck::Ok:
        break;
    // Focus goes back to the paid-amount edit so that the user can correct the value that was
    // refused.
    case PurchaseSaveCheck::RefusedAtPaid:
        sfkje->setFocus();
        return false;
    case PurchaseSaveCheck::Refused:
        return false;
    }
    QString payment;
    const BillWriteResult written = WritePurchaseInBill(bill, caption(), PendingLogAction, payment);
    // m_sourceOrder is cleared only after showSavedTradeBill succeeds. A failed write leaves the
    // bill still linked to its order.
    if (!showSavedTradeBill(this, written, bill.billnum, PaymentBillNum, payment))
        return false;
    m_sourceOrder.clear();
    return true;
}

bool TBill_Goodsinfrm::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    // A bill is deleted only if it may still be changed and its stored payment can be reversed.
    // Because of &&, the payment check is skipped when the change check refuses.
    const auto checks = [](const QString &number) {
        return CheckPurchaseInChange(number) && CheckStoredPaymentReversible(kind().headerTable, number);
    };
    return deleteShownTradeBill(this, checks, &DeletePurchaseInBill, QStringLiteral("请重新登录软件后再试！"));
}

bool TBill_Goodsinfrm::BtalClick()
{
    if (!TBasemdibillywfrm::BtalClick())
        return false;
    // After the base handler, a default grid layout is created under this window's caption.
    CreateDefaultGridLayout(caption(), DBGridEh1);
    return true;
}

bool TBill_Goodsinfrm::btskClick()
{
    // Adds picked order lines for the supplier in GysNum, shown in gys, and refuses with the given
    // prompt when no supplier is chosen.
    return appendPickedOrderLines(this, gys, GysNum, QStringLiteral("CG"), QStringLiteral("请先选择供应商！"));
}

void TBill_Goodsinfrm::pickGoods()
{
    // Goods are picked into the lines only while editing with lines open, and are taken from the
    // warehouse in CkNum.
    if (EditState != BillBrowse && linesOpen)
        pickGoodsIntoLines(this, CkNum);
}

TBill_Goodsinfrm *ShowPurchaseInBill(const QString &, const QString &number, int mode)
{
    // The last argument is true only for a number with visible text.
    TBill_Goodsinfrm *w = ShowBillWindow(Bill_Goodsinfrm, number, mode, !number.trimmed().isEmpty());
    // A number of another kind read-only shows an empty read-only window.
    const QString code = number.trimmed().left(4);
    // An empty code skips this check. For example, OpenReadOnly with a number whose code is
    // neither purchase-in nor purchase-order gets SetReadOnlyState.
    if (w && mode == OpenReadOnly && !code.isEmpty()
        && code.compare(purchaseInKind().code, Qt::CaseInsensitive) != 0
        && code.compare(purchaseOrderKind().code, Qt::CaseInsensitive) != 0)
        w->SetReadOnlyState();
    return w;
}
