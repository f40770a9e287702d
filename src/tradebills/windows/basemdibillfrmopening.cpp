// Opening a bill, stepping through the saved ones, and the checks behind the
// tool bar's buttons.

#include "tradebills/windows/basemdibillfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/windows/gridlayout.h"
#include "shell/windows/help.h"
#include "tradebills/windows/bill_findfrm.h"
#include "tradebills/windows/oth_printfrm.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Opens bills, steps through the saved ones and runs the checks behind the tool bar's buttons.
// Adofindbill holds the numbers of this kind's saved bills and AdofindbillRow the position shown:
// reloadNavigation rebuilds both, step moves the position through StepBill, and showNavigationRow
// shows the bill at it. A number whose first four characters match the kind's code opens that bill
// through showBill, which here shows nothing and returns false; any other number starts a new bill
// filled from that source. Each button check gathers the header into a BillCheckInput and leaves
// the decision to the matching CheckBill function. Here the position lands on the last number, or
// on the last one equal to the given number, trimmed and ignoring case: for A, B, C and "b ", it
// is 1.
void TBasemdibillfrm::reloadNavigation(const QString &number)
{
    Adofindbill = loadBillNumbers(m_kind);
    AdofindbillRow = int(Adofindbill.size()) - 1;
    if (!number.isEmpty()) {
        for (int i = 0; i < Adofindbill.size(); ++i) {
            if (Adofindbill.at(i).trimmed().compare(number.trimmed(), Qt::CaseInsensitive) == 0)
                AdofindbillRow = i;
        }
    }
}

void TBasemdibillfrm::openBill(const QString &number, int mode)
{
    // The list is read again before anything is shown; without a number the position is on the
    // last bill.
    reloadNavigation();
    const QString n = number.trimmed();
    // Only a number that begins with this kind's four-character code names a bill of this kind;
    // the comparison ignores case.
    if (!n.isEmpty() && n.left(4).compare(m_kind.code, Qt::CaseInsensitive) == 0) {
        // When the bill can't be shown, no state is set and nothing is marked as shown.
        if (showBill(n)) {
            // A read-only opening leaves the position on the last bill; a normal one moves it onto
            // this bill, so previous and next step from here.
            if (mode == OpenReadOnly) {
                SetReadOnlyState();
            } else {
                SetBrowseState();
                reloadNavigation(n);
            }
            markShownBill();
        }
    } else {
        // Any other number, or none, starts a new bill: the grid gets the line view's fields with
        // no rows, and the number edit shows the automatic-number text.
        openEmptyLines();
        Billnum->setText(AutoNumberText);
        // Whatever the bill's own constructor filled in, the new bill starts unchanged.
        markUnchanged();
        // A non-empty number of another kind is the source the new bill is filled from, after the
        // bill is marked unchanged.
        if (!n.isEmpty())
            startFromSource(n);
    }
    // Without the add right, a window left in an editing state is cancelled, so that only browsing
    // remains.
    if (GetRight(caption(), QStringLiteral("isAdd")) == 0 && EditState != BillBrowse)
        BqxClick();
    arrangeFocusOrder();
    if (QWidget *start = newBillFocus())
        start->setFocus(Qt::OtherFocusReason);
}

void TBasemdibillfrm::reopenBill(const QString &number, int mode)
{
    // Unsaved edits are asked about only when a number is requested: answer 1 saves and stops when
    // saving fails or leaves changes, 2 discards them, and any other answer keeps the window as it
    // is.
    if (!number.trimmed().isEmpty() && EditState != BillBrowse && hasUnsavedChanges()) {
        const int answer = ShowMsg(1, 3, QStringLiteral("单据已修改，是否保存数据？"));
        if (answer == 1) {
            if (!BsaveClick() || Modified)
                return;
        } else if (answer == 2) {
            ResetBill();
        } else {
            return;
        }
    }
    bringMdiChildToFront(this);
    const QString n = number.trimmed();
    if (n.isEmpty())
        return;
    if (n.left(4).compare(m_kind.code, Qt::CaseInsensitive) == 0) {
        // A requested bill shows also in a carried-over set and without the add right.
        openBill(n, mode);
        return;
    }
    // A number of another kind starts a new bill from it, but only once the add check passes.
    if (BaddClick())
        startFromSource(n);
}

