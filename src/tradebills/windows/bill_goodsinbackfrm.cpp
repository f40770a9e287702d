/*
 * Builds the purchase-return bill window. kind() fills a BillKind with the caption, number code,
 * header table and views, navigation statement and behaviour flags. The constructor passes that,
 * purchaseReturnKind() and the window's label and column texts to ReturnBillWindow, which does the
 * loading and saving. Bill_goodsinbackfrm is the shared pointer that ShowPurchaseReturnBill hands
 * to ShowBillWindow with the number and mode, and the destructor empties it only while it still
 * names this window.
 */
#include "tradebills/windows/bill_goodsinbackfrm.h"

#include "tradebills/returnbills.h"
#include "tradebills/returnprices.h"

QPointer<TBill_goodsinbackfrm> Bill_goodsinbackfrm;

BillKind TBill_goodsinbackfrm::kind()
{
    BillKind k;
    k.caption = QStringLiteral("采购退货单");
    k.code = QStringLiteral("CGTH");
    k.headerTable = QStringLiteral("B_Ginback");
    k.headerView = QStringLiteral("Q_ginback");
    k.lineView = QStringLiteral("Q_Ginbacklist");
    // Bill numbers are read in ascending order from the header table; this is the sequence used to
    // step from bill to bill.
    k.navigationSql = QStringLiteral("select Billnum from B_Ginback order by Billnum");
    k.customerSide = false;
    k.returnBill = true;
    k.warehouseChange = WarehouseChange::DropSourceLines;
    k.goodsLines = true;
    k.lookupPartyPanels = 0;
    k.lookupWarehouse = true;
    return k;
}

TBill_goodsinbackfrm::TBill_goodsinbackfrm(QWidget *parent)
    : ReturnBillWindow(kind(), purchaseReturnKind(),
                       Texts{QStringLiteral("调采购单"), QStringLiteral("供应商*："), QStringLiteral("退货仓库*："),
                             QStringLiteral("采购单号"), QStringLiteral("请先选择供应商"), QStringLiteral("gysname"),
                             QStringLiteral("Paysum"), QStringLiteral("Billpaynum"), false},
                       parent)
{
    setObjectName(QStringLiteral("Bill_goodsinbackfrm"));
}

TBill_goodsinbackfrm::~TBill_goodsinbackfrm()
{
    if (Bill_goodsinbackfrm == this)
        Bill_goodsinbackfrm = nullptr;
}

// The offered price depends on both the goods and the warehouse currently chosen in CkNum, so
// changing the warehouse can change the price.
double TBill_goodsinbackfrm::pickPrice(const QString &goods) const { return purchaseReturnPickPrice(CkNum, goods); }

TBill_goodsinbackfrm *ShowPurchaseReturnBill(const QString &, const QString &number, int mode)
{
    // The last argument is true only when the number has visible text, so a number of blanks is
    // treated like no number.
    return ShowBillWindow(Bill_goodsinbackfrm, number, mode, !number.trimmed().isEmpty());
}
