/*
 * Adds departments or edits one, saving through AddDepartment or UpdateDepartment and then moving
 * the caller's query to the written row. setMode must run before exec: it picks add or edit and,
 * for edit, loads the row, remembers its code and may lock the code edit. Leaving the code edit
 * checks the code at once, and a save checks again. A failed save puts the focus on the field the
 * save names.
 */
#include "masterdata/windows/fz_bm_add.h"

#include "masterdata/staff.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString caption = QStringLiteral("部门");
} // namespace

TFz_bm_add::TFz_bm_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_bm_add"));
    setWindowTitle(caption);

    auto *group = new QGroupBox(QStringLiteral("基本资料"), this);
    bmnum = namedLineEdit(group, "bmnum");
    bmname = namedLineEdit(group, "bmname");
    rem = namedLineEdit(group, "rem");
    addFieldRows(new QGridLayout(group), group,
                 {{QStringLiteral("部门编码*："), bmnum},
                  {QStringLiteral("部门名称*："), bmname},
                  {QStringLiteral("备    注 ："), rem}});

    QHBoxLayout *buttons = addDialogButtons(this, "chk1", chk1, Btadd, Btclose);
    stackDialog(this, {20, 16, 20, 14}, 14, {group, buttons}, {370, 210});

    connect(Btadd, &QPushButton::clicked, this, &TFz_bm_add::BtaddClick);
}

void TFz_bm_add::setMode(const QString &mode)
{
    Mode = mode;
    if (showDialogMode(this, caption, Mode == QLatin1String("add"), Btadd, chk1)) {
        bmnum->setFocus();
        return;
    }
    // With no query, or a query before its first or after its last row, edit mode shows empty
    // edits and m_autoid stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    bmnum->setText(TargetDataSet->text(QStringLiteral("bmnum")));
    bmname->setText(TargetDataSet->text(QStringLiteral("bmname")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
    // Kept so that an unchanged code is not checked on leaving the edit, and passed to
    // UpdateDepartment with the new input.
    EditOriginalCode = bmnum->text();
    // The ledgers name the department by this code.
    bmnum->setEnabled(!DepartmentCodeLocked(bmnum->text()));
}

bool TFz_bm_add::eventFilter(QObject *watched, QEvent *event)
{
    // The frame watches every event of the application already.
    if (watched == bmnum && event->type() == QEvent::FocusOut && isVisible()) {
        // Only the user moving on counts as leaving; a message box or another
        // window taking the focus does not.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            bmnumExit();
            break;
        default:
            break;
        }
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TFz_bm_add::bmnumExit()
{
    // In edit mode an unchanged code is the row's own, so it is not checked.
    if (Mode != QLatin1String("add") && bmnum->text() == EditOriginalCode)
        return;
    if (!CheckDepartmentCodeFree(bmnum->text()))
        bmnum->setFocus();
}

void TFz_bm_add::BtaddClick()
{
    const DepartmentInput input{bmnum->text(), bmname->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    // A failed save names the field to fix in result.focus; any other field leaves the focus where
    // it is.
    const SaveStaffResult result = add ? AddDepartment(input) : UpdateDepartment(m_autoid, input, EditOriginalCode);
    if (!result.saved) {
        if (result.focus == StaffField::Code)
            bmnum->setFocus();
        else if (result.focus == StaffField::Name)
            bmname->setFocus();
        return;
    }
    Confirmed = true;
    // Moves TargetDataSet to the saved row, so the list's grid stands on it once the dialog is
    // done.
    requeryAt(TargetDataSet, result.autoid);
    if (add && chk1->isChecked()) {
        bmnum->clear();
        bmname->clear();
        rem->clear();
        bmnum->setFocus();
    }
    // With 连续新增 after an add, the edits were just cleared, so SavedName ends empty; otherwise it
    // is the saved name, trimmed.
    SavedName = bmname->text().trimmed();
    if (!(add && chk1->isChecked()))
        accept();
}

void EditDepartment(SqlQuery *dataset, const QString &mode, QString &name)
{
    TFz_bm_add dialog;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
    // exec is modal, so name gets SavedName only after the dialog has closed.
    name = dialog.SavedName;
}
