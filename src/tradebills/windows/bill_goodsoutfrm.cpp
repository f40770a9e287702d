/*
 * Builds the sales-out bill window on TBasemdibillywfrm: kind() fixes its tables and list, and the
 * constructor adds the order button, the whole-bill discount, the delivery address and extra line
 * columns. A new bill may be seeded from a sales order by startFromSource, which records the order
 * in m_sourceOrder so that tookOrder can confirm the hand-over to the order window. Saving,
 * clearing or loading another bill forgets that order. Saving gathers the header into a
 * SalesOutBill, lets CheckSalesOutSave refuse it, then writes it and shows the receipt number that
 * was generated.
 */
#include "tradebills/windows/bill_goodsoutfrm.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/sharedwidgets.h"
#include "tradebills/salesbills.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

QPointer<TBill_goodsoutfrm> Bill_goodsoutfrm;

namespace {

// The discount that leaves every line as it is.
const QString NoDiscount = QStringLiteral("100");

} // namespace

BillKind TBill_goodsoutfrm::kind()
{
    BillKind k;
    k.caption = QStringLiteral("销售出库单");
    k.code = QStringLiteral("XSCK");
    k.headerTable = QStringLiteral("B_Goodsout");
    k.headerView = QStringLiteral("Q_Goodsout");
    k.lineView = QStringLiteral("Q_Goodsoutlist");
    // Numbers ending "LS" stay out of the list.
    k.navigationSql = QStringLiteral("select Billnum from B_Goodsout where substr(Billnum,-2)<>'LS' order by Billnum");
    k.customerSide = true;
    k.goodsLines = true;
    k.lookupPartyPanels = 1;
    k.lookupWarehouse = true;
    return k;
}

TBill_goodsoutfrm::TBill_goodsoutfrm(QWidget *parent) : TBasemdibillywfrm(kind(), parent)
{
    setObjectName(QStringLiteral("Bill_goodsoutfrm"));
    addOrderButton(this, QStringLiteral("调用订单"));

    setHeaderLabel(kh, QStringLiteral("客   户*："));
    setHeaderLabel(ck, QStringLiteral("仓   库*："));
    setHeaderLabel(sfkje, QStringLiteral("收款金额："));
    setHeaderLabel(yhje, QStringLiteral("优惠金额 ："));
    setHeaderLabel(zy, QStringLiteral("摘    要 ："));
    cb1->addItems(invoiceTypeItems());
    cb1Label->setText(QStringLiteral("票据类型 ："));
    cb1->show();
    cb1Label->show();

    zdzk = addWholeBillDiscount(this, 4, 0);
    Toadd = new QLineEdit(Panel2);
    Toadd->setObjectName(QStringLiteral("Toadd"));
    auto *toaddLabel = new QLabel(QStringLiteral("送货地址："), Panel2);
    toaddLabel->setBuddy(Toadd);
    toaddLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The address label sits on header row 4, column 2, and the edit spans the three columns after
    // it.
    headerGrid->addWidget(toaddLabel, 4, 2);
    headerGrid->addWidget(Toadd, 4, 3, 1, 3);
    // The filter routes double clicks on the address to eventFilter.
    Toadd->installEventFilter(this);
    // textEdited fires only for typing, not for setText, so addresses filled by partyChanged or by
    // loading a bill do not mark the bill modified.
    connect(Toadd, &QLineEdit::textEdited, this, [this] { Modified = true; });

    // The order number and its row stay on each line, so a line can be traced back to the order it
    // came from; the returned quantity is shown but cannot be typed.
    setTradeBillColumns(this, {readOnlyColumn(QStringLiteral("Ordernum"), QStringLiteral("订单编号"), 130),
                               readOnlyColumn(QStringLiteral("Untread"), QStringLiteral("退货数量"), 70),
                               hiddenColumn(QStringLiteral("OrderRow"))});
    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
}

TBill_goodsoutfrm::~TBill_goodsoutfrm()
{
    if (Bill_goodsoutfrm == this)
        Bill_goodsoutfrm = nullptr;
}

