#pragma once
#include "tradebills/billkind.h"
#include "tradebills/billreads.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/rowprices.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The five stock bills: goods moved, counted or revalued without a trade.
// One description per bill carries what the stock-bill window and the one
// writer need; the window holds no rule of a single bill.

enum class StockBillType { PriceAdjust, StockTake, Transfer, OtherIn, OtherOut };

// One line of any stock bill. The trade fields (goods texts, Quantity,
// Price, Unitsum) come from TradeLine so the shared row helpers apply.
struct StockBillLine : TradeLine
{
    QString rem, custum1, custum2;
    // 库存盘点单
    double PdQuan = 0, PdPrice = 0, MoreQuan = 0, MoreUnitsum = 0;
    // 仓库调拨单 (异价调拨)
    double Inprice = 0, InUnitsum = 0;
    // 商品调价单
    double NewPrice = 0, NewUnitsum = 0;
};

struct StockBillKind
{
    StockBillType type = StockBillType::OtherIn;
    // What the bill frame reads: caption, code, header table and views, line
    // columns, close question, party mode, cb1 items, warehouse caption and
    // change rule, picker precondition, lookup arguments.
    BillKind frame;
    QString lineTable;
    QString typeColumn;   // the header column cb1 is stored in; empty: none
    QString printKey;     // print format key
    bool lineAmountTyped = false; // Price and Unitsum editable (其他入库单)
    // A second warehouse edit beside ck (the transfer's in warehouse): its
    // caption; empty: none.
    QString secondWarehouseCaption;
};

// The five descriptions, by type.
const StockBillKind &stockBillKind(StockBillType type);

// A stock bill as the window hands it to the writer.
struct StockBill
{
    QString billnum;  // empty for a new bill; receives the number taken
    QString billdate; // yyyy-MM-dd
    QString cknum;    // the warehouse (a transfer's out warehouse)
    QString incknum;  // a transfer's in warehouse
    QString khnum, gysnum; // at most one of the two
    QString partyName;     // the chosen party's name, for the log
    QString ygnum, bmnum, pjnum, zy;
    QString type;     // cb1's text
    QVector<StockBillLine> lines; // lines with goods code and name, in grid order
};

// --- Lines ---------------------------------------------------------------

// What a line rule needs of the window besides the line.
struct StockLineContext
{
    StockBillType type = StockBillType::OtherIn;
    QString cknum;               // CkNum
    bool differentPrice = false; // the transfer's cb1 shows "异价调拨"
    bool quantityEditable = true;
    bool amountEditable = false; // the Unitsum column is editable
    bool inpriceVisible = false;
    bool hasLines = true;        // at least one line in the grid
    bool posting = false;        // the line is being posted (left for another line, or saved)
};

// The column-exit step over the shared connection: the column's checks
// (their messages shown with ShowMsg(2, 1, ...)), then typed goods looked up
// by code or name and filled from the warehouse's stock, then typed figures
// recomputed. The typed flags are cleared. True when the line changed;
// refused, when given, says whether a check refused the line (its words shown).
bool recomputeStockLine(const StockLineContext &ctx, StockBillLine &line, LineTyping &typing, bool *refused = nullptr);

// A goods item picked into a line: its goods texts (Quantity 1), the stock
// fill of the bill from the warehouse's stock row, the amount. multiSelect:
// the several-goods path (a stock-take's negative stock counts 0). False
// when the goods row cannot be read (the failure is shown).
bool fillPickedStockLine(const StockLineContext &ctx, StockBillLine &line, const QString &goods, bool multiSelect);

// The frame's save pre-checks after the lines were cleaned: the first
// refusal, or nullopt. The window shows it with ShowMsg(2, 1, text) and
// focuses the edit named.
struct StockPrecheckRefusal
{
    enum Focus { Warehouse, Lines, Handler } focus = Warehouse;
    QString text;
};
std::optional<StockPrecheckRefusal> stockBillPrecheck(const QString &warehouseText, int lineCount,
                                                      bool mustSelectHandler, const QString &handlerText);

// --- Writes --------------------------------------------------------------

// The bill's own walk of its lines before anything is written (quantities,
// stock): shows the refusal or question; false stops the save.
bool CheckStockBillSave(const StockBillKind &kind, const StockBill &bill);
// Before an edit or a delete of a saved bill: the bill's own refusals (a
// stock-in whose goods have left). Shows them; a failed read refuses.
// deleting picks the refusal texts of a delete.
bool CheckStockBillChange(const StockBillKind &kind, const QString &billnum, bool deleting = false);
// Writes the bill with its stock effects, goods-ledger rows and log row, all
// or nothing; an edit first takes every stored line back from its own
// warehouse. On failure shows "保存失败,请关闭程序后再试". logAction: 新增 or
// 修改. On success bill.billnum holds the number.
BillWriteResult WriteStockBill(const StockBillKind &kind, StockBill &bill, const QString &logAction);
// Takes every stored line back, deletes lines, header and ledger rows and
// logs, all or nothing; a failure shows "删除失败，数据库连接错误！" with the
// bill's second line.
BillWriteResult DeleteStockBill(const StockBillKind &kind, const QString &billnum);
