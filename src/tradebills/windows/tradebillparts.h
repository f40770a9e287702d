#pragma once
#include "platform/windows/datagrid.h"
#include "tradebills/billlookup.h"
#include "tradebills/tradesave.h"
#include "tradebills/windows/basemdibillywfrm.h"

#include <QDateEdit>
#include <functional>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QWidget;
class SqlQuery;

// What the sales and purchase bill windows share beyond the goods-bill
// frame: their header edits and tool-bar button, the goods picker, their
// grid columns and the lines as the saves take them.

// The label that names an edit of a bill window (its buddy), or nullptr.
QLabel *labelOf(QWidget *buddy);
// Shows or hides a header edit with its label (and picker button).
void setHeaderEditShown(QWidget *edit, bool shown, QWidget *button = nullptr);
void setHeaderLabel(QWidget *edit, const QString &text);

// The tool-bar button btsk of a bill's order ("调用订单", "生成出库单" ...).
// The frame's 自动收款 button (Btzdfk) moves beside the paid amount in the
// header, where the header's state enables it.
void addOrderButton(TBasemdibillywfrm *w, const QString &caption);

// The grid fields that tie a line to the order or earlier bill it was taken
// from: an order's Ordernum / OrderRow, a return's oldBillnum / oldbillrow.
struct LineLinkFields
{
    QString bill, row;
};
const LineLinkFields &orderLinkFields();
const LineLinkFields &sourceLinkFields();

// The price a picked goods item starts at (goods code -> price and rate).
using PickPriceFunction = std::function<DefaultPrice(const QString &goods)>;

// Fills one line (row) with a picked goods item; false leaves the line as it
// was (the goods could not be read).
using PickedLineFill = std::function<bool(int row, const QString &goods)>;

// The goods picker of a bill with goods lines: SelectGoods over the
// warehouse; one code fills the current line; goods ticked for 多选加入 fill
// an empty current line and then append one line each, the last becoming
// current. Each line is filled by fill; the bill counts as changed.
void pickGoodsIntoLines(TBasemdibillfrm *w, const QString &warehouse, const PickedLineFill &fill);
// The fill of a trade bill: the goods with its default price (the partner's
// default unless price is given) and amount. A filled line leaves any order
// or earlier bill it came from.
PickedLineFill tradeLineFill(TBasemdibillywfrm *w, const LineLinkFields &link = orderLinkFields(),
                             const PickPriceFunction &price = {});
// The trade picker: pickGoodsIntoLines with tradeLineFill.
void pickGoodsIntoLines(TBasemdibillywfrm *w, const QString &warehouse,
                        const LineLinkFields &link = orderLinkFields(), const PickPriceFunction &price = {});
// A double click on the goods code or name of an editable bill opens the picker.
void connectGoodsDoubleClick(TBasemdibillfrm *w);

// A grid cell's figure: a pasted or half-typed value that is no number reads as 0.
double gridNumber(const QVariant &v);
// The goods texts and the quantity, price and amount every goods line has,
// from a grid row.
void readGoodsLine(const GridModel *m, int row, TradeLine &l);
// Field and value pairs of a line to store into a grid row.
using LineValues = QList<QPair<const char *, QVariant>>;
LineValues goodsLineValues(const TradeLine &l);
// Stores the values that differ; a field the grid does not have is skipped.
void storeLineValues(GridModel *m, int row, const LineValues &values);

// The frame's goods columns for a sales or purchase bill: footer "合计：",
// the category titled "类别" with its code hidden, no 货位, and the bill's
// own columns after 备注. The saved layout of the caption applies again.
QList<GridColumn> tradeBillColumns(const DataGrid *grid, const QList<GridColumn> &afterRemark);
GridColumn readOnlyColumn(const QString &field, const QString &title, int width);
GridColumn hiddenColumn(const QString &field);
void setTradeBillColumns(TBasemdibillywfrm *w, const QList<GridColumn> &afterRemark);

// The lines of the grid with goods, in grid order, as the saves take them;
// the link fields fill ordernum / orderRow.
QVector<TradeBillLine> tradeBillLines(const TBasemdibillywfrm *w, const LineLinkFields &link = orderLinkFields());
// Appends lines (taken from an order or an earlier bill) to the grid, their
// ordernum / orderRow into the link fields; the last becomes current.
void appendTradeBillLines(TBasemdibillywfrm *w, const QVector<TradeBillLine> &lines,
                          const LineLinkFields &link = orderLinkFields());