// True only while the bill is still new. The argument is trimmed and compared without case against
// the stored order, which startFromSource already trimmed; for example, "xsdd0001 " matches
// "XSDD0001".
bool TBill_goodsoutfrm::tookOrder(const QString &order) const
{
    return EditState == BillNew && !m_sourceOrder.isEmpty()
           && m_sourceOrder.compare(order.trimmed(), Qt::CaseInsensitive) == 0;
}

void TBill_goodsoutfrm::openEmptyLines()
{
    TBasemdibillywfrm::openEmptyLines();
    // A new bill.
    ReceiptBillNum.clear();
    m_sourceOrder.clear();
    // The null check covers any call made before the constructor has created zdzk.
    if (zdzk)
        zdzk->setText(NoDiscount);
}

void TBill_goodsoutfrm::clearBill()
{
    TBasemdibillywfrm::clearBill();
    ReceiptBillNum.clear();
    m_sourceOrder.clear();
}

// Only numbers whose first four letters are "XSDD", in any case, are taken; anything else leaves
// the window untouched. When the order is read but not found, the header stays as it was while the
// (possibly empty) lines still replace the old ones.
void TBill_goodsoutfrm::startFromSource(const QString &number)
{
    const QString order = number.trimmed();
    if (order.left(4).compare(QStringLiteral("XSDD"), Qt::CaseInsensitive) != 0)
        return;
    const SalesOutFromOrder o = salesOutFromOrder(order);
    // An order that cannot be read starts nothing: the new bill stays empty.
    if (o.failed)
        return;
    if (o.found) {
        KhNum = o.khnum;
        kh->setText(o.khname);
        lxmode->setText(o.lxmode);
        YgNum = o.ygnum;
        yg->setText(o.ygname);
        BmNum = o.bmnum;
        bm->setText(o.bmname);
        pjnum->setText(o.pjnum);
    }
    // The lines open for the order's customer, so that picking it again keeps them.
    openLines(QStringLiteral("select * from Q_Goodsoutlist where 1=0"), {});
    appendTradeBillLines(this, o.lines);
    // The order is recorded only after its lines are in. The early returns above leave
    // m_sourceOrder as it was.
    m_sourceOrder = order;
    ReceiptBillNum.clear();
    zdzk->setText(NoDiscount);
    zt->setText(billStateLabel(BillNew));
    // The bill counts as changed even though nothing was typed.
    Modified = true;
    kh->setFocus();
}

void TBill_goodsoutfrm::partyChanged(QLineEdit *edit)
{
    TBasemdibillywfrm::partyChanged(edit);
    // With the Autolxman setting on, a newly chosen customer overwrites whatever address was
    // typed.
    if (edit == kh && Toadd && SettingFlag(QStringLiteral("Autolxman")))
        Toadd->setText(customerAddress(KhNum));
}

bool TBill_goodsoutfrm::eventFilter(QObject *watched, QEvent *event)
{
    // A focus-out of the discount applies it only outside browse state. The event is not consumed,
    // so it still reaches the base filter.
    if (watched == zdzk && event->type() == QEvent::FocusOut && EditState != BillBrowse)
        zdzkExit();
    if (watched == Toadd && event->type() == QEvent::MouseButtonDblClick) {
        // The summary phrases serve the delivery address's double click; the phrase goes to 摘要.
        btzyClick();
        // Returning true keeps the base filter from also handling this double click.
        return true;
    }
    return TBasemdibillywfrm::eventFilter(watched, event);
}

void TBill_goodsoutfrm::zdzkExit() { applyWholeBillDiscount(this, zdzk); }

// The header comes first and the lines last. Either step failing returns false, and any header
// fields already set are left as they are.
bool TBill_goodsoutfrm::LoadSalesOutBill(const QString &number)
{
    SqlQuery h;
    if (!showTradeBillHeader(this, number, QStringLiteral("Getsum"), h))
        return false;
    ReceiptBillNum = h.text(QStringLiteral("BillGetnum"));
    Toadd->setText(h.text(QStringLiteral("Toadd")));
    zdzk->setText(h.text(QStringLiteral("BillRebate")));
    // Signals are blocked so that choosing the stored invoice type fires no handlers while a saved
    // bill is shown.
    cb1->blockSignals(true);
    // indexOf gives -1 for a stored type that is not in the list, or is blank; std::max then picks
    // the first item.
    cb1->setCurrentIndex(std::max(0, int(invoiceTypeItems().indexOf(h.text(QStringLiteral("Invoicetype")).trimmed()))));
    cb1->blockSignals(false);
    // A loaded bill was not started from an order, so tookOrder must not match it.
    m_sourceOrder.clear();
    return showTradeBillLines(this, number);
}

