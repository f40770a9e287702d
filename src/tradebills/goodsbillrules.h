#pragma once
#include "shell/figurerange.h"
#include "tradebills/rowprices.h"

#include <QChar>
#include <QString>

#include <optional>

// The rules of the goods-bill frame (the six trade bills) without the window:
// which side a caption is on, the grid's key filter, the checks of a line
// cell and of a save, the line's recomputation after typing, the contact
// text, the automatic payment and the guards against editing settled bills.

enum class BillSide { Customer, Supplier };

// Side and price direction of a trade-bill caption; nullopt for any other.
std::optional<BillSide> billSideOfCaption(const QString &caption);
// 1 for supplier bills (purchase prices), 0 for customer bills.
int priceKindOf(BillSide side);
// The two return bills compute their lines without tax.
bool isReturnCaption(const QString &caption);

// The numeric columns of the goods grids (lower-case field names).
bool isNumericGridColumn(const QString &column);

// What a key typed into the grid does.
struct GridKeyResult
{
    bool accept = true;        // the key reaches the cell
    bool openPicker = false;   // Enter on an empty goods cell opens the goods picker
    bool amountTyped = false;
    bool goodsNumTyped = false;
    bool goodsNameTyped = false;
};
// column: the lower-case field last entered; editorText: the cell editor's text.
GridKeyResult filterGoodsGridKey(const QString &column, QChar key, const QString &lineGoodsnum,
                                 const QString &editorText);

// A refused cell value: the message and the value the cell gets.
struct LineRefusal
{
    QString field;
    QString message;
    double value = 0;
};
// A typed quantity, price, amount or rate is a finite figure below this (in
// magnitude): what a stored money column carries with its decimals.
inline constexpr double LineFigureLimit = TypedFigureLimit;
bool isLineFigure(double x);
// The same for a figure typed as text (a header amount, a cell): an empty
// text reads 0 and passes; a text that is no figure (ReadFigureText) and
// figures at the limit or past it do not.
bool isFigureText(const QString &text);
// The refusal of such a text in a field captioned so: the caption +
// "必须是数字！" for a text that is no figure, figureRangeMessage for one
// past the limit; nullopt when it stands.
std::optional<QString> figureTextRefusal(const QString &text, const QString &caption);
// The refusal of a typed figure whose field has no word of its own for it:
// the field's caption (without "*", blanks and the colon) + "超出范围！".
QString figureRangeMessage(const QString &caption);
// A figure a save stores or changes (a computed amount, a total, a stock
// value) is one the books can carry: finite and within ±9,000,000,000,000.
bool isStoredFigure(double x);
// The check of the column last entered, on leaving the cell (strict false)
// or before the line is posted (strict true). A figure that is not a line
// figure is refused with the column's caption + "超出范围！", one below the
// column's floor with the column's own message. amountTyped false: the
// amount cell holds what the line computed, which may reach the books'
// range (isStoredFigure).
std::optional<LineRefusal> checkLineColumn(const QString &column, const TradeLine &line, bool strict,
                                           bool amountTyped = true);
// After the line was recomputed for the column last entered: an amount it
// computes (金额, 折扣额, 税额) that the books cannot hold refuses the typed
// cell with that amount's caption + "超出范围！" and the value the cell gets
// (that of checkLineColumn). nullopt when the amounts stand or the column
// computes nothing.
std::optional<LineRefusal> checkLineAmounts(const QString &column, const TradeLine &line);
// The line after such a refusal when the figures it had before the cell
// was typed are not known or do not stand themselves: the recomputed line
// with the refused cell's value, computed again at the price it had before
// the cell was typed; at price 0 should even that leave the range.
TradeLine lineAfterAmountRefusal(const TradeLine &recomputed, double priceBefore, const LineRefusal &refusal,
                                 bool returnBill);
// Whether a line the cell of that column was left on passes that cell's
// checks (its amounts as computed, not typed): a line a refused cell can go
// back to.
bool lineStandsAt(const QString &column, const TradeLine &line, bool strict);

// What the frame remembers of a line while it is typed.
struct LineTyping
{
    QString column;          // lower-case field last entered
    QString enteredGoodsNum; // code and name when their cells were entered
    QString enteredGoodsName;
    bool goodsNumTyped = false;
    bool goodsNameTyped = false;
    bool amountTyped = false;
};
// A value the user stored in a line's cell (column lower-case): marks what
// the next recompute must redo. False for a column nothing follows from.
bool markTypedValue(LineTyping &typing, const QString &column);
// The line after a cell is left: typed goods looked up by code or exact
// name (a new item copied in with its default price and computed), unknown
// goods emptied, typed figures recomputed. The typed flags are cleared.
// partner: the customer or supplier code; kind: priceKindOf the side.
// Returns true when the line changed.
bool recomputeTypedLine(TradeLine &line, LineTyping &typing, int kind, const QString &partner, bool returnBill);

// The save checks of a goods bill after the frame's, over what the window shows.
struct GoodsBillSaveInput
{
    bool supplierShown = false, customerShown = false, warehouseShown = false, accountShown = false;
    QString supplierCode, customerCode, warehouseCode, accountText, paidText, handlerText;
    // The amount edits as shown (hidden ones are not checked) and their captions.
    bool paidShown = false, discountShown = false;
    QString discountText, paidCaption, discountCaption;
    int lineCount = 0;       // lines with goods code and name
    bool mustAccount = false; // SysSetup.Mustzh
    bool mustHandler = false; // SysSetup.MustSelyg
};
enum class SaveFocus { None, Supplier, Customer, Warehouse, Grid, Paid, Discount, Account, Handler };
struct SaveRefusal
{
    QString message;
    SaveFocus focus = SaveFocus::None;
};
std::optional<SaveRefusal> checkGoodsBillSave(const GoodsBillSaveInput &in);

// 整单折扣 as typed (empty reads 100): the refusal of a rate above 100 or
// not above 0, one past what a figure holds ("整单折扣超出范围！"), or a
// text that is no figure ("整单折扣必须是数字！");
// nullopt when it stands.
std::optional<QString> wholeBillDiscountRefusal(const QString &text);

// "联系人  电话" of the party when the settings ask for it (Autolxman).
QString contactTextOf(BillSide side, const QString &code);

// The paid amount of 自动收款/自动付款: the lines' amount less the discount.
QString automaticPaymentText(double linesAmount, const QString &discountText);

// Edit guard of a settled sales-out, sales-return, purchase-in or
// purchase-return bill: shows the refusal and returns false, also when a
// read fails.
bool CheckSettlementGuard(const QString &billCode, const QString &billnum);
