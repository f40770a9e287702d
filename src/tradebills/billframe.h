#pragma once
#include "shell/dataaccess.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of every bill window without the window: its three states, what
// each state routine enables and disables, the checks before add, edit,
// delete and save, and stepping through the saved bills.

enum BillEditState { BillNew = 1, BillEdit = 2, BillBrowse = 3 };

// The modes of a bill opener.
enum BillOpenMode { OpenBrowse = 0, OpenNew = 1, OpenReadOnly = 2 };

// The text a bill number edit shows until the bill is saved.
inline const QString AutoNumberText = QStringLiteral("自动编号");

// Controls whose enabled state the routines set.
enum BillControl : unsigned {
    CtlAdd = 1u << 0,    // Badd
    CtlSave = 1u << 1,   // Bsave
    CtlEdit = 1u << 2,   // Bedit
    CtlCancel = 1u << 3, // Bqx
    CtlDelete = 1u << 4, // Bdel
    CtlPrint = 1u << 5,  // Bprint
    CtlPrev = 1u << 6,   // Btup
    CtlNext = 1u << 7,   // Btdown
    CtlChoice = 1u << 8, // cb1
    CtlRefPrice = 1u << 9, // btre
    CtlAutoPay = 1u << 10, // btsk
    CtlPanels = 1u << 11,  // header and footer panels
};

enum class BillRoutine {
    FormShow,
    ResetBill,
    SetReadOnlyState,
    SetBrowseState,
    SetSavedState,
    SetEditState,
    ClearAfterDelete,
    RestoreBrowseState,
};

// What a routine does to the window; controls in neither set keep their state.
struct BillStateEffect
{
    int state = BillBrowse;
    unsigned enable = 0;
    unsigned disable = 0;
    bool clear = false;        // every edit emptied, lines closed, "自动编号", choice list to item 0
    bool lockGrid = false;     // read-only, no pop-up menu, no goods button
    bool editableGrid = false; // the grid editable with its pop-up menu, goods button an ellipsis
    QString label;             // the state label's text
};

const BillStateEffect &billStateEffect(BillRoutine routine);

// "[新增]", "[编辑]" or "[浏览]".
QString billStateLabel(int state);

// The eleven bill codes whose lines are goods lines.
bool isGoodsLineBill(const QString &billCode);

// What the checks read of the window and the account set.
struct BillCheckInput
{
    QString caption;      // the rights module
    QString numberText;   // the bill number edit's text
    int state = BillNew;  // for the save right
    bool carriedOver = false; // SysSetup.Sysover
    bool shownBillClosed = false; // SetAcc of the shown bill
    bool shownBillUnread = false; // its SetAcc could not be read (the failure is shown)
    QDate billDate;
    QDate periodStart;    // SysSetup.NowDate
};

// Each shows the refusal itself (or CheckRight's) and returns false.
bool CheckBillAdd(const BillCheckInput &in);
bool CheckBillEdit(const BillCheckInput &in);
bool CheckBillDelete(const BillCheckInput &in);
// The frame's part of a save: carried-over set, right of the state (add for
// a new bill, edit for an edited one), date before the business period.
bool CheckBillSave(const BillCheckInput &in);

// SetAcc of a saved bill read by its number from its header table (a
// constant of the bill's description): closed is false when there is no
// such bill; a failed read is shown.
struct BillMonthRead
{
    ReadResult read = ReadResult::NotFound;
    bool closed = false;
};
BillMonthRead BillMonthClosed(const QString &headerTable, const QString &billnum);

// Stepping through the navigation list (bill numbers in order).
struct BillStep
{
    enum Outcome { Show, NoBills, AtFirst, AtLast } outcome = Show;
    int row = -1; // the list's current row afterwards
};
// state and shownNumber as they were before leaving the bill; currentRow is
// the list's current row, from which a number that is not in the list moves.
BillStep StepBill(const QStringList &numbers, int state, const QString &shownNumber, int currentRow, bool previous);
// Shows the outcome's message ("当前单据体无单据！", "当前单据为首单！", "当前单据为末单！").
void ShowStepMessage(BillStep::Outcome outcome);
