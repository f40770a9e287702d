/*
 * Decides what a bill window may do and where it goes next. A table gives each window routine its
 * bill state, two control masks, three flags and a status label. The Check* functions refuse an
 * add, edit, delete or save with a message, then defer to the user's right for the window caption.
 * BillMonthClosed reads a bill's SetAcc flag. StepBill picks the previous or next bill from an
 * ordered number list, and ShowStepMessage explains a step that could not move.
 */
#include "tradebills/billframe.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "tradebills/billreads.h"

#include <QHash>

namespace {

const QString BrowseLabel = QStringLiteral("[浏览]");

// SetSavedState is copied from SetBrowseState when the table is built, so the two entries stay
// identical. A later change to the browse entry must be made before that copy to reach the saved
// entry.
QHash<BillRoutine, BillStateEffect> makeEffects()
{
    QHash<BillRoutine, BillStateEffect> e;
    e[BillRoutine::FormShow] = {BillNew, CtlSave | CtlCancel, CtlAdd | CtlEdit | CtlDelete | CtlPrint, false, false,
                                false, QStringLiteral("[新增]")};
    e[BillRoutine::ResetBill] = {BillBrowse, CtlAdd | CtlEdit | CtlDelete | CtlPrint, CtlSave | CtlCancel | CtlPanels,
                                 true, true, false, BrowseLabel};
    e[BillRoutine::SetReadOnlyState] = {BillBrowse, CtlPrint,
                                        CtlAdd | CtlSave | CtlEdit | CtlDelete | CtlCancel | CtlRefPrice | CtlAutoPay
                                            | CtlPanels,
                                        false, true, false, BrowseLabel};
    e[BillRoutine::SetBrowseState] = {BillBrowse, CtlAdd | CtlEdit | CtlDelete | CtlPrint | CtlPrev | CtlNext | CtlChoice,
                                      CtlSave | CtlCancel | CtlPanels, false, true, false, BrowseLabel};
    e[BillRoutine::SetSavedState] = e[BillRoutine::SetBrowseState];
    e[BillRoutine::SetEditState] = {BillEdit, CtlSave | CtlCancel | CtlPanels, CtlAdd | CtlEdit | CtlDelete | CtlPrint,
                                    false, false, true, QStringLiteral("[编辑]")};
    e[BillRoutine::ClearAfterDelete] = {BillBrowse, CtlAdd | CtlPrint | CtlChoice,
                                        CtlSave | CtlEdit | CtlCancel | CtlDelete | CtlPanels, true, true, false,
                                        BrowseLabel};
    e[BillRoutine::RestoreBrowseState] = {BillBrowse, CtlAdd | CtlEdit | CtlDelete | CtlPrint,
                                          CtlSave | CtlCancel | CtlPanels, false, true, false, BrowseLabel};
    return e;
}

// Shows the message and returns false, so a check can refuse in a single return statement.
bool refuse(const QString &text)
{
    ShowMsg(2, 1, text);
    return false;
}

// Whitespace alone counts as no bill, as does the placeholder number a cleared window shows.
bool noBillShown(const QString &numberText)
{
    const QString n = numberText.trimmed();
    return n.isEmpty() || n == AutoNumberText;
}

} // namespace

// The table is built once, on the first call. Only the routines that makeEffects assigns have an
// entry.
const BillStateEffect &billStateEffect(BillRoutine routine)
{
    static const QHash<BillRoutine, BillStateEffect> effects = makeEffects();
    return *effects.find(routine);
}

// Any state other than new or edit, including browse, gets the browse label.
QString billStateLabel(int state)
{
    switch (state) {
    case BillNew:
        return QStringLiteral("[新增]");
    case BillEdit:
        return QStringLiteral("[编辑]");
    default:
        return BrowseLabel;
    }
}

// The match is exact and case-sensitive.
bool isGoodsLineBill(const QString &billCode)
{
    static const QStringList codes = {
        QStringLiteral("CGTH"), QStringLiteral("CGRK"), QStringLiteral("CGDD"), QStringLiteral("CKDB"),
        QStringLiteral("QTRK"), QStringLiteral("QTCK"), QStringLiteral("CKPD"), QStringLiteral("SPTJ"),
        QStringLiteral("XSTH"), QStringLiteral("XSCK"), QStringLiteral("XSDD"),
    };
    return codes.contains(billCode);
}

bool CheckBillAdd(const BillCheckInput &in)
{
    if (in.carriedOver)
        return refuse(QStringLiteral("该账套已结转，不能添加数据!"));
    return CheckRight(in.caption, QStringLiteral("isAdd"));
}

