/*
 * Builds the purchase-order window on TBasemdibillywfrm. The constructor hides the warehouse and
 * discount edits and clears any warehouse, adds delivery date and place edits and a stopped label,
 * and adds the "生成入库单" button btsk. Loading shows the header, delivery fields, stopped flag and
 * lines, and then enables btsk only for orders outside settled or closed sets. btskClick checks
 * the order, opens a new purchase-in window from it and closes this window only when that window
 * reports tookOrder. Save, delete and ShowPurchaseOrderBill also switch btsk on or off.
 */
#include "tradebills/windows/bill_goodsinorderfrm.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "tradebills/purchasebills.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TBill_goodsinorderfrm> Bill_goodsinorderfrm;

BillKind TBill_goodsinorderfrm::kind() { return purchaseOrderKind(); }

TBill_goodsinorderfrm::TBill_goodsinorderfrm(QWidget *parent) : TBasemdibillywfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_goodsinorderfrm"));
    addOrderButton(this, QStringLiteral("生成入库单"));

    setHeaderLabel(gys, QStringLiteral("供 应 商*："));
    setHeaderLabel(lxmode, QStringLiteral("联系人/电话："));
    setHeaderLabel(pjnum, QStringLiteral("票据编号 ："));
    setHeaderLabel(sfkje, QStringLiteral("预付订金 ："));
    setHeaderLabel(sfkzh, QStringLiteral("结算账户 ："));
    setHeaderLabel(zy, QStringLiteral("摘    要 ："));
    // An order names no warehouse and gets no discount amount.
    setHeaderEditShown(ck, false, btck);
    setHeaderEditShown(yhje, false);
    // Both the warehouse number and its text are emptied, so no warehouse is carried into an
    // order.
    CkNum.clear();
    ck->clear();

    const OrderDeliveryEdits delivery =
        addOrderDeliveryEdits(this, QStringLiteral("到货日期 ："), QStringLiteral("到货地点 ："));
    // The delivery edits are kept in these fields because load, save and the line handlers use
    // them later.
    Label3 = delivery.dateLabel;
    dhdate = delivery.date;
    dhadd = delivery.place;
    Label4 = delivery.stopped;

    setTradeBillColumns(this, {readOnlyColumn(QStringLiteral("InQuantity"), QStringLiteral("收货数量"), 70)});
    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
}

TBill_goodsinorderfrm::~TBill_goodsinorderfrm()
{
    if (Bill_goodsinorderfrm == this)
        Bill_goodsinorderfrm = nullptr;
}

void TBill_goodsinorderfrm::openEmptyLines()
{
    TBasemdibillywfrm::openEmptyLines();
    // A new order.
    PaymentBillNum.clear();
    // The reset runs only once the delivery edits exist: the date is set to the empty stored
    // value, the stopped label is hidden and btsk is enabled for the new order.
    if (dhdate) {
        showStoredDate(dhdate, QString());
        Label4->hide();
        btsk->setEnabled(true);
    }
}

void TBill_goodsinorderfrm::clearBill()
{
    TBasemdibillywfrm::clearBill();
    PaymentBillNum.clear();
    // Label4 is checked for null in the same way as dhdate in openEmptyLines.
    if (Label4)
        Label4->hide();
}

bool TBill_goodsinorderfrm::LoadPurchaseOrderBill(const QString &number)
{
    SqlQuery h;
    if (!showTradeBillHeader(this, number, QStringLiteral("Paysum"), h))
        return false;
    PaymentBillNum = h.text(QStringLiteral("Billpaynum"));
    showStoredDate(dhdate, h.text(QStringLiteral("dhdate")));
    dhadd->setText(h.text(QStringLiteral("dhadd")));
    sh->setText(h.text(QStringLiteral("shr")));
    // The stopped label follows the stored isstop flag of this order.
    Label4->setVisible(h.flag(QStringLiteral("isstop")));
    // If the lines cannot be shown, the method returns before btsk is updated, so the button keeps
    // its previous state.
    if (!showTradeBillLines(this, number))
        return false;
    // An order of a closed month or of a carried-over set starts no purchase-in.
    btsk->setEnabled(!h.flag(QStringLiteral("SetAcc")) && !SettingFlag(QStringLiteral("Sysover")));
    return true;
}

