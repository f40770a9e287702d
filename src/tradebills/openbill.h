#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Opening the window of a bill from its number, for reports, reminders and
// the fund bills' source pickers. Each bill window registers its opener for
// its code; OpenBillByNumber calls it with mode 0 (the bill in browse state).

using BillOpener = std::function<void(const QString &owner, const QString &number, int mode)>;

// The twenty bill codes that open a window, in the order of the menu.
const QStringList &openableBillCodes();

// An empty opener removes the code's opener. A code outside the list is ignored.
void registerBillOpener(const QString &code, BillOpener opener);

// The opener of the number's first four characters, compared exactly (upper
// case); lower-case, short, empty or unknown numbers, and codes whose window
// is not built, open nothing and say nothing. True when an opener ran.
bool OpenBillByNumber(const QString &owner, const QString &number);
