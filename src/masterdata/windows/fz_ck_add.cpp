#include "masterdata/windows/fz_ck_add.h"

#include "masterdata/warehouses.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString caption = QStringLiteral("仓库");

void seekAutoid(SqlQuery &query, qint64 autoid)
{
    for (int r = 0; r < query.recordCount(); ++r) {
        if (query.value(r, QStringLiteral("Autoid")).toLongLong() == autoid) {
            query.seek(r);
            return;
        }
    }
}
} // namespace

TFz_ck_add::TFz_ck_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_ck_add"));
    setWindowTitle(caption);

    cknum = new QLineEdit(this);
    cknum->setObjectName(QStringLiteral("cknum"));
    ckname = new QLineEdit(this);
    ckname->setObjectName(QStringLiteral("ckname"));
    rem = new QLineEdit(this);
    rem->setObjectName(QStringLiteral("rem"));
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("仓库编码*："), cknum},
                                                     {QStringLiteral("仓库名称*："), ckname},
                                                     {QStringLiteral("备    注："), rem}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, this);
        label->setBuddy(rows[r].second);
        fields->addWidget(label, r, 0, Qt::AlignRight);
        fields->addWidget(rows[r].second, r, 1);
        rows[r].second->setMinimumWidth(220);
    }

    chk1 = new QCheckBox(QStringLiteral("连续新增"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", QSize(80, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 28));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chk1);
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 190)));

    connect(Btadd, &QPushButton::clicked, this, &TFz_ck_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFz_ck_add::setMode(const QString &mode)
{
    Mode = mode;
    if (Mode == QLatin1String("add")) {
        setWindowTitle(caption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        cknum->setFocus();
        return;
    }
    setWindowTitle(caption + QStringLiteral("-编辑"));
    Btadd->setText(QStringLiteral("保存(&A)"));
    chk1->hide();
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
    if (TargetDataSet) {
        TargetDataSet->requery();
        seekAutoid(*TargetDataSet, result.autoid);
    }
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
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
}
