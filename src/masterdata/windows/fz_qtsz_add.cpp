/*
 * Income/expense item dialog. The constructor builds the grouped fields and buttons, and setMode
 * must run before exec to choose add or edit. BtaddClick saves through AddIOItem or UpdateIOItem.
 * After each save TargetDataSet is reread and stands on the saved row. When 连续新增 is ticked, an add
 * keeps the dialog open for the next item.
 */
#include "masterdata/windows/fz_qtsz_add.h"

#include "masterdata/items.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tfz_qtsz_add::Tfz_qtsz_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("fz_qtsz_add"));
    setWindowTitle(IOItemCaption);

    auto *group = new QGroupBox(QStringLiteral("其他收支项目资料"), this);
    Ionum = namedLineEdit(group, "Ionum");
    ioname = namedLineEdit(group, "ioname");
    iotype = new QComboBox(group);
    iotype->setObjectName(QStringLiteral("iotype"));
    // Only these two types can be chosen. setMode picks one by kind when adding, or by the stored
    // text when editing.
    iotype->addItems({IncomeType, ExpenseType});
    rem = namedLineEdit(group, "rem");
    addFieldRows(new QGridLayout(group), group,
                 {{QStringLiteral("编    码*："), Ionum},
                  {QStringLiteral("收支项目*："), ioname},
                  {QStringLiteral("收支类别*："), iotype},
                  {QStringLiteral("说    明 ："), rem}});

    QHBoxLayout *buttons = addDialogButtons(this, "chk1", chk1, Btadd, Btclose);
    stackDialog(this, {20, 16, 20, 16}, 14, {group, buttons}, {380, 250});

    connect(Btadd, &QPushButton::clicked, this, &Tfz_qtsz_add::BtaddClick);
}

void Tfz_qtsz_add::setMode(const QString &mode, int kind)
{
    Mode = mode;
    // The true branch sets up adding, where only the type and the focus are preset.
    if (showDialogMode(this, IOItemCaption, Mode == QLatin1String("add"), Btadd, chk1)) {
        iotype->setCurrentText(IOItemTypeOfKind(kind));
        Ionum->setFocus();
        return;
    }
    // An edit with no current row leaves every field blank and m_autoid at 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    Ionum->setText(TargetDataSet->text(QStringLiteral("ionum")));
    ioname->setText(TargetDataSet->text(QStringLiteral("ioname")));
    // findText gives -1 for a type that is not in the list, which leaves the combo with nothing
    // chosen.
    iotype->setCurrentIndex(iotype->findText(TargetDataSet->text(QStringLiteral("iotype"))));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
    EditOriginalCode = Ionum->text();
    // The money ledger names the item (by its name).
    Ionum->setEnabled(!IOItemCodeLocked(ioname->text()));
}

void Tfz_qtsz_add::BtaddClick()
{
    const IOItemInput input{Ionum->text(), ioname->text(), iotype->currentText(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    // An edit updates the row that setMode loaded, identified by m_autoid.
    const SaveItemResult result = add ? AddIOItem(input) : UpdateIOItem(m_autoid, input);
    // A refused save leaves the dialog open. The focus moves to the field the result names, when
    // that field is the code or the name.
    if (!result.saved) {
        if (result.focus == ItemField::Code)
            Ionum->setFocus();
        else if (result.focus == ItemField::Name)
            ioname->setFocus();
        return;
    }
    // Confirmed is set as soon as one save succeeds, even if the dialog stays open for more items.
    Confirmed = true;
    // Whichever branch follows, the caller's query is reread and placed on the saved row.
    requeryAt(TargetDataSet, result.autoid);
    if (add && chk1->isChecked()) {
        // The type keeps its choice for the next item.
        Ionum->clear();
        ioname->clear();
        rem->clear();
        Ionum->setFocus();
        return;
    }
    // A single add, or any edit, closes the dialog.
    accept();
}

void EditIOItem(SqlQuery *dataset, const QString &mode, int kind)
{
    Tfz_qtsz_add dialog;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, kind);
    dialog.exec();
}
