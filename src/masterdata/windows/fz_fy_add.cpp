/*
 * Adds fee items or edits one; each item is identified to the user by its name alone. The name is
 * checked against other fee items when the name edit is left, and again when AddFeeItem or
 * UpdateFeeItem saves. setMode must run before exec: in edit mode it loads the current row of
 * TargetDataSet and keeps its name in EditOriginalCode. A save moves the caller's query to the
 * written row.
 */
#include "masterdata/windows/fz_fy_add.h"

#include "masterdata/items.h"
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

TFz_fy_add::TFz_fy_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_fy_add"));
    setWindowTitle(FeeItemCaption);

    auto *group = new QGroupBox(QStringLiteral("资料"), this);
    fyname = namedLineEdit(group, "fyname");
    rem = namedLineEdit(group, "rem");
    addFieldRows(new QGridLayout(group), group,
                 {{QStringLiteral("费用项目*："), fyname}, {QStringLiteral("说    明 ："), rem}});

    QHBoxLayout *buttons = addDialogButtons(this, "chk1", chk1, Btadd, Btclose);
    stackDialog(this, {20, 16, 20, 16}, 14, {group, buttons}, {360, 180});

    connect(Btadd, &QPushButton::clicked, this, &TFz_fy_add::BtaddClick);
}

void TFz_fy_add::setMode(const QString &mode)
{
    Mode = mode;
    if (showDialogMode(this, FeeItemCaption, Mode == QLatin1String("add"), Btadd, chk1)) {
        fyname->setFocus();
        return;
    }
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    fyname->setText(TargetDataSet->text(QStringLiteral("fyname")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
    // EditOriginalCode holds the loaded name here, and fynameExit compares the edit against it.
    EditOriginalCode = fyname->text();
}

// The dialog already sees every event of the application (Tbasemodfrm).
bool TFz_fy_add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fyname && event->type() == QEvent::FocusOut && isVisible()) {
        // Only the user moving on counts: not another window taking the
        // focus (a message box) nor the dialog closing.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            fynameExit();
            break;
        default:
            break;
        }
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TFz_fy_add::fynameExit()
{
    // In edit mode an unchanged name is the row's own, so it is not checked.
    if (Mode != QLatin1String("add") && fyname->text() == EditOriginalCode)
        return;
    // The second argument is 0 when adding and the edited row's Autoid when editing. When the name
    // is taken, the focus goes back to the edit.
    if (FeeItemNameTaken(fyname->text(), Mode == QLatin1String("add") ? 0 : m_autoid))
        fyname->setFocus();
}

void TFz_fy_add::BtaddClick()
{
    const FeeItemInput input{fyname->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    // UpdateFeeItem gets only the row and the input; unlike the department dialog, no original
    // value is passed.
    const SaveItemResult result = add ? AddFeeItem(input) : UpdateFeeItem(m_autoid, input);
    if (!result.saved) {
        // Only a rejected name moves the focus; other failures leave it where it is.
        if (result.focus == ItemField::Name)
            fyname->setFocus();
        return;
    }
    Confirmed = true;
    requeryAt(TargetDataSet, result.autoid);
    // After an add with 连续新增, the edits are cleared and the dialog stays open for the next item.
    // Every other save closes it.
    if (add && chk1->isChecked()) {
        fyname->clear();
        rem->clear();
        fyname->setFocus();
        return;
    }
    accept();
}

void EditFeeItem(SqlQuery *dataset, const QString &mode)
{
    TFz_fy_add dialog;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
}
