#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// Opening stock (FirstStockpile): per goods item and warehouse the quantity,
// cost price and amount an account set starts with. Entered only before
// the start of use.

inline const QString OpeningStockModule = QStringLiteral("期初库存");

// One row as the window edits it.
struct OpeningStockRow
{
    QString goodsnum;
    QString goodsname; // for the log row
    QString cknum;
    double quantity = 0;
    double price = 0;
    double amount = 0;
    QString rem;
};

// The derived figure when a typed cell is left: a typed amount over a
// quantity gives the price (4 decimals), anything else gives the amount
// (unrounded), so an amount typed at quantity 0 goes back to 0.
struct OpeningFigures
{
    double price = 0;
    double amount = 0;
};
OpeningFigures deriveOpeningFigures(double quantity, double price, double amount, bool amountTyped);

// The figure columns of a row: "FirQuantity", "FirPrice", "firsum" (any
// case), and the caption each has in the grid and in its range words.
QString openingFigureCaption(const QString &field);

// A figure of a row that the books cannot hold, and the words that refuse
// it (its caption + "超出范围！"). Quantity and price, the price also when a
// typed amount gave it, are typed figures; so is an amount that is not
// quantity × price (it was typed). The amount quantity × price, the stock
// value the start of use carries, lies within the books' range.
struct OpeningFigureFault
{
    int row = -1; // in the rows a save was given
    QString field;
    QString message;
};
std::optional<OpeningFigureFault> openingFigureFault(double quantity, double price, double amount);

// The grid's statement: the rows of one warehouse (all when warehouse is
// empty), their goods' name, spec, units and category and the warehouse
// name; searchText narrows them to goods whose code, name and pinyin
// initials joined contain it.
struct OpeningStockQuery
{
    QString sql;
    QVariantList params;
};
OpeningStockQuery openingStockQuery(const QString &warehouse, const QString &searchText = {});

// The warehouses of the tree, by code.
struct OpeningWarehouse
{
    QString code;
    QString name;
};
QList<OpeningWarehouse> openingWarehouses();

// The goods fields a new row takes; nullopt when there is no such goods item.
struct OpeningGoods
{
    QString goodsnum;
    QString goodsname;
    QString spec;
    QString units;
};
std::optional<OpeningGoods> openingGoods(const QString &code);

// The pair has a stored opening row. nullopt when it cannot be read.
std::optional<bool> openingStockStored(const QString &goodsnum, const QString &cknum);

// Writes the rows (update of a stored pair, insert of a new one) with one
// log row each, all or nothing. A row whose figures the books cannot hold
// refuses the save before anything is written: its range words, with the
// goods item named, and *refused says where. Shows
// "保存失败,请关闭程序后再试" when a statement failed. False when nothing
// was written.
bool SaveOpeningStock(const QList<OpeningStockRow> &rows, OpeningFigureFault *refused = nullptr);

// Removes the stored row of the pair (no log row). False when the
// statement failed.
bool DeleteOpeningStock(const QString &goodsnum, const QString &cknum);