// An amount edit's text as a number (empty is 0; a text that is no figure
// is not a number, NaN, which no save takes), and a stored
// amount as the edits show it: at the set's amount decimals ("100.00"), or
// with the places it has where it has more.
double amountOfText(const QString &text);
QString amountText(double amount);

// The delivery address of a customer (T_kh.add).
QString customerAddress(const QString &khnum);

// Selects the stored kind; another text leaves the selection as it was.
void selectInvoiceType(QComboBox *list, const QString &stored);

// A shown date from its stored text; an unreadable one shows today. The
// edit's change signal stays quiet (showing is no change).
void showStoredDate(QDateEdit *edit, const QString &stored);

// The whole-bill discount "整单折扣%：" in the header cell (row, column),
// typed as digits with at most two decimals; it shows "100" (none).
QLineEdit *addWholeBillDiscount(TBasemdibillywfrm *w, int row, int column);
// Leaving the whole-bill discount: a rate outside (0, 100] is refused and
// reset to 100; then every goods line takes the rate, also when it was not
// changed, and its amount again. False when the rate was refused.
bool applyWholeBillDiscount(TBasemdibillywfrm *w, QLineEdit *zdzk);
// At save: a rate the field would refuse is shown and focused; false stops the save.
bool wholeBillDiscountStands(QLineEdit *zdzk);

// An order's expected delivery date and place in the header (in the cells
// of the hidden discount and warehouse) and its "[终止]" mark beside the
// state text.
struct OrderDeliveryEdits
{
    QLabel *dateLabel = nullptr;
    QDateEdit *date = nullptr;
    QLineEdit *place = nullptr;
    QLabel *stopped = nullptr;
};
OrderDeliveryEdits addOrderDeliveryEdits(TBasemdibillywfrm *w, const QString &dateLabel, const QString &placeLabel);

// Shows the header every sales and purchase bill shares from its view row
// (number, date, party, warehouse, handler, department, account, the amount
// paid or received, discount amount, document number, contact, operator,
// summary); h keeps the row for the bill's own fields. False when the bill
// is not there.
bool showTradeBillHeader(TBasemdibillywfrm *w, const QString &number, const QString &amountField, SqlQuery &h);
// The lines of the shown bill in line order, the first one current.
bool showTradeBillLines(TBasemdibillywfrm *w, const QString &number);

// The header fields every sales and purchase bill takes from the window
// for its save (a new bill has no number yet), with its goods lines.
template<typename Bill>
void takeTradeBillHeader(const TBasemdibillywfrm *w, Bill &bill)
{
    bill.billnum = w->EditState == BillNew ? QString() : w->Billnum->text().trimmed();
    bill.billdate = w->Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.ygnum = w->YgNum;
    bill.bmnum = w->BmNum;
    bill.banknum = w->BankNum;
    bill.pjnum = w->pjnum->text();
    bill.lxmode = w->lxmode->text();
    bill.zy = w->zy->text();
    bill.lines = tradeBillLines(w);
}

// The delete of a shown bill after the frame's checks: the bill's own
// refusals, the confirmation, then the delete; a failed delete shows the
// database message with the bill's second line (a refused one has spoken).
bool deleteShownTradeBill(TBasemdibillywfrm *w, const std::function<bool(const QString &)> &checks,
                          const std::function<BillWriteResult(const QString &, const QString &)> &erase,
                          const QString &failureDetail);

// "调用订单" of a delivery bill: nothing while browsing, the refusal when the
// party is not chosen, else the picked open order lines of that party
// (kind "CG" or "XS") are appended.
bool appendPickedOrderLines(TBasemdibillywfrm *w, QLineEdit *party, const QString &partyCode, const QString &kind,
                            const QString &noPartyText);

// After the bill's write: a failed one shows the save failure and leaves the
// window as it was (nothing was written, so it keeps its number and its
// receipt or payment); a refused one has said why; a written one shows its
// number, keeps the number of its receipt or payment in settlementVar and
// goes to the saved state.
bool showSavedTradeBill(TBasemdibillywfrm *w, BillWriteResult written, const QString &billnum, QString &settlementVar,
                        const QString &settlement);
