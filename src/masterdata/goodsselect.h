#pragma once
#include <QString>
#include <QVariantList>

// The rows of the goods selector: the enabled goods of a category with
// their stock, either in one warehouse or summed over every warehouse.

// The search modes, in the order of the selector's mode box.
enum class GoodsSearchMode {
    CodeNamePinyin = 0, // code, pinyin initials and name
    Model = 1,          // 规格型号
    Category = 2,       // category code and name
    Origin = 3,         // place of origin
};
inline constexpr int GoodsSearchModeCount = 4;

struct GoodsSelectFilter
{
    QString warehouse;  // empty: quantity summed over every warehouse
    QString category;   // empty or the root "00": every category
    int searchMode = 0; // index of the mode box; one out of range searches as mode 0
    QString searchText; // empty: no search condition
    int qtyDecimals = 2;
};

struct GoodsSelectSql
{
    QString sql;
    QVariantList params;
};

// The statement with its bound values. Columns: the goods columns the
// selector shows (Autoid, Goodsnum, Goodsname, spec, units, snum, sortname,
// Bar, candi, rem, Defsupname, py), `selected` (always 0: ticks begin
// empty), with a warehouse `cknum` (the warehouse itself for goods without
// a stock row there), and `Quantity` rounded to qtyDecimals (0 without
// stock). Disabled goods are never in it; ordered by goods code.
GoodsSelectSql goodsSelectQuery(const GoodsSelectFilter &filter);
