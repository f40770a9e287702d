/*
 * Builds the goods selector's statement and binds its values in the order the placeholders appear.
 * Without a warehouse the stock is summed over Stockpile per goods code; with one, Stockpile is
 * joined on that warehouse only. FindConditions then adds the enabled-only condition, an optional
 * category prefix and the search text over the mode's fields.
 */
#include "masterdata/goodsselect.h"

#include "masterdata/categories.h"
#include "masterdata/quickfind.h"

#include <QStringList>

namespace {
// The fields each search mode looks in, joined into one text. The list is
// fixed: the mode index only picks one of them.
QStringList searchFields(int mode)
{
    // An index outside 0–3 matches no case and falls to default, so it searches code, pinyin and
    // name.
    switch (GoodsSearchMode(mode)) {
    case GoodsSearchMode::Model:
        return {QStringLiteral("T_Goods.spec")};
    case GoodsSearchMode::Category:
        return {QStringLiteral("T_Goods.snum"), QStringLiteral("T_Goods.sortname")};
    case GoodsSearchMode::Origin:
        return {QStringLiteral("T_Goods.candi")};
    case GoodsSearchMode::CodeNamePinyin:
    default:
        return {QStringLiteral("T_Goods.Goodsnum"), QStringLiteral("T_Goods.py"), QStringLiteral("T_Goods.Goodsname")};
    }
}

const QString goodsColumns = QStringLiteral(
    "T_Goods.Autoid, T_Goods.Goodsnum, T_Goods.Goodsname, T_Goods.spec, T_Goods.units, T_Goods.snum, "
    "T_Goods.sortname, T_Goods.Bar, T_Goods.candi, T_Goods.rem, T_Goods.Defsupname, T_Goods.py, 0 as selected");
} // namespace

GoodsSelectSql goodsSelectQuery(const GoodsSelectFilter &filter)
{
    GoodsSelectSql out;
    if (filter.warehouse.isEmpty()) {
        out.sql = QStringLiteral("select %1, Round(coalesce(b.Quan,0),?) as Quantity from T_Goods "
                                 "left join (select Goodsnum, Sum(Quantity) as Quan from Stockpile group by Goodsnum) as b "
                                 "on T_Goods.Goodsnum = b.Goodsnum")
                      .arg(goodsColumns);
        out.params << filter.qtyDecimals;
    } else {
        out.sql = QStringLiteral("select %1, coalesce(b.Cknum,?) as cknum, Round(coalesce(b.Quantity,0),?) as Quantity "
                                 "from T_Goods left join Stockpile as b on T_Goods.Goodsnum = b.Goodsnum and b.Cknum = ?")
                      .arg(goodsColumns);
        // The warehouse is bound twice, as the cknum fallback and in the join condition, with the
        // decimals between them, following the placeholders in the text.
        out.params << filter.warehouse << filter.qtyDecimals << filter.warehouse;
    }

    FindConditions where;
    where.add(QStringLiteral("T_Goods.stop=0"));
    if (!filter.category.isEmpty() && filter.category != RootCategoryCode)
        where.startsWith(QStringLiteral("T_Goods.snum"), filter.category);
    where.contains(searchFields(filter.searchMode), filter.searchText);
    out.sql += where.where() + QStringLiteral(" order by T_Goods.Goodsnum");
    // The WHERE values go last because the WHERE text follows every placeholder of the select and
    // join.
    out.params << where.params();
    return out;
}