bool CheckBillRunRight(const QString &caption) { return CheckRight(caption, QStringLiteral("isRun")); }

bool TBasemdibillfrm::showBill(const QString &) { return false; }

// The 1=0 condition returns no rows but all the fields; without a line view, or when the query
// fails, the grid is only emptied and the lines still count as open.
void TBasemdibillfrm::openEmptyLines()
{
    // The line view with no row gives the grid its fields.
    if (!m_kind.lineView.isEmpty() && openLines(QStringLiteral("select * from %1 where 1=0").arg(m_kind.lineView), {}))
        return;
    DBGridEh1->gridModel()->clearRows();
    linesOpen = true;
}

// Every row is copied into the grid by field position, so the grid's fields follow the query's
// order; a failed query leaves the grid and linesOpen as they were, and linesOpened runs only
// after the rows are in.
bool TBasemdibillfrm::openLines(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, params))
        return false;
    QStringList fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields << q.fieldName(i);
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVector<QVariant> row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.valueAt(r, i);
        rows << row;
    }
    DBGridEh1->setRows(fields, rows);
    linesOpen = true;
    linesOpened();
    return true;
}

// A position outside the list, or a bill that can't be shown, leaves the window as it is.
void TBasemdibillfrm::showNavigationRow()
{
    if (AdofindbillRow >= 0 && AdofindbillRow < Adofindbill.size() && showBill(Adofindbill.at(AdofindbillRow)))
        markShownBill();
}

// ---------------------------------------------------------------------------
// checks and buttons

BillCheckInput TBasemdibillfrm::checkInput() const
{
    BillCheckInput in;
    in.caption = caption();
    in.numberText = Billnum->text();
    in.state = EditState;
    in.carriedOver = SettingFlag(QStringLiteral("Sysover"));
    in.billDate = Billdate->date();
    in.periodStart = SettingDate(QStringLiteral("NowDate"));
    return in;
}

BillMonthRead TBasemdibillfrm::shownBillClosed() const
{
    return BillMonthClosed(m_kind.headerTable, Billnum->text());
}

// The first empty lines and markUnchanged let FormShow run on a clean bill; the lines are opened
// and marked unchanged again after it, so the defaults FormShow fills don't count as edits.
bool TBasemdibillfrm::BaddClick()
{
    if (!CheckBillAdd(checkInput()))
        return false;
    jzimg->hide();
    applyRoutine(BillRoutine::FormShow);
    clearBill();
    openEmptyLines();
    setGridEditable(true);
    setControls(CtlPanels, 0);
    markUnchanged();
    // A new bill starts with the default warehouse and account again.
    FormShow();
    setControls(CtlPanels | CtlSave | CtlCancel, CtlAdd | CtlEdit | CtlDelete);
    openEmptyLines();
    setGridEditable(true);
    markUnchanged();
    return true;
}

bool TBasemdibillfrm::BeditClick()
{
    // Editing also depends on the shown bill's month: a closed month, or a month that couldn't be
    // read, reaches CheckBillEdit as its own flag.
    BillCheckInput in = checkInput();
    const BillMonthRead month = shownBillClosed();
    in.shownBillClosed = month.closed;
    in.shownBillUnread = month.read == ReadResult::Failed;
    return CheckBillEdit(in);
}

bool TBasemdibillfrm::BdelClick()
{
    BillCheckInput in = checkInput();
    const BillMonthRead month = shownBillClosed();
    in.shownBillClosed = month.closed;
    in.shownBillUnread = month.read == ReadResult::Failed;
    if (!CheckBillDelete(in))
        return false;
    // The log action is set only after every delete check has passed.
    PendingLogAction = QStringLiteral("删除");
    return true;
}

bool TBasemdibillfrm::BsaveClick()
{
    if (!typedFiguresStand())
        return false;
    if (!CheckBillSave(checkInput()))
        return false;
    // Typed party names are resolved only after both checks pass, so a refused save leaves them as
    // they were typed.
    resolveTypedParties();
    return true;
}

bool TBasemdibillfrm::BqxClick()
{
    CancelEdit();
    return true;
}

