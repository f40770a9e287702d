#include "masterdata/windows/fz_qtsz_add.h"

#include "masterdata/items.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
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

Tfz_qtsz_add::Tfz_qtsz_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("fz_qtsz_add"));
    setWindowTitle(IOItemCaption);

    auto *group = new QGroupBox(QStringLiteral("其他收支项目资料"), this);
    Ionum = new QLineEdit(group);
    Ionum->setObjectName(QStringLiteral("Ionum"));
    ioname = new QLineEdit(group);
    ioname->setObjectName(QStringLiteral("ioname"));
    iotype = new QComboBox(group);
    iotype->setObjectName(QStringLiteral("iotype"));
    iotype->addItems({IncomeType, ExpenseType});
    rem = new QLineEdit(group);
    rem->setObjectName(QStringLiteral("rem"));
    auto *fields = new QGridLayout(group);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("编    码*："), Ionum},
                                                   {QStringLiteral("收支项目*："), ioname},
                                                   {QStringLiteral("收支类别*："), iotype},
                                                   {QStringLiteral("说    明 ："), rem}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, group);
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
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 250)));

    connect(Btadd, &QPushButton::clicked, this, &Tfz_qtsz_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfz_qtsz_add::setMode(const QString &mode, int kind)
{
    Mode = mode;
    if (Mode == QLatin1String("add")) {
        setWindowTitle(IOItemCaption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        iotype->setCurrentText(IOItemTypeOfKind(kind));
        Ionum->setFocus();
        return;
    }
    setWindowTitle(IOItemCaption + QStringLiteral("-编辑"));
    Btadd->setText(QStringLiteral("保存(&A)"));
    chk1->hide();
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    Ionum->setText(TargetDataSet->text(QStringLiteral("ionum")));
    ioname->setText(TargetDataSet->text(QStringLiteral("ioname")));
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
    const SaveItemResult result = add ? AddIOItem(input) : UpdateIOItem(m_autoid, input);
    if (!result.saved) {
        if (result.focus == ItemField::Code)
            Ionum->setFocus();
        else if (result.focus == ItemField::Name)
            ioname->setFocus();
        return;
    }
    Confirmed = true;
    if (TargetDataSet) {
        TargetDataSet->requery();
        seekAutoid(*TargetDataSet, result.autoid);
    }
    if (add && chk1->isChecked()) {
        // The type keeps its choice for the next item.
        Ionum->clear();
        ioname->clear();
        rem->clear();
        Ionum->setFocus();
        return;
    }
    accept();
}

void EditIOItem(SqlQuery *dataset, const QString &mode, int kind)
{
    Tfz_qtsz_add dialog;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, kind);
    dialog.exec();
}
