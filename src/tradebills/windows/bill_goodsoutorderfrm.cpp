/*
 * Builds the sales order window on TBasemdibillywfrm. It has no warehouse and no discount, and
 * adds a delivery date, a delivery address, a stopped marker and a read-only shipped-quantity
 * column. Loading an order shows its header, its stopped flag and its lines, then decides whether
 * the "生成出库单" button may be used. btskClick hands the shown order to the sales-out window through
 * ShowSalesOutBill and closes this window only when tookOrder confirms that the new bill took it.
 * ReceiptBillNum holds the advance receipt of the shown order.
 */
#include "tradebills/windows/bill_goodsoutorderfrm.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "tradebills/salesbills.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QPointer<TBill_goodsoutorderfrm> Bill_goodsoutorderfrm;

BillKind TBill_goodsoutorderfrm::kind()
{
    BillKind k;
    k.caption = QStringLiteral("销售订单");
    k.code = QStringLiteral("XSDD");
    k.headerTable = QStringLiteral("B_Goutorder");
    k.headerView = QStringLiteral("Q_Goutorder");
    k.lineView = QStringLiteral("Q_Goutorderlist");
    k.navigationSql = QStringLiteral("select Billnum from B_Goutorder order by Billnum");
    k.customerSide = true;
    k.goodsLines = true;
    k.lookupPartyPanels = 1;
    k.lookupWarehouse = false;
    return k;
}

TBill_goodsoutorderfrm::TBill_goodsoutorderfrm(QWidget *parent) : TBasemdibillywfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_goodsoutorderfrm"));
    addOrderButton(this, QStringLiteral("生成出库单"));

    setHeaderLabel(kh, QStringLiteral("客  户*："));
    setHeaderLabel(sfkje, QStringLiteral("预收订金："));
    // An order names no warehouse and grants no discount.
    setHeaderEditShown(ck, false, btck);
    setHeaderEditShown(yhje, false);
    // Both the number and the shown name are cleared, so no warehouse is carried on an order.
    CkNum.clear();
    ck->clear();

    // The helper builds the delivery date, the address and the stopped label; the window keeps
    // pointers to them in its own members.
    const OrderDeliveryEdits delivery =
        addOrderDeliveryEdits(this, QStringLiteral("发货日期："), QStringLiteral("发货地址："));
    Label3 = delivery.dateLabel;
    dhdate = delivery.date;
    dhadd = delivery.place;
    Label4 = delivery.stopped;

    setTradeBillColumns(this, {readOnlyColumn(QStringLiteral("outQuantity"), QStringLiteral("发货数量"), 70)});
    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
}

TBill_goodsoutorderfrm::~TBill_goodsoutorderfrm()
{
    if (Bill_goodsoutorderfrm == this)
        Bill_goodsoutorderfrm = nullptr;
}

void TBill_goodsoutorderfrm::openEmptyLines()
{
    TBasemdibillywfrm::openEmptyLines();
    // A new order.
    ReceiptBillNum.clear();
    // The null check covers calls made before the constructor has created the delivery edits. A
    // new order shows no stopped mark, and its button is enabled again.
    if (dhdate) {
        showStoredDate(dhdate, QString());
        Label4->hide();
        btsk->setEnabled(true);
    }
}

void TBill_goodsoutorderfrm::clearBill()
{
    TBasemdibillywfrm::clearBill();
    ReceiptBillNum.clear();
    if (Label4)
        Label4->hide();
}

void TBill_goodsoutorderfrm::partyChanged(QLineEdit *edit)
{
    TBasemdibillywfrm::partyChanged(edit);
    // With the Autolxman setting on, a newly chosen customer overwrites whatever delivery address
    // was typed.
    if (edit == kh && dhadd && SettingFlag(QStringLiteral("Autolxman")))
        dhadd->setText(customerAddress(KhNum));
}

bool TBill_goodsoutorderfrm::LoadSalesOrderBill(const QString &number)
{
    SqlQuery h;
    if (!showTradeBillHeader(this, number, QStringLiteral("Getsum"), h))
        return false;
    ReceiptBillNum = h.text(QStringLiteral("BillGetnum"));
    showStoredDate(dhdate, h.text(QStringLiteral("fhdate")));
    dhadd->setText(h.text(QStringLiteral("fhadd")));
    sh->setText(h.text(QStringLiteral("shr")));
    // The stopped label shows exactly when the stored isstop flag is set.
    Label4->setVisible(h.flag(QStringLiteral("isstop")));
    // If the lines cannot be shown, the button keeps whatever state it had before.
    if (!showTradeBillLines(this, number))
        return false;
    // An order of a closed month or of a carried-over set starts no delivery.
    btsk->setEnabled(!h.flag(QStringLiteral("SetAcc")) && !SettingFlag(QStringLiteral("Sysover")));
    return true;
}

