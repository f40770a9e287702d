/*
 * Sets up the sales-return window on top of ReturnBillWindow. kind() describes the bill's tables,
 * views and lookups, and the constructor hands that description, the sales-return variant and the
 * window's texts to the base class. Only the pick price is decided here. Bill_goodsoutbackfrm
 * tracks the open window, and ShowSalesReturnBill opens it through ShowBillWindow.
 */
#include "tradebills/windows/bill_goodsoutbackfrm.h"

#include "tradebills/returnbills.h"
#include "tradebills/returnprices.h"

#include <QLineEdit>

// A QPointer becomes null by itself when the window is destroyed; the destructor also clears it,
// but only if it still points at this window.
QPointer<TBill_goodsoutbackfrm> Bill_goodsoutbackfrm;

BillKind TBill_goodsoutbackfrm::kind()
{
    BillKind k;
    k.caption = QStringLiteral("销售退货单");
    k.code = QStringLiteral("XSTH");
    k.headerTable = QStringLiteral("B_Goutback");
    k.headerView = QStringLiteral("Q_goutback");
    k.lineView = QStringLiteral("Q_Goutbacklist");
    k.navigationSql = QStringLiteral("select Billnum from B_Goutback order by Billnum");
    k.customerSide = true;
    k.returnBill = true;
    k.warehouseChange = WarehouseChange::DropSourceLines;
    k.goodsLines = true;
    k.lookupPartyPanels = 1;
    k.lookupWarehouse = true;
    return k;
}

TBill_goodsoutbackfrm::TBill_goodsoutbackfrm(QWidget *parent)
    : ReturnBillWindow(kind(), salesReturnKind(),
                       Texts{QStringLiteral("调销售单"), QStringLiteral("客  户*："), QStringLiteral("收货仓库*："),
                             QStringLiteral("销售单号"), QStringLiteral("请先选择客户！"), QStringLiteral("khname"),
                             QStringLiteral("Getsum"), QStringLiteral("BillGetnum"), true},
                       parent)
{
    setObjectName(QStringLiteral("Bill_goodsoutbackfrm"));
}

TBill_goodsoutbackfrm::~TBill_goodsoutbackfrm()
{
    if (Bill_goodsoutbackfrm == this)
        Bill_goodsoutbackfrm = nullptr;
}

// KhNum is passed only while the customer edit shows text. With the edit blank, an empty number
// goes instead, whatever KhNum still holds.
double TBill_goodsoutbackfrm::pickPrice(const QString &goods) const
{
    // Without a customer there is no last price to go by.
    return salesReturnPickPrice(kh->text().trimmed().isEmpty() ? QString() : KhNum, goods);
}

// The owner is ignored. The run-right check is asked for only when the number has non-blank text.
TBill_goodsoutbackfrm *ShowSalesReturnBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsoutbackfrm, number, mode, !number.trimmed().isEmpty());
}