bool TBill_goodsinorderfrm::showBill(const QString &number) { return LoadPurchaseOrderBill(number); }

bool TBill_goodsinorderfrm::BaddClick()
{
    if (!TBasemdibillywfrm::BaddClick())
        return false;
    gys->setFocus();
    return true;
}

bool TBill_goodsinorderfrm::BeditClick()
{
    if (!TBasemdibillywfrm::BeditClick())
        return false;
    if (!CheckPurchaseOrderChange(Billnum->text(), false))
        return false;
    SetEditState();
    return true;
}

bool TBill_goodsinorderfrm::BsaveClick()
{
    if (!TBasemdibillywfrm::BsaveClick())
        return false;
    PurchaseOrderBill bill;
    takeTradeBillHeader(this, bill);
    // The delivery date is stored as yyyy-MM-dd text.
    bill.dhdate = dhdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.gysnum = GysNum;
    bill.gysname = gys->text();
    bill.dhadd = dhadd->text();
    bill.advanceText = sfkje->text().trimmed();
    bill.advance = amountOfText(sfkje->text());
    if (!CheckPurchaseOrderSave(bill))
        return false;
    QString payment;
    const BillWriteResult written = WritePurchaseOrderBill(bill, caption(), PendingLogAction, payment);
    if (!showSavedTradeBill(this, written, bill.billnum, PaymentBillNum, payment))
        return false;
    // Once a saved order is back in browse state, it can start a purchase-in again.
    if (EditState == BillBrowse)
        btsk->setEnabled(true);
    return true;
}

bool TBill_goodsinorderfrm::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    const auto checks = [](const QString &number) {
        // This is the change check used by edit, called with true instead of false, followed by
        // the stored-payment check; either one can stop the delete.
        return CheckPurchaseOrderChange(number, true) && CheckStoredPaymentReversible(kind().headerTable, number);
    };
    if (!deleteShownTradeBill(this, checks, &DeletePurchaseOrderBill, QStringLiteral("请重新登录软件登陆后再试！")))
        return false;
    // A deleted order has nothing left to start a purchase-in from.
    btsk->setEnabled(false);
    return true;
}

bool TBill_goodsinorderfrm::btskClick()
{
    const QString number = Billnum->text().trimmed();
    // No order is shown while the number edit says "自动编号".
    const QString supplier = number == AutoNumberText ? QString() : gys->text();
    // The check receives the edit state, the number and the supplier; the supplier is empty for an
    // order that has not been saved yet.
    if (!CheckPurchaseInFromOrder(EditState, supplier, number))
        return false;
    // A refused opener (no run right, no add right, a kept bill) leaves the order open.
    const TBill_Goodsinfrm *in = ShowPurchaseInBill(objectName(), number, OpenNew);
    // This window closes only when the purchase-in window really started from this number.
    // tookOrder compares the trimmed number, ignoring case, while that bill is still new.
    if (!in || !in->tookOrder(number))
        return false;
    BcloseClick();
    return true;
}

void TBill_goodsinorderfrm::pickGoods()
{
    // CkNum was cleared in the constructor and the warehouse edit is hidden, so goods are picked
    // with that warehouse number.
    if (EditState != BillBrowse && linesOpen)
        pickGoodsIntoLines(this, CkNum);
}

TBill_goodsinorderfrm *ShowPurchaseOrderBill(const QString &, const QString &number, int mode)
{
    // As with purchase-in, the last argument is true only for a number with visible text.
    TBill_goodsinorderfrm *w = ShowBillWindow(Bill_goodsinorderfrm, number, mode, !number.trimmed().isEmpty());
    // A read-only order starts no purchase-in.
    if (w && mode == OpenReadOnly && !number.trimmed().isEmpty())
        w->btsk->setEnabled(false);
    return w;
}
