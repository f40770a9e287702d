#pragma once
#include "shell/dataaccess.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One row of the reference-price list: the kind of price and its text.
struct PriceReferenceRow
{
    QString type;
    QString price;
};

// What the reference-price list of one goods item is made of.
struct PriceReference
{
    QString goodsName;
    QVector<PriceReferenceRow> rows;
};

// A stored price as the list shows it and hands it back: the number without
// trailing zeros, empty for a missing value.
QString priceReferenceText(const QVariant &price);

// The eight prices of the goods record (by their T_Goods column names, in any
// case; a field that is missing shows empty) and the partner's last price:
// the supplier's purchase price for mode 0, the customer's sale price for any
// other mode.
QVector<PriceReferenceRow> priceReferenceRows(const QVariantMap &goods, const QString &partnerPrice, int mode);

// Reads the goods record and the partner's last price (partner empty or no
// row: "0"). Failed leaves the failing query in `failed`; a goods code that
// does not exist gives empty goods prices and name.
ReadResult readPriceReference(const QString &goods, const QString &partner, int mode, PriceReference &out,
                              SqlQuery &failed);
