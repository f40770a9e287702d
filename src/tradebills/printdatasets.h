#pragma once
#include "platform/dataset.h"
#include "platform/printformat.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a bill kind prints: its template key and the statements of its
// header ("主项数据") and line ("明细数据", the write-off's "明细数据2")
// datasets, kept as one table of data for all print kinds.

// A selected column: Q, P and A columns are rounded in SQL to the set's
// quantity, price or amount decimals.
struct PrintFieldSpec
{
    QString column;
    char kind = 0; // 0, 'Q', 'P' or 'A'
    QString alias; // the column name unless given
};

struct PrintBillKind
{
    QString title;       // "销售出库单"
    QString key;         // "Goodsout": base template Report/<key>.rmf
    QString headerFrom;  // a view, or a sub-query with its alias
    QString headerColumns;
    QString lineFrom;    // empty: the kind has no lines
    QString lineColumns;
    bool twoLineGrids = false; // write-off: Gridnum 1 and 2
};

struct PrintDecimals
{
    int qty = 2;
    int price = 2;
    int amount = 2;
};

// Every printable bill kind, in the order of the bill menus.
const QList<PrintBillKind> &printBillKinds();
// The kind of a bill title (trimmed), or null.
const PrintBillKind *printBillKind(const QString &title);

// "Billnum, Quansum Q, Outsums A as OutSums" read into specs.
QList<PrintFieldSpec> parseFieldSpecs(const QString &text);
// The select list: rounded columns as "Round(" column "," n ") as " alias.
QString selectList(const QString &columns, const PrintDecimals &d);
// The column names a dataset of the kind carries ("主项数据", "明细数据",
// "明细数据2"); empty when the kind has no such dataset.
QStringList printDatasetColumns(const PrintBillKind &kind, const QString &alias);
// The dataset aliases of a kind, header first.
QStringList printDatasetAliases(const PrintBillKind &kind);

// The statements, with the bill number as their one bound value.
QString headerStatement(const PrintBillKind &kind, const PrintDecimals &d);
QString lineStatement(const PrintBillKind &kind, const PrintDecimals &d, int grid = 1);

// The datasets of one bill. A bill not saved yet ("自动编号") and a
// statement that cannot run give empty datasets with the kind's columns;
// `error` tells the first statement that could not run.
QList<PrintDataset> loadPrintDatasets(const PrintBillKind &kind, const QString &billnum, const PrintDecimals &d,
                                      QString *error = nullptr);

// The Chinese label of a dataset column ("Billnum" 单据编号), or the name.
QString printFieldLabel(const QString &column);
// The base template of a kind: title, 公司名称, the header fields under
// their labels, a table with sums per line dataset, the total in capitals,
// operator, page number and count, on A4.
PrintTemplate basePrintTemplate(const PrintBillKind &kind);
