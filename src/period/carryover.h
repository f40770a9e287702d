#pragma once
#include <QDate>
#include <QString>

#include <functional>

// Account-set carry-over: the current set is copied into a new set whose
// opening stock and balances are the current closing figures and whose
// business data are gone; the new set is registered as not started and the
// current one is marked carried over (queries only). Ends the program.

// The proposals of the dialog: code or name + "New" + yyyymm.
QString proposedCarryOverCode(const QString &accountSetNum, const QDate &today);
QString proposedCarryOverName(const QString &accountSetName, const QDate &today);

// Which input a refusal points at.
enum class CarryOverField { None, NewNum, Newname };

enum class CarryOverResult {
    Refused, // a check refused with its message, or a figure the books
             // hold or an opening they would give (open items adding up)
             // out of range was named; nothing changed
    Stopped, // the question declined, or a child window stayed open
    Failed,  // a refusal after the question (re-costing, the file missing or
             // not copied); the current set is as it was and still open
};

// Checks 1 to 6 of 帐套结转, in order; the first that fails shows its text
// and says which field to focus. A lookup that cannot be read refuses.
bool checkCarryOverInput(const QString &code, const QString &name, CarryOverField *focus = nullptr);

// True when the folder data/<code> exists and a Dbset.dbpath points into
// it: such a folder is never replaced. *failed when Dbset cannot be read.
bool carryOverFolderListed(const QString &code, bool *failed = nullptr);

// A carry-over killed half-way leaves data/<code>/ with a full copy of the
// books (password hashes too) that no Dbset row names. Removes every such
// folder whose carry-over process is gone, and the marks of finished ones;
// a folder a Dbset.dbpath points into stays. Run at start and whenever a
// set is opened; does nothing when Dbset cannot be read.
void RemoveCarryOverLeftovers();

// Closes every child window through its own close; false when one stays open.
using CarryOverCloseWindows = std::function<bool()>;

// 帐套结转 clicked: checks 1 to 7, the child windows closed, the costs
// brought up to date and the openings read, the current file copied into
// data/<code>/, the copy prepared and compacted, then the new Dbset row,
// the current row's "已结转" and the current Sysover written in one
// transaction over both files. Success and any failure after the copy ends
// the program (ExitProgram); a failure leaves Dbset and the current set as
// they were and no new folder or template copy behind. Returns only when
// nothing was carried over and the program goes on.
CarryOverResult RunAccountSetCarryOver(const QString &code, const QString &name,
                                       const CarryOverCloseWindows &closeWindows, CarryOverField *focus = nullptr);
