/*
 * Builds the reference-price list for one goods item. readPriceReference reads the T_Goods row
 * and, when a partner is given, that partner's last price from the inbound view for mode 0 or the
 * outbound view otherwise. priceReferenceRows turns these into nine labelled rows. Every price
 * passes through priceReferenceText, so null values show empty.
 */
#include "stockfundbills/pricereference.h"

#include <QSqlRecord>

QString priceReferenceText(const QVariant &price)
{
    // Invalid and SQL NULL values both give the empty text.
    if (!price.isValid() || price.isNull())
        return QString();
    bool ok = false;
    const double v = price.toDouble(&ok);
    if (!ok)
        return price.toString();
    // Fifteen significant digits: a stored 12.35 reads back as "12.35", not as its binary neighbour.
    return QString::number(v, 'g', 15);
}

QVector<PriceReferenceRow> priceReferenceRows(const QVariantMap &goods, const QString &partnerPrice, int mode)
{
    static const struct
    {
        const char *type;
        const char *field;
    } goodsPrices[] = {
        {"进货参考价", "jhprice"},    {"零售参考价", "lsprice"},   {"批发参考价", "pfprice"},
        {"一级客户价", "oneprice"},   {"二级客户价", "twoprice"},  {"三级客户价", "treprice"},
        {"最后一次进货价", "Lastinprice"}, {"最后一次销售价", "Lastoutprice"},
    };
    // Names are matched ignoring case, and a missing column yields an invalid QVariant, which
    // priceReferenceText shows as empty.
    auto field = [&goods](const char *name) {
        for (auto it = goods.cbegin(); it != goods.cend(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    QVector<PriceReferenceRow> rows;
    // Room for eight goods prices plus the partner row.
    rows.reserve(9);
    for (const auto &p : goodsPrices)
        rows.append({QString::fromUtf8(p.type), priceReferenceText(field(p.field))});
    rows.append({mode == 0 ? QStringLiteral("供应商上次进货价") : QStringLiteral("客户上次销售价"), partnerPrice});
    return rows;
}

ReadResult readPriceReference(const QString &goods, const QString &partner, int mode, PriceReference &out,
                              SqlQuery &failed)
{
    // out is reset first, so a failed read leaves no rows from an earlier call.
    out = {};
    QVariantMap goodsRow;
    const ReadResult found = readFirstRow(
        failed,
        QStringLiteral("select Goodsname,jhprice,lsprice,pfprice,oneprice,twoprice,treprice,Lastinprice,Lastoutprice "
                       "from T_Goods where Goodsnum=?"),
        {goods});
    if (found == ReadResult::Failed)
        return found;
    if (found == ReadResult::Found) {
        // Every returned column is copied by name into the map that priceReferenceRows searches.
        for (int i = 0; i < failed.fieldCount(); ++i)
            goodsRow.insert(failed.fieldName(i), failed.value(failed.fieldName(i)));
        out.goodsName = failed.text(QStringLiteral("Goodsname"));
    }

    QString partnerPrice = QStringLiteral("0");
    if (!partner.isEmpty()) {
        const QString sql = mode == 0
                                ? QStringLiteral("select LastPrice from v_inprice where goodsnum=? and gysnum=?")
                                : QStringLiteral("select LastPrice from v_Outprice where goodsnum=? and khnum=?");
        const ReadResult last = readFirstRow(failed, sql, {goods, partner});
        if (last == ReadResult::Failed)
            return last;
        if (last == ReadResult::Found)
            partnerPrice = priceReferenceText(failed.value(QStringLiteral("LastPrice")));
    }
    out.rows = priceReferenceRows(goodsRow, partnerPrice, mode);
    // Returns the goods lookup's result, so NotFound still comes with a full list of empty goods
    // prices and the partner price.
    return found;
}