// The order of refusals matters: a missing bill is reported before carry-over. An unread bill
// returns false with no message shown here. A closed month shows its own refusal, and the user's
// right is checked only after all of these pass.
bool CheckBillEdit(const BillCheckInput &in)
{
    if (noBillShown(in.numberText))
        return refuse(QStringLiteral("请选择单据,再执行修改操作！"));
    if (in.carriedOver)
        return refuse(QStringLiteral("该账套已结转，不能修改数据!"));
    if (in.shownBillUnread)
        return false;
    if (in.shownBillClosed)
        return showClosedMonthRefusal(false);
    return CheckRight(in.caption, QStringLiteral("isEdit"));
}

bool CheckBillDelete(const BillCheckInput &in)
{
    if (noBillShown(in.numberText))
        return refuse(QStringLiteral("请选择单据,再执行删除操作！"));
    if (in.carriedOver)
        return refuse(QStringLiteral("该账套已结转，不能删除数据!"));
    if (in.shownBillUnread)
        return false;
    if (in.shownBillClosed)
        return showClosedMonthRefusal(true);
    return CheckRight(in.caption, QStringLiteral("isDel"));
}

bool CheckBillSave(const BillCheckInput &in)
{
    if (in.carriedOver)
        return refuse(QStringLiteral("该账套已结转，不能添加数据!"));
    // The right of the state: answering 是 to a question must not save past it.
    if (!CheckRight(in.caption, in.state == BillEdit ? QStringLiteral("isEdit") : QStringLiteral("isAdd")))
        return false;
    // An invalid periodStart turns the period check off. Otherwise a bill dated in any month
    // before the current period is refused, and the message names both the period and the bill
    // date.
    if (in.periodStart.isValid() && in.billDate < in.periodStart) {
        ShowMsg(2, 1, QStringLiteral("当前业务月度期间：") + in.periodStart.toString(QStringLiteral("yyyy-MM")),
                QStringLiteral("单据日期：") + in.billDate.toString(QStringLiteral("yyyy-MM-dd"))
                    + QStringLiteral("\r\r单据日期早于当前业务期间，无法保存！"));
        return false;
    }
    return true;
}

// closed is true only when the row was found and its SetAcc flag is set. read lets the caller tell
// a missing bill from a database error.
BillMonthRead BillMonthClosed(const QString &headerTable, const QString &billnum)
{
    BillMonthRead r;
    SqlQuery q;
    // headerTable is a constant of the bill's description; the number is bound.
    r.read = readCheckRow(q, QStringLiteral("select SetAcc from %1 where Billnum=?").arg(headerTable), {billnum.trimmed()});
    r.closed = r.read == ReadResult::Found && q.flag(QStringLiteral("SetAcc"));
    return r;
}

// For numbers [A, B, C] with B shown, previous returns Show at row 0. Next from C returns AtLast
// at row 2.
BillStep StepBill(const QStringList &numbers, int state, const QString &shownNumber, int currentRow, bool previous)
{
    if (numbers.isEmpty())
        return {BillStep::NoBills, -1};
    const int last = int(numbers.size()) - 1;
    const QString n = shownNumber.trimmed();
    // A cleared window ("自动编号") steps from the newest bill, as a new one does.
    if (state == BillNew || noBillShown(n))
        return {BillStep::Show, last};
    int row = -1;
    for (int i = 0; i < numbers.size(); ++i) {
        // Numbers compare trimmed and case-insensitively, and the first match wins.
        if (numbers.at(i).trimmed().compare(n, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    }
    // When the shown number is not in the list, the step starts from currentRow, clamped. For
    // example, currentRow 7 with three bills starts from row 2.
    if (row < 0)
        row = qBound(0, currentRow, last);
    if (previous)
        return row == 0 ? BillStep{BillStep::AtFirst, 0} : BillStep{BillStep::Show, row - 1};
    return row == last ? BillStep{BillStep::AtLast, last} : BillStep{BillStep::Show, row + 1};
}

// A Show outcome displays nothing, because the step succeeded.
void ShowStepMessage(BillStep::Outcome outcome)
{
    switch (outcome) {
    case BillStep::NoBills:
        ShowInfo(QStringLiteral("当前单据体无单据！"));
        break;
    case BillStep::AtFirst:
        ShowInfo(QStringLiteral("当前单据为首单！"));
        break;
    case BillStep::AtLast:
        ShowInfo(QStringLiteral("当前单据为末单！"));
        break;
    case BillStep::Show:
        break;
    }
}
