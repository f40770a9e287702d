#pragma once
#include "stockfundbills/stockbills.h"

#include <QChar>
#include <QString>
#include <QVector>

// The stock-take's own rules over its lines: what leaving the counted
// quantity and price does, which keys the counted price takes, and the walk
// of the lines before a save. All without a database or a window.

// Leaving the counted quantity: the difference is taken again, a surplus
// waits for its counted price (0), a shortage is valued at the book price.
// Only a counted quantity that changed since the difference was taken is
// recomputed, so passing through the cell keeps a typed price.
void stockTakeQuantityLeft(StockBillLine &line);
// Leaving the counted price: a surplus (or no difference) is valued at it.
void stockTakePriceLeft(StockBillLine &line);

// A key typed into the counted price: "e" never; no key while the line has
// no surplus, a shortage saying why.
enum class StockTakePriceKey { Accept, Refuse, RefuseShortage };
StockTakePriceKey stockTakePriceKey(const StockBillLine &line, QChar key);
inline const QString StockTakeShortagePriceText = QStringLiteral("盘亏时商品盘点单价取库存价格，不能修改！");

// The counted price a line cannot hold, in words; empty when it stands. A
// shortage is valued at the book price (which may be below 0): any other
// counted price there has the keys' StockTakeShortagePriceText. Elsewhere a
// price below 0 is no price the keys type: the trade lines' words for it
// ("单价不能小于0").
QString stockTakePriceRefusal(const StockBillLine &line);

// One step of the save walk. The walk looks at the lines in grid order with
// the line number n from 1; a line without difference is offered for
// removal and the walk goes on under the same n.
struct StockTakeWalk
{
    enum Outcome {
        Done,      // every line looked at: kept holds the lines to save
        Refused,   // a line cannot be saved: show the prompt, the save ends
        Ask,       // the question about a line without difference: ask, then walk again with the answer
        Cancelled, // a question was answered with 取消: the save ends
    } outcome = Done;
    QVector<int> kept;    // indexes into the lines kept, of those walked so far
    QVector<int> removed; // indexes of the lines the answers removed
    int line = -1;     // index of the line refused or asked about
    // The prompt of Refused or Ask: ShowMsg(icon, buttons, text, text2), or ShowInfo(text) when info.
    bool info = false;
    int icon = 0, buttons = 0;
    QString text, text2;
};
// answers: the answers given so far to the questions, in order (1 removes
// the line, anything else cancels).
StockTakeWalk walkStockTakeLines(const QVector<StockBillLine> &lines, const QVector<int> &answers);

// The walk with its prompts shown and questions asked through the prompter.
// kept: the indexes of the lines left (in order), without those the user
// agreed to remove, whatever the outcome. True when the save goes on; false
// when it ends (refused, already shown, or cancelled).
bool RunStockTakeWalk(const QVector<StockBillLine> &lines, QVector<int> &kept);