bool TBill_goodsoutfrm::showBill(const QString &number) { return LoadSalesOutBill(number); }

bool TBill_goodsoutfrm::BaddClick()
{
    if (!TBasemdibillywfrm::BaddClick())
        return false;
    kh->setFocus();
    return true;
}

bool TBill_goodsoutfrm::BeditClick()
{
    if (!TBasemdibillywfrm::BeditClick())
        return false;
    // The edit shows the delete texts, as the bill always has.
    if (!CheckSalesOutChange(Billnum->text()))
        return false;
    SetEditState();
    return true;
}

bool TBill_goodsoutfrm::BsaveClick()
{
    if (!TBasemdibillywfrm::BsaveClick())
        return false;
    // The discount is checked again here because a save may come without the discount edit ever
    // losing focus.
    if (!wholeBillDiscountStands(zdzk))
        return false;
    SalesOutBill bill;
    takeTradeBillHeader(this, bill);
    bill.khnum = KhNum;
    bill.khname = kh->text();
    bill.cknum = CkNum;
    bill.ckname = ck->text();
    bill.invoiceType = cb1->currentText();
    bill.toadd = Toadd->text();
    bill.billRebate = zdzk->text().trimmed();
    bill.shr = sh->text();
    // Both the typed texts and their parsed amounts go into the bill.
    bill.receivedText = sfkje->text().trimmed();
    bill.discountText = yhje->text().trimmed();
    bill.received = amountOfText(sfkje->text());
    bill.discount = amountOfText(yhje->text());
    // Only a refusal tied to the received amount moves the focus, to that field.
    switch (CheckSalesOutSave(bill)) {
    case SaveCheck::Ok:
        break;
    case SaveCheck::RefusedAtReceived:
        sfkje->setFocus();
        return false;
    case SaveCheck::Refused:
        return false;
    }
    QString receipt;
    const BillWriteResult written = WriteSalesOutBill(bill, caption(), PendingLogAction, receipt);
    if (!showSavedTradeBill(this, written, bill.billnum, ReceiptBillNum, receipt))
        return false;
    // After a successful save, the bill no longer reports the order it came from.
    m_sourceOrder.clear();
    return true;
}

bool TBill_goodsoutfrm::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    // The checks run in order: if the change check fails, the stored-amount check is not made.
    const auto checks = [](const QString &number) {
        return CheckSalesOutChange(number) && CheckStoredAmountReturnable(QStringLiteral("B_Goodsout"), number);
    };
    if (!deleteShownTradeBill(this, checks, &DeleteSalesOutBill, QStringLiteral("请重新登录软件再试！")))
        return false;
    // After a delete the list keeps every number, "LS" ones too.
    BillKind all = kind();
    // The list is read again without the "LS" filter and stands on its last number. An empty list
    // leaves the row at -1.
    all.navigationSql = QStringLiteral("select Billnum from B_Goodsout order by Billnum");
    Adofindbill = loadBillNumbers(all);
    AdofindbillRow = int(Adofindbill.size()) - 1;
    return true;
}

bool TBill_goodsoutfrm::btskClick()
{
    // The "XS" prefix limits the picker to sales orders of the chosen customer; without a customer
    // it refuses with the message.
    return appendPickedOrderLines(this, kh, KhNum, QStringLiteral("XS"), QStringLiteral("请先选择客户！"));
}

void TBill_goodsoutfrm::pickGoods()
{
    // Goods can be picked only while editing with the line set open, and only from the bill's
    // warehouse.
    if (EditState != BillBrowse && linesOpen)
        pickGoodsIntoLines(this, CkNum);
}

// The owner is ignored. The run-right check is asked for only when the number has non-blank text.
TBill_goodsoutfrm *ShowSalesOutBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsoutfrm, number, mode, !number.trimmed().isEmpty());
}
