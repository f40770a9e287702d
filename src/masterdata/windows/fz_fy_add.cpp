#include "masterdata/windows/fz_fy_add.h"

#include "masterdata/items.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QFocusEvent>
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

TFz_fy_add::TFz_fy_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_fy_add"));
    setWindowTitle(FeeItemCaption);

    auto *group = new QGroupBox(QStringLiteral("资料"), this);
    fyname = new QLineEdit(group);
    fyname->setObjectName(QStringLiteral("fyname"));
    rem = new QLineEdit(group);
    rem->setObjectName(QStringLiteral("rem"));
    auto *fields = new QGridLayout(group);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("费用项目*："), fyname},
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
    setFixedSize(sizeHint().expandedTo(QSize(360, 180)));

    connect(Btadd, &QPushButton::clicked, this, &TFz_fy_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFz_fy_add::setMode(const QString &mode)
{
    Mode = mode;
    if (Mode == QLatin1String("add")) {
        setWindowTitle(FeeItemCaption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        fyname->setFocus();
        return;
    }
    setWindowTitle(FeeItemCaption + QStringLiteral("-编辑"));
    Btadd->setText(QStringLiteral("保存(&A)"));
    chk1->hide();
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    fyname->setText(TargetDataSet->text(QStringLiteral("fyname")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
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
    if (Mode != QLatin1String("add") && fyname->text() == EditOriginalCode)
        return;
    if (FeeItemNameTaken(fyname->text()))
        fyname->setFocus();
}

void TFz_fy_add::BtaddClick()
{
    const FeeItemInput input{fyname->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    const SaveItemResult result = add ? AddFeeItem(input) : UpdateFeeItem(m_autoid, input);
    if (!result.saved) {
        if (result.focus == ItemField::Name)
            fyname->setFocus();
        return;
    }
    Confirmed = true;
    if (TargetDataSet) {
        TargetDataSet->requery();
        seekAutoid(*TargetDataSet, result.autoid);
    }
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
