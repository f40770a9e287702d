// The bill's states (new, edit, browse, read-only) and the routines that move
// between them, what counts as unsaved, and the typed figures a save needs.

#include "tradebills/windows/basemdibillfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"
#include "tradebills/windows/tradebillparts.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

QString TBasemdibillfrm::amountEditCaption(QLineEdit *edit) const
{
    const QLabel *label = labelOf(edit);
    return label ? label->text() : QString();
}

QString TBasemdibillfrm::amountEditRefusal(QLineEdit *edit) const { return figureRangeMessage(amountEditCaption(edit)); }

bool TBasemdibillfrm::amountEditRefused(QLineEdit *edit)
{
    // Text that is no figure goes back to what the field held.
    if (EditState != BillBrowse && refuseNonFigureEdit(edit, amountEditCaption(edit)))
        return true;
    edit->setText(NormalizeNumberText(edit->text()));
    // A figure the books cannot hold goes no further than its field.
    if (EditState != BillBrowse && !isFigureText(edit->text())) {
        noteRefusal(edit);
        ShowMsg(2, 1, amountEditRefusal(edit));
        edit->setText(QStringLiteral("0"));
        edit->setFocus();
        return true;
    }
    return false;
}

void TBasemdibillfrm::addHeaderFigure(QLineEdit *edit, std::function<bool()> leave, const QString &caption)
{
    m_headerFigures.append({edit, std::move(leave), caption});
}

bool TBasemdibillfrm::typedFiguresStand()
{
    // Refused as the press that reached the save left the field or cell.
    if (QWidget *refused = takeRefusal(this)) {
        caretToRefused(refused);
        return false;
    }
    for (const HeaderFigure &h : m_headerFigures) {
        if (h.edit->isHidden())
            continue;
        // The tool buttons take no focus: the field the caret is in has not
        // been left yet, and is left here as a click elsewhere would leave it.
        const QString caption = h.caption.isEmpty() ? amountEditCaption(h.edit) : h.caption;
        if (focusWidget() == h.edit ? !h.leave() : refuseNonFigureEdit(h.edit, caption))
            return false;
    }
    return m_figureCells->editorHoldsFigure();
}

void TBasemdibillfrm::setControls(unsigned enable, unsigned disable)
{
    const QList<QPair<unsigned, QWidget *>> controls = {
        {CtlAdd, Badd},   {CtlSave, Bsave}, {CtlEdit, Bedit},      {CtlCancel, Bqx},  {CtlDelete, Bdel},
        {CtlPrint, Bprint}, {CtlPrev, Btup}, {CtlNext, Btdown},    {CtlChoice, cb1},  {CtlRefPrice, btre},
        {CtlAutoPay, btsk}, {CtlPanels, Panel2}, {CtlPanels, Panel3},
    };
    for (const auto &[bit, widget] : controls) {
        if (enable & bit)
            widget->setEnabled(true);
        if (disable & bit)
            widget->setEnabled(false);
    }
}

void TBasemdibillfrm::applyRoutine(BillRoutine routine)
{
    const BillStateEffect &e = billStateEffect(routine);
    EditState = e.state;
    setControls(e.enable, e.disable);
    zt->setText(e.label);
    if (e.clear)
        clearBill();
    if (e.lockGrid)
        setGridEditable(false);
    if (e.editableGrid)
        setGridEditable(true);
    markUnchanged();
}

void TBasemdibillfrm::markUnchanged()
{
    Modified = false;
    // What the window itself put into its edits is nobody's typing.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setModified(false);
}

bool TBasemdibillfrm::typedEditPending() const
{
    for (const QLineEdit *e : findChildren<QLineEdit *>()) {
        // A date edit's own text: its date counts through dateChanged; a
        // dialog's edits are not the bill's.
        if (e->isModified() && !e->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(e->parentWidget())
            && e->window() == window())
            return true;
    }
    return false;
}

bool TBasemdibillfrm::hasUnsavedChanges() const
{
    // The tool buttons take no focus: a value typed and not yet left is a change too.
    return Modified || (EditState != BillBrowse && typedEditPending());
}

void TBasemdibillfrm::setGridEditable(bool editable)
{
    DBGridEh1->setGridReadOnly(!editable);
    const int c = DBGridEh1->columnOf(QStringLiteral("goodsnum"));
    if (c >= 0 && m_kind.goodsLines) {
        DBGridEh1->column(c).ellipsis = editable;
        DBGridEh1->viewport()->update();
    }
}

void TBasemdibillfrm::clearBill()
{
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (e != czy)
            e->clear();
    }
    KhNum.clear();
    GysNum.clear();
    BankNum.clear();
    YgNum.clear();
    BmNum.clear();
    CkNum.clear();
    DBGridEh1->gridModel()->clearRows();
    linesOpen = false;
    Billnum->setText(AutoNumberText);
    if (cb1->count() > 0)
        cb1->setCurrentIndex(0);
    jzimg->hide();
    typing = LineTyping{};
    LineGoodsNum.clear();
    LineGoodsName.clear();
}

void TBasemdibillfrm::ResetBill() { applyRoutine(BillRoutine::ResetBill); }
void TBasemdibillfrm::SetReadOnlyState() { applyRoutine(BillRoutine::SetReadOnlyState); }
void TBasemdibillfrm::SetBrowseState() { applyRoutine(BillRoutine::SetBrowseState); }
void TBasemdibillfrm::RestoreBrowseState() { applyRoutine(BillRoutine::RestoreBrowseState); }
void TBasemdibillfrm::ClearAfterDelete()
{
    applyRoutine(BillRoutine::ClearAfterDelete);
    // After a delete the list stands on its last bill again.
    reloadNavigation();
}

void TBasemdibillfrm::markShownBill()
{
    // A bill of a closed month carries the stamp; a carried-over set is an archive.
    jzimg->setVisible(shownBillClosed().closed);
    if (SettingFlag(QStringLiteral("Sysover")))
        setControls(0, CtlAdd | CtlEdit | CtlDelete);
}

void TBasemdibillfrm::SetSavedState()
{
    applyRoutine(BillRoutine::SetSavedState);
    reloadNavigation(Billnum->text());
    if (SettingFlag(QStringLiteral("SaveFalsh")))
        BaddClick();
}

void TBasemdibillfrm::SetEditState()
{
    applyRoutine(BillRoutine::SetEditState);
    if (linesOpen && DBGridEh1->isVisible()) {
        if (DBGridEh1->rowCount() > 0)
            DBGridEh1->setCurrentRowIndex(0);
        DBGridEh1->setFocus();
    } else if (gys->isVisible() && gys->isEnabled()) {
        gys->setFocus();
    } else if (kh->isVisible() && kh->isEnabled()) {
        kh->setFocus();
    }
}

bool TBasemdibillfrm::AskSaveChanges()
{
    SaveAnswer = ShowMsg(1, 3, QStringLiteral("单据已修改，是否保存数据？"));
    if (SaveAnswer == 1) {
        BsaveClick();
        return false;
    }
    if (SaveAnswer == 2) {
        ResetBill();
        return true;
    }
    return false;
}

void TBasemdibillfrm::CancelEdit()
{
    if (!hasUnsavedChanges()) {
        if (EditState == BillNew)
            ClearAfterDelete();
        else if (EditState == BillEdit)
            RestoreBrowseState();
        return;
    }
    const int answer = ShowMsg(1, 3, QStringLiteral("数据已修改，是否保存数据？"));
    if (answer == 1)
        BsaveClick();
    else if (answer == 2)
        ClearAfterDelete();
}
