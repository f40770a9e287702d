#pragma once
#include <QString>
#include <QVector>

#include <optional>

// Whether the stock suffices before goods leave a warehouse. SysSetup.fkc
// (negative stock allowed) turns a refusal into a question, except in the
// strict checks of the stock-take and transfer bills.

// Check kinds: 0 a new out movement N; 1 an edited out line, the stored O
// comes back first and N goes out; 3 an edited in line, N comes in and the
// stored O is taken back out. Any other kind passes.
struct StockShortfall
{
    double stockShown = 0;    // S, S + O or S + N
    double quantityShown = 0; // N, or O for kind 3
};
// nullopt when the stock S suffices.
std::optional<StockShortfall> rowStockShortfall(int kind, double stock, double newQuantity, double oldQuantity);

// One line of a bill as the checks see it.
struct StockCheckLine
{
    int rownum = 0;
    QString goods;
    QString warehouse;
    double quantity = 0;
};

enum class StockCheckMode {
    Ask,    // refuse, or ask when negative stock is allowed
    Strict, // always refuse
};

// The check every bill runs over its out lines before saving. Lines of one
// goods item and warehouse count together: each line is checked with the
// running total of that pair's quantities on the lines so far, for kind 1
// against the stock plus the stored bill's total of the pair (stored: the
// bill's lines as saved). The first line of a pair whose total exceeds the
// stock is named, with that total as 出库数量; a pair is reported once. True
// to go on (all pass, or every question was answered OK).
bool CheckBillLinesStock(int kind, const QVector<StockCheckLine> &lines, const QVector<StockCheckLine> &stored = {},
                         StockCheckMode mode = StockCheckMode::Ask);

// One line (kinds 0, 1, 3) with the pair's stock; the texts name the row
// number. True to go on, false refused (the caller stops its save).
bool CheckRowStock(int kind, int rownum, const QString &goods, const QString &warehouse, double newQuantity,
                   double oldQuantity = 0);
// The same comparisons, never asking: a shortfall is always refused.
bool CheckRowStockStrict(int kind, int rownum, const QString &goods, const QString &warehouse, double newQuantity,
                         double oldQuantity = 0);

// Before a saved in-bill is edited or deleted: the stored lines (from the
// bill's line view, with Goodsname and Ckname) must still be in stock, lines
// of one goods item and warehouse together. False stops the caller without
// a further message.
bool CheckBillStock(const QString &lineView, const QString &billnum);

// Figures in the texts: shortest general form, up to 15 significant digits.
QString stockFigureText(double x);
