#pragma once
#include <QDate>
#include <QString>

#include <functional>

// Start of use: the opening stock and balances become the live stock, the
// first carried stock and the current balances, the first business month is
// fixed and the set is marked started. The program then compacts the file
// and ends, so that the user logs in again.

// The month a start in `month` begins: its first day.
QDate startMonthOf(const QDate &month);

// The month check against the set's creation date (SysSetup.SetDate as
// stored): a start before the creation month is refused; an empty or
// unreadable creation date sets no bound.
bool startMonthAllowed(const QDate &month, const QString &setDate);

// The first goods item/warehouse pair with more than one opening row, as
// "goods code/warehouse code"; empty when every pair has one row, or when
// the lookup failed (then *failed is set).
QString duplicateOpeningPair(bool *failed = nullptr);

// Closes every child window through its own close; false when one stays open.
using StartCloseWindows = std::function<bool()>;
// Progress of the start in percent; a negative value hides it.
using StartProgress = std::function<void(int percent)>;

enum class StartOfUseResult {
    Refused, // started already, month before the creation month, duplicate opening pair,
             // an opening the books cannot carry (named); nothing written
    Stopped, // the question declined, or a child window stayed open
    Failed,  // the write failed and was rolled back; the message was shown
};

// True when the current set is started (the settings row is read again).
bool accountSetStarted();
// Shows the refusal of a started set.
void refuseStartedSet();

// 启用账套 clicked: the checks, the question, the child windows closed, then
// stock, carried stock, balances, settings and the log row in one
// transaction. After the commit nothing turns back: Dbset's state, the
// compaction (its failure leaves the file as it was), the end message and
// ExitProgram(0). Returns only when the set was not started.
StartOfUseResult RunStartOfUse(const QDate &month, const StartCloseWindows &closeWindows,
                               const StartProgress &progress = {});