bool TBasemdibillfrm::BfindClick()
{
    if (!CheckRight(caption(), QStringLiteral("isFind")))
        return false;
    // Editing ends first: changes go through AskSaveChanges, and a bill without changes is reset.
    if (EditState != BillBrowse) {
        if (hasUnsavedChanges()) {
            if (!AskSaveChanges())
                return false;
        } else {
            ResetBill();
        }
    }
    cb1->setEnabled(true);
    QString number;
    SelectBill(m_kind.caption, m_kind.headerView, m_kind.lookupBase, m_kind.lookupPartyPanels, m_kind.lookupUseBase,
               m_kind.lookupWarehouse, number);
    // An empty pick, or a bill that can't be shown, returns false without moving to the browse
    // state.
    if (number.trimmed().isEmpty() || !showBill(number.trimmed()))
        return false;
    SetBrowseState();
    reloadNavigation(number.trimmed());
    setControls(CtlPrev | CtlNext | CtlPrint | CtlEdit | CtlDelete, 0);
    markShownBill();
    return true;
}

bool TBasemdibillfrm::step(bool previous)
{
    // The state and the shown number are read before any reset, because StepBill steps from where
    // the window was.
    const int state = EditState;
    const QString shown = Billnum->text().trimmed();
    if (state != BillBrowse) {
        if (hasUnsavedChanges() && !AskSaveChanges())
            return false;
        if (!Modified)
            ResetBill();
    }
    Modified = false;
    Bprint->setEnabled(true);
    cb1->setEnabled(true);
    const BillStep s = StepBill(Adofindbill, state, shown, AdofindbillRow, previous);
    ShowStepMessage(s.outcome);
    // With no saved bills, edit and delete are disabled; any other outcome but Show keeps the new
    // position but shows nothing.
    if (s.outcome == BillStep::NoBills) {
        Bedit->setEnabled(false);
        Bdel->setEnabled(false);
        return false;
    }
    AdofindbillRow = s.row;
    if (s.outcome != BillStep::Show)
        return false;
    Bedit->setEnabled(true);
    Bdel->setEnabled(true);
    showNavigationRow();
    return true;
}

bool TBasemdibillfrm::BtupClick() { return step(true); }
bool TBasemdibillfrm::BtdownClick() { return step(false); }

bool TBasemdibillfrm::BtalClick()
{
    if (!CheckRight(caption(), QStringLiteral("isTabRow")))
        return false;
    // A kind with layouts of its own needs only the right check.
    if (m_kind.ownLayouts)
        return true;
    // The dialog lists the columns as they are on screen.
    if (LayoutChanged && SaveGridLayout(caption(), DBGridEh1))
        LayoutChanged = false;
    CreateDefaultGridLayout(caption(), DBGridEh1);
    // Only formats and layout are applied again: the shown bill keeps its state and values.
    if (EditGridColumns(caption(), DBGridEh1, 1) == 1) {
        applyFormats();
        LoadGridLayout(caption(), DBGridEh1);
        LayoutChanged = false;
        gridLayoutLoaded();
    }
    return true;
}

bool TBasemdibillfrm::BprintClick()
{
    if (!CheckRight(caption(), QStringLiteral("isPrint")))
        return false;
    ShowPrintFormats(caption(), Billnum->text().trimmed());
    return true;
}

// Reference prices are refused to the operator group only while the UserNoCkz setting is on.
bool TBasemdibillfrm::btreClick()
{
    if (SettingFlag(QStringLiteral("UserNoCkz")) && loginContext().CurrentUserGroup == QStringLiteral("操作员")) {
        ShowMsg(2, 1, QStringLiteral("您无权查看参考价格,请询问系统管理员！"));
        return false;
    }
    return true;
}

void TBasemdibillfrm::bthelpClick() { OpenHelpTopic(HelpTopic::forCaption(caption())); }

// The handler's and department's codes go to YgNum and BmNum, their names to the edits.
void TBasemdibillfrm::showStoredHeader(const SqlQuery &h)
{
    Billnum->setText(h.text(QStringLiteral("billnum")));
    showStoredDate(Billdate, h.text(QStringLiteral("billdate")));
    YgNum = h.text(QStringLiteral("ygnum"));
    yg->setText(h.text(QStringLiteral("ygname")));
    BmNum = h.text(QStringLiteral("bmnum"));
    bm->setText(h.text(QStringLiteral("bmname")));
    czy->setText(h.text(QStringLiteral("czy")));
    pjnum->setText(h.text(QStringLiteral("pjnum")));
    zy->setText(h.text(QStringLiteral("zy")));
}