bool TBill_goodsoutorderfrm::showBill(const QString &number) { return LoadSalesOrderBill(number); }

bool TBill_goodsoutorderfrm::BaddClick()
{
    if (!TBasemdibillywfrm::BaddClick())
        return false;
    kh->setFocus();
    return true;
}

bool TBill_goodsoutorderfrm::BeditClick()
{
    if (!TBasemdibillywfrm::BeditClick())
        return false;
    // The change check is asked with false here; deleting asks it with true.
    if (!CheckSalesOrderChange(Billnum->text(), false))
        return false;
    SetEditState();
    return true;
}

bool TBill_goodsoutorderfrm::BsaveClick()
{
    if (!TBasemdibillywfrm::BsaveClick())
        return false;
    SalesOrderBill bill;
    takeTradeBillHeader(this, bill);
    // The delivery date is stored as text in yyyy-MM-dd form, for example 2-digit month and day as
    // in "-03-05".
    bill.fhdate = dhdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.khnum = KhNum;
    bill.khname = kh->text();
    bill.fhadd = dhadd->text();
    bill.advanceText = sfkje->text().trimmed();
    bill.advance = amountOfText(sfkje->text());
    if (!CheckSalesOrderSave(bill))
        return false;
    QString receipt;
    const BillWriteResult written = WriteSalesOrderBill(bill, caption(), PendingLogAction, receipt);
    if (!showSavedTradeBill(this, written, bill.billnum, ReceiptBillNum, receipt))
        return false;
    // The button is enabled after a save only when the window is back in browse state.
    if (EditState == BillBrowse)
        btsk->setEnabled(true);
    return true;
}

bool TBill_goodsoutorderfrm::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    const auto checks = [](const QString &number) {
        return CheckSalesOrderChange(number, true) && CheckStoredAmountReturnable(QStringLiteral("B_Goutorder"), number);
    };
    return deleteShownTradeBill(this, checks, &DeleteSalesOrderBill, QStringLiteral("请重新登录软件后再试！"));
}

bool TBill_goodsoutorderfrm::btskClick()
{
    // Only a saved order seen in browse state can start a delivery.
    if (EditState == BillNew || EditState == BillEdit) {
        ShowMsg(2, 1, QStringLiteral("请先保存订单,在浏览状态下生成出库单！"));
        return false;
    }
    const QString number = Billnum->text().trimmed();
    // A blank customer, a blank number or the AutoNumberText placeholder all count as no order
    // chosen.
    if (kh->text().trimmed().isEmpty() || number.isEmpty() || number == AutoNumberText) {
        ShowMsg(2, 1, QStringLiteral("请选择一个订单后再生成销售出单！"));
        return false;
    }
    // Only Found goes on. NotFound tells the user the order is fully delivered, and any other
    // result returns without a message of its own.
    const ReadResult open = hasOpenOrderLines(salesOrderCounter(), number);
    if (open != ReadResult::Found) {
        if (open == ReadResult::NotFound)
            ShowMsg(3, 1, QStringLiteral("该订单已经执行完毕！"));
        return false;
    }
    // A refused opener (no run right, no add right, a kept bill) leaves the order open.
    const TBill_goodsoutfrm *out = ShowSalesOutBill(objectName(), number, OpenNew);
    // The sales-out window may come back showing some other bill, so this window closes only when
    // that window reports that it took this very order number.
    if (!out || !out->tookOrder(number))
        return false;
    BcloseClick();
    return true;
}

void TBill_goodsoutorderfrm::pickGoods()
{
    // Goods can be picked only while editing with the line set open.
    if (EditState != BillBrowse && linesOpen)
        pickGoodsIntoLines(this, CkNum);
}

TBill_goodsoutorderfrm *ShowSalesOrderBill(const QString &, const QString &number, int mode)
{
    // The owner is ignored. The run-right check is asked for only when the number has non-blank
    // text.
    return ShowBillWindow(Bill_goodsoutorderfrm, number, mode, !number.trimmed().isEmpty());
}
