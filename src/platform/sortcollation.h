#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

// The order SQLite gives a column sorted with COLLATE NOCASE, for rows
// sorted in memory to come out as the same rows sorted in SQL:
// - NULL first, then numbers, then text, then blobs;
// - numbers by value, an integer against a real compared exactly;
// - text byte by byte in UTF-8 with only A-Z folded to a-z: code-point
//   order, so full-width and accented letters keep their case and a
//   character past U+FFFF sorts after every one below it;
// - blobs byte by byte.

// Text under NOCASE: negative, zero or positive as a sorts before, with or after b.
int compareNocase(QStringView a, QStringView b);

// A value in the storage class SQLite would hold it in, ready for many comparisons.
struct CollationValue
{
    enum Class { Null, Integer, Real, Text, Blob };
    Class type = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray blob;
};

CollationValue collationValueOf(const QVariant &v);
int compareCollated(const CollationValue &a, const CollationValue &b);
// The same for two values once.
int compareCollated(const QVariant &a, const QVariant &b);
