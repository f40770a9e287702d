#pragma once
#include <QString>

// The goods ledger (V_GoodsAllList) and the money ledger (V_BankAllList):
// rows filled field by field by the bills, written one at a time inside the
// bill's transaction.

// Iotype texts of the trade bills.
namespace IoTypes {
inline const QString SalesOut = QStringLiteral("销售出库");
inline const QString SalesReturn = QStringLiteral("销售退货");
inline const QString PurchaseIn = QStringLiteral("采购入库");
inline const QString PurchaseReturn = QStringLiteral("采购退货");
} // namespace IoTypes

// billtype and PayGettype texts of the money ledger that the balances test.
namespace MoneyTypes {
inline const QString Advance = QStringLiteral("预收款");     // PayGettype, customer side
inline const QString Prepayment = QStringLiteral("预付款");  // PayGettype, supplier side
inline const QString WriteOff = QStringLiteral("核销单");    // billtype
} // namespace MoneyTypes

struct GoodsLedgerRow
{
    QString Billdate; // yyyy-mm-dd
    QString Billnum;
    int Rownum = 0;
    QString Goodsnum;
    QString Cknum;
    double InQuantity = 0, Insum = 0, InPrice = 0, Incbsum = 0, IncbPrice = 0;
    double OutQuantity = 0, Outsum = 0, OutPrice = 0, Outcbsum = 0, OutcbPrice = 0;
    QString Iotype;
    QString OthIotype;
    QString Colum1;
    QString khnum;
    QString gysnum;
    QString zy;
    QString Indate; // yyyy-mm-dd HH:mm:ss of the bill's first save
    QString pjnum, ygnum, bmnum, czy;
    bool SetAcc = false;
    QString OldBillnum;
    int OldRownum = 0;
    QString zjBillnum;
};

// A bill line's goods-ledger row with its place filled in: date, bill, row,
// goods item and warehouse; the figures and texts are the caller's.
GoodsLedgerRow goodsLedgerRow(const QString &billdate, const QString &billnum, int rownum, const QString &goods,
                              const QString &warehouse);

struct MoneyLedgerRow
{
    QString Billdate;
    QString Billnum;
    int Rownum = 0;
    QString banknum; // empty when no money moves
    QString billtype;
    QString PayGettype;
    double Getsum = 0, Paysum = 0, yhsum = 0;
    QString khnum;
    QString gysnum;
    bool NoAccount = false; // left out of the party balances
    bool Iogoods = false;   // the goods bill's own amount
    QString Indate;
    QString zy, pjnum, ygnum, bmnum, czy;
    bool SetAcc = false;
};

// Fills the movement of a trade bill line from the bill's positive figures:
// the group (In or Out), the sign (returns are negative movements of the
// returned direction, prices stay positive) and Iotype, by bill code XSCK,
// XSTH, CGRK or CGTH. The other group is cleared. False for another code.
bool fillTradeMovement(GoodsLedgerRow &row, const QString &billCode, double quantity, double price, double amount,
                       double costPrice, double costAmount);

// The money-ledger rows the trade bills write.
enum class TradeMoneyRow {
    Sale,                 // 销售出库单, Paysum, the customer owes it
    SaleReceipt,          // 收款单 / 销售收款, Getsum
    SalesReturn,          // 销售退货单 / 销售退货, Getsum
    SalesReturnRefund,    // 收款单 / 销售退货退款, Paysum
    Purchase,             // 采购入库单 / 商品购入, Getsum, owed to the supplier
    PurchasePayment,      // 付款单 / 采购付款, Paysum
    PurchaseReturn,       // 采购退货单 / 采购退货, Paysum
    PurchaseReturnRefund, // 付款单 / 采购退货退款, Getsum
    SalesOrderAdvance,    // 收款单 / 预收款, Getsum
    PurchaseOrderAdvance, // 付款单 / 预付款, Paysum
};
// Sets billtype, PayGettype, the amount column (the other one 0) and
// Iogoods; the goods rows move no money, so their banknum is cleared.
void fillTradeMoney(MoneyLedgerRow &row, TradeMoneyRow kind, double amount);

// Appends one row. False (nothing written) on a database error or when a
// figure is not finite.
bool WriteGoodsLedgerRow(const GoodsLedgerRow &row);
bool WriteMoneyLedgerRow(const MoneyLedgerRow &row);

// Removes every row of a bill number (a bill, or its generated receipt or
// payment).
bool DeleteGoodsLedgerRows(const QString &billnum);
bool DeleteMoneyLedgerRows(const QString &billnum);

// The last price of a partner and goods item: v_inprice / v_Outprice edited
// or appended (Indate today), and T_Goods.LastinPrice / LastoutPrice. Deletes
// of bills leave them as they are.
bool SaveLastInPrice(const QString &supplier, const QString &goods, double price, double rebate);
bool SaveLastOutPrice(const QString &customer, const QString &goods, double price, double rebate);
