#pragma once
#include "platform/windows/datagrid.h"
#include "tradebills/tradesave.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class QLabel;
class QWidget;
class TBasemdibillywfrm;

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

// The goods picker of a trade bill: one code fills the current line; goods
// ticked for 多选加入 fill an empty current line and then append, each with
// its default price (the partner's default unless price is given). A filled
// line leaves any order or earlier bill it came from.
void pickGoodsIntoLines(TBasemdibillywfrm *w, const QString &warehouse,
                        const LineLinkFields &link = orderLinkFields(), const PickPriceFunction &price = {});
// A double click on the goods code or name of an editable bill opens the picker.
void connectGoodsDoubleClick(TBasemdibillywfrm *w);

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

// An amount edit's text as a number (empty and "0" are 0), and a stored
// amount as the edits show it.
double amountOfText(const QString &text);
QString amountText(double amount);

// The delivery address of a customer (T_kh.add).
QString customerAddress(const QString &khnum);
