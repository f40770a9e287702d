#pragma once
#include "tradequeries/reportdescription.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A statement lists one party's, goods item's or account's movements between
// an opening row and a closing row, with a running balance after each
// movement. It is built row by row into a scratch table that the grid shows.
// The figures of the frame rows come from the report's balance statement:
// the closing balance is that statement's, never the last running row's.

// The balance statement's figures, as plain numbers. A stock statement also
// keeps a quantity; the others leave it 0.
struct StatementOpening
{
    double opening = 0, closing = 0;
    double openingQuantity = 0, closingQuantity = 0;
};

// One movement read from the movement statement: the cells it copies as they
// are, the classifier's keys, and its figures by the statement's field names.
struct StatementMovement
{
    QHash<QString, QVariant> cells; // scratch column (lower case) -> value
    QString code;                   // first four characters of the trimmed bill number
    QString kind;                   // trimmed kind text (the receipt or payment item)
    QHash<QString, double> figures; // statement field (lower case) -> value
};

// A cell a movement fills: column := sign * figure; `whenNotZero` leaves the
// cell empty for 0. The closing total adds `counted` (default: the same figure
// with the same sign) for the movement.
struct StatementTake
{
    QString column;
    QString figure;
    int sign = 1;
    bool whenNotZero = false;
    QString counted;     // another figure counted in the total, empty: `figure`
    int countedSign = 0; // 0: `sign`
};

// Which columns take a movement's figures: the first rule whose bill code and
// kind text match (an empty key matches any), else `otherwise`.
struct StatementRule
{
    QString code;
    QString kind;
    QList<StatementTake> takes;
};

struct StatementClassifier
{
    QList<StatementRule> rules;
    QList<StatementTake> otherwise;
    const QList<StatementTake> &takesFor(const StatementMovement &m) const;
};

// The running balance: balance := previous + raise - lower, rounded to the
// decimals of `rounding` (None: not rounded); the next row continues from the
// value written. A stock statement also runs a quantity and shows an average
// price.
struct StatementBalanceRule
{
    QString column;
    QString raise, lower;
    Rounding rounding = Rounding::None;
    // Stock only (empty column: none).
    QString quantityColumn;
    QString quantityRaise, quantityLower;
    Rounding quantityRounding = Rounding::None;
    // Average price of the unrounded running amount and quantity, 0 when the
    // quantity is 0 (left empty on the closing row).
    QString priceColumn;
    Rounding priceRounding = Rounding::Price;
};

// A closing total: what the movements counted in the column (see
// StatementTake), rounded unless `rounding` is None; 0 without movements.
struct StatementTotal
{
    QString column;
    Rounding rounding = Rounding::None;
};

// A closing price: amount total / quantity total, empty when the quantity is 0.
struct StatementClosingPrice
{
    QString column, amountColumn, quantityColumn;
    Rounding rounding = Rounding::Price;
};

// The texts and places of the frame rows.
struct StatementFrame
{
    QString textColumn;              // the column that carries the frame texts
    QString dateColumn = QStringLiteral("billdate");
    bool headerRow = true;           // a first row with the party's name
    QString openingText, closingText;
};

enum class StatementRowKind { Header, Opening, Movement, Closing };

struct StatementRow
{
    StatementRowKind kind = StatementRowKind::Movement;
    QHash<QString, QVariant> cells; // lower-case column -> value; a missing one is written NULL
};

class SqlQuery;

// A statement report: its scratch table and columns, how movements are read,
// classified and balanced, and the texts of its frame rows.
struct StatementDescription
{
    QString caption;
    QString windowClass;
    QString table;                 // the scratch table
    QStringList columns;           // every column written, in table order
    QString rowKey = QStringLiteral("Autoid"); // the order rows were written in
    // Movement statement fields: (scratch column, statement field) copied as they are.
    QList<QPair<QString, QString>> copies;
    QString billNumberField = QStringLiteral("Billnum");
    QString kindField;             // empty: no kind text
    QStringList figureFields;      // read as numbers (null as 0)
    StatementClassifier classifier;
    StatementBalanceRule balance;
    QList<StatementTotal> totals;
    QList<StatementClosingPrice> closingPrices;
    StatementFrame frame;
    QList<ReportColumn> gridColumns;
    // Fills what a copy cannot (a type joined from two fields) after the copies.
    std::function<void(const SqlQuery &, StatementMovement &)> finishMovement;
    int frameColour = 12777726; // the frame rows' background, a BGR value; -1: none
    QHash<QString, int> columnColours; // grid field -> its background, a BGR value
    QString failureText = QStringLiteral("数据库连接错误！请重新登录！");
};

// The rows of a statement: header (when the frame has one, with `headerText`),
// opening row, one row per movement, closing row. `start` and `end` are the
// dates written on the frame rows (ISO text).
QList<StatementRow> buildStatement(const StatementDescription &d, const StatementOpening &opening,
                                   const QList<StatementMovement> &movements, const QString &headerText,
                                   const QString &start, const QString &end, const ReportDecimals &decimals);

// A movement from the current row of a statement's result.
StatementMovement movementFromRow(const StatementDescription &d, const SqlQuery &row);
// Reads every movement of a statement; false when it cannot be read.
bool readMovements(const StatementDescription &d, const QString &sql, const QVariantList &params,
                   QList<StatementMovement> &movements);

// Replaces the rows of the scratch table with `rows` in one transaction,
// every column named and bound; on a failure the previous rows stay.
bool writeStatement(const StatementDescription &d, const QList<StatementRow> &rows);
// Empties the scratch table (window shown, before a query, closed).
bool clearStatement(const StatementDescription &d);

// The ledger's business type shown on a stock row: the type, and "-" with
// the sub-type when the row has one.
QString stockBillType(const QString &ioType, const QString &otherIoType);

// The statements of the trade queries: receivables or payables of one party
// with the advance column, and the movements of one settlement account.
namespace StatementReport {
inline const QString Receivables = QStringLiteral("应收账款明细表");
inline const QString Payables = QStringLiteral("应付账款明细表");
inline const QString Account = QStringLiteral("账户收支明细表");
} // namespace StatementReport
StatementDescription partyStatement(bool supplier);
StatementDescription accountStatement();

// Statement descriptions of every family, by caption. Families register
// themselves once; a repeated name replaces nothing.
using StatementFamily = std::function<QList<StatementDescription>()>;
// The trade queries' statements are always there.
void registerStatementFamily(const QString &name, const StatementFamily &family);
const StatementDescription *findStatement(const QString &caption);
