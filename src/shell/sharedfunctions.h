#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// Code of the master record an add/edit dialog was opened on; the dialog's
// duplicate-code check runs only when the code was changed.
extern QString EditOriginalCode;
// Goods codes ticked in the goods selector; the consuming window adds one
// line per code, clears the list and counts SelectedGoodsCount down to 0.
extern QStringList SelectedGoods;
extern int SelectedGoodsCount;

// x rounded to n decimals (0..9), ties to the even neighbour. The product is
// formed in x87 extended precision so that stored figures match the
// program's long-standing results (4.35 -> 4.3, 0.45 -> 0.5).
double RoundDecimals(int n, double x);

// "#0" for 0 decimals, else "#0." and n zeros.
QString MakeDisplayFormat(int n);
// value in the display format of MakeDisplayFormat(decimals): fixed
// decimals, no group separators, no sign on a value that shows as zero.
QString formatNumber(double value, int decimals);

// Next bill number of a bill table: code + today (yyyyMMdd) + a four-digit
// serial following the last number of today in that table, whatever its
// four letters. False (number unchanged) when the query fails, the last
// serial is not a number, or the day's serial would pass 9999.
bool NewBillNumber(const QString &code, const QString &table, QString &number);

// Next master code with the prefix, following the most recently added code
// with that prefix (not the highest one), zero-padded to six characters in
// all. False (code unchanged) when the query fails or that code's tail is
// not a number.
bool NewMasterCode(const QString &table, const QString &column, const QString &prefix, QString &code);

// The codes NewMasterCode would give records added one after another in one
// transaction, each following the one made before it: the newest code is
// read once, at the first code, and the rest are counted on from it. Nothing
// else may add codes with the prefix meanwhile.
class MasterCodeSequence
{
public:
    MasterCodeSequence(const QString &table, const QString &column, const QString &prefix);
    // False (code unchanged) as NewMasterCode; every later call then fails too.
    bool next(QString &code);

private:
    QString m_table, m_column, m_prefix;
    QString m_last; // the newest code so far; empty when none has the prefix
    enum class State { Unread, Counting, Failed } m_state = State::Unread;
};

// Keystroke filter of numeric edit boxes. kind 1 anything, 2 signed integer,
// 3 signed decimal, 4 unsigned decimal; caret is the selection start when
// text is selected. Returns the key, or QChar(0) when it is refused.
QChar FilterNumericKey(const QString &text, int caret, int selLength, int decimals, int kind, QChar key);

// "0" for the half-typed numbers a numeric edit may be left with ("", "-",
// ".", "-.", "0.0"); any other text unchanged.
QString NormalizeNumberText(const QString &text);

// The whole text, blanks around it aside, is a finite decimal number.
bool IsNumber(const QString &text);

// The text cut to at most n GBK bytes; a two-byte character that would be
// split is dropped whole.
QString TruncateText(const QString &text, int n);
