/*
 * Adds warehouses or edits one, much like the department dialog, but there is no check when the
 * code edit is left. Codes are checked only when AddWarehouse or UpdateWarehouse saves. setMode
 * picks add or edit before exec; in edit mode it loads the current row of TargetDataSet and may
 * lock the code edit. After each save, the caller's query is moved to the written row.
 */
#include "masterdata/windows/fz_ck_add.h"

#include "masterdata/warehouses.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString caption = QStringLiteral("仓库");
} // namespace

TFz_ck_add::TFz_ck_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_ck_add"));
    setWindowTitle(caption);

    cknum = namedLineEdit(this, "cknum");
    ckname = namedLineEdit(this, "ckname");
    rem = namedLineEdit(this, "rem");
    auto *fields = new QGridLayout;
    addFieldRows(fields, this,
                 {{QStringLiteral("仓库编码*："), cknum},
                  {QStringLiteral("仓库名称*："), ckname},
                  {QStringLiteral("备    注："), rem}});

    QHBoxLayout *buttons = addDialogButtons(this, "chk1", chk1, Btadd, Btclose);
    stackDialog(this, {24, 20, 24, 16}, 16, {fields, buttons}, {360, 190});

    connect(Btadd, &QPushButton::clicked, this, &TFz_ck_add::BtaddClick);
}

void TFz_ck_add::setMode(const QString &mode)
{
    Mode = mode;
    if (showDialogMode(this, caption, Mode == QLatin1String("add"), Btadd, chk1)) {
        cknum->setFocus();
        return;
    }
    // With no query, or a query off its rows, the edits stay empty and m_autoid stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    cknum->setText(TargetDataSet->text(QStringLiteral("cknum")));
    ckname->setText(TargetDataSet->text(QStringLiteral("ckname")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
    EditOriginalCode = cknum->text();
    // Stock, ledger or opening stock name the warehouse by this code.
    cknum->setEnabled(!WarehouseCodeLocked(cknum->text()));
}

void TFz_ck_add::BtaddClick()
{
    const WarehouseInput input{cknum->text(), ckname->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    // UpdateWarehouse also gets whether the code edit is enabled, which setMode set from
    // WarehouseCodeLocked.
    const SaveWarehouseResult result =
        add ? AddWarehouse(input) : UpdateWarehouse(m_autoid, input, EditOriginalCode, cknum->isEnabled());
    if (!result.saved) {
        if (result.focus == WarehouseField::Code)
            cknum->setFocus();
        else if (result.focus == WarehouseField::Name)
            ckname->setFocus();
        return;
    }
    Confirmed = true;
    requeryAt(TargetDataSet, result.autoid);
    // After an add with 连续新增, the edits are cleared and the dialog stays open for the next
    // warehouse. Every other save closes it.
    if (add && chk1->isChecked()) {
        cknum->clear();
        ckname->clear();
        rem->clear();
        cknum->setFocus();
        return;
    }
    accept();
}

void EditWarehouse(SqlQuery *dataset, const QString &mode, const QString &caller)
{
    TFz_ck_add dialog;
    // Caller and TargetDataSet are set before setMode, which reads TargetDataSet in edit mode.
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
}
