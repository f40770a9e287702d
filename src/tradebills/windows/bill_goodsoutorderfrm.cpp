#include "tradebills/windows/bill_goodsoutorderfrm.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "tradebills/salesbills.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <utility>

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
    CkNum.clear();
    ck->clear();

    dhdate = new QDateEdit(Panel2);
    dhdate->setObjectName(QStringLiteral("dhdate"));
    dhdate->setCalendarPopup(true);
    dhdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Label3 = new QLabel(QStringLiteral("发货日期："), Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setBuddy(dhdate);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dhadd = new QLineEdit(Panel2);
    dhadd->setObjectName(QStringLiteral("dhadd"));
    auto *addLabel = new QLabel(QStringLiteral("发货地址："), Panel2);
    addLabel->setBuddy(dhadd);
    addLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // In the cells of the hidden discount and warehouse.
    headerGrid->addWidget(Label3, 1, 4);
    headerGrid->addWidget(dhdate, 1, 5);
    headerGrid->addWidget(addLabel, 3, 0);
    headerGrid->addWidget(dhadd, 3, 1);
    dhadd->installEventFilter(this);
    dhdate->installEventFilter(this);
    connect(dhadd, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(dhdate, &QDateEdit::dateChanged, this, [this] { Modified = true; });

    Label4 = new QLabel(QStringLiteral("[终止]"), zt->parentWidget());
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    Label4->hide();
    if (auto *band = qobject_cast<QBoxLayout *>(zt->parentWidget()->layout()))
        band->insertWidget(band->indexOf(zt) + 1, Label4);

    setTradeBillColumns(this, {readOnlyColumn(QStringLiteral("outQuantity"), QStringLiteral("发货数量"), 70)});
    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
    dhdate->blockSignals(true);
    dhdate->setDate(CurrentDate());
    dhdate->blockSignals(false);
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
    if (dhdate) {
        dhdate->blockSignals(true);
        dhdate->setDate(CurrentDate());
        dhdate->blockSignals(false);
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
    if (edit == kh && dhadd && SettingFlag(QStringLiteral("Autolxman")))
        dhadd->setText(customerAddress(KhNum));
}

bool TBill_goodsoutorderfrm::LoadSalesOrderBill(const QString &number)
{
    SqlQuery h;
    if (!OpenSQL(h, QStringLiteral("select * from Q_Goutorder where Billnum=?"), {number.trimmed()}) || h.isEmpty())
        return false;
    Billnum->setText(h.text(QStringLiteral("Billnum")));
    ReceiptBillNum = h.text(QStringLiteral("BillGetnum"));
    for (auto [edit, field] : {std::pair{Billdate, "Billdate"}, std::pair{dhdate, "fhdate"}}) {
        const QDate d = QDate::fromString(h.text(QLatin1String(field)).left(10), QStringLiteral("yyyy-MM-dd"));
        edit->blockSignals(true);
        edit->setDate(d.isValid() ? d : CurrentDate());
        edit->blockSignals(false);
    }
    KhNum = h.text(QStringLiteral("khnum"));
    YgNum = h.text(QStringLiteral("ygnum"));
    BmNum = h.text(QStringLiteral("bmnum"));
    BankNum = h.text(QStringLiteral("Banknum"));
    kh->setText(h.text(QStringLiteral("khname")));
    yg->setText(h.text(QStringLiteral("ygname")));
    bm->setText(h.text(QStringLiteral("bmname")));
    sfkzh->setText(h.text(QStringLiteral("bankkey")));
    sfkje->setText(amountText(h.number(QStringLiteral("Getsum"))));
    zy->setText(h.text(QStringLiteral("zy")));
    pjnum->setText(h.text(QStringLiteral("pjnum")));
    lxmode->setText(h.text(QStringLiteral("lxmode")));
    czy->setText(h.text(QStringLiteral("czy")));
    dhadd->setText(h.text(QStringLiteral("fhadd")));
    sh->setText(h.text(QStringLiteral("shr")));
    Label4->setVisible(h.flag(QStringLiteral("isstop")));
    if (!openLines(QStringLiteral("select * from Q_Goutorderlist where Billnum=? order by Rownum"), {number.trimmed()}))
        return false;
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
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
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.fhdate = dhdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.khnum = KhNum;
    bill.khname = kh->text();
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.banknum = BankNum;
    bill.pjnum = pjnum->text();
    bill.lxmode = lxmode->text();
    bill.zy = zy->text();
    bill.fhadd = dhadd->text();
    bill.advanceText = sfkje->text().trimmed();
    bill.advance = amountOfText(sfkje->text());
    bill.lines = tradeBillLines(this);
    if (!CheckSalesOrderSave(bill))
        return false;
    QString receipt;
    if (!WriteSalesOrderBill(bill, caption(), PendingLogAction, receipt)) {
        // Nothing was written: the window keeps its number and receipt.
        ShowInfo(QStringLiteral("保存失败,请关闭程序后再试"));
        return false;
    }
    Billnum->setText(bill.billnum);
    ReceiptBillNum = receipt;
    SetSavedState();
    if (EditState == BillBrowse)
        btsk->setEnabled(true);
    return true;
}

bool TBill_goodsoutorderfrm::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    if (!CheckSalesOrderChange(number, true) || !CheckStoredAmountReturnable(QStringLiteral("B_Goutorder"), number))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteSalesOrderBill(number, caption())) {
        ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
        return false;
    }
    ClearAfterDelete();
    return true;
}

bool TBill_goodsoutorderfrm::btskClick()
{
    if (EditState == BillNew || EditState == BillEdit) {
        ShowMsg(2, 1, QStringLiteral("请先保存订单,在浏览状态下生成出库单！"));
        return false;
    }
    const QString number = Billnum->text().trimmed();
    if (kh->text().trimmed().isEmpty() || number.isEmpty() || number == AutoNumberText) {
        ShowMsg(2, 1, QStringLiteral("请选择一个订单后再生成销售出单！"));
        return false;
    }
    if (!orderHasOpenLines(number)) {
        ShowMsg(3, 1, QStringLiteral("该订单已经执行完毕！"));
        return false;
    }
    // A refused opener (no run right, no add right, a kept bill) leaves the order open.
    const TBill_goodsoutfrm *out = ShowSalesOutBill(objectName(), number, OpenNew);
    if (!out || !out->tookOrder(number))
        return false;
    BcloseClick();
    return true;
}

void TBill_goodsoutorderfrm::pickGoods()
{
    if (EditState != BillBrowse && linesOpen)
        pickGoodsIntoLines(this, CkNum);
}

TBill_goodsoutorderfrm *ShowSalesOrderBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsoutorderfrm, number, mode, !number.trimmed().isEmpty());
}
