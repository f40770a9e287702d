#include "masterdata/windows/fz_bm_add.h"

#include "masterdata/staff.h"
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
const QString caption = QStringLiteral("部门");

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

TFz_bm_add::TFz_bm_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_bm_add"));
    setWindowTitle(caption);

    auto *group = new QGroupBox(QStringLiteral("基本资料"), this);
    bmnum = new QLineEdit(group);
    bmnum->setObjectName(QStringLiteral("bmnum"));
    bmname = new QLineEdit(group);
    bmname->setObjectName(QStringLiteral("bmname"));
    rem = new QLineEdit(group);
    rem->setObjectName(QStringLiteral("rem"));
    auto *fields = new QGridLayout(group);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("部门编码*："), bmnum},
                                                     {QStringLiteral("部门名称*："), bmname},
                                                     {QStringLiteral("备    注 ："), rem}};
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
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(370, 210)));

    connect(Btadd, &QPushButton::clicked, this, &TFz_bm_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFz_bm_add::setMode(const QString &mode)
{
    Mode = mode;
    if (Mode == QLatin1String("add")) {
        setWindowTitle(caption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        bmnum->setFocus();
        return;
    }
    setWindowTitle(caption + QStringLiteral("-编辑"));
    Btadd->setText(QStringLiteral("保存(&A)"));
    chk1->hide();
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    bmnum->setText(TargetDataSet->text(QStringLiteral("bmnum")));
    bmname->setText(TargetDataSet->text(QStringLiteral("bmname")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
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
    if (Mode != QLatin1String("add") && bmnum->text() == EditOriginalCode)
        return;
    if (!CheckDepartmentCodeFree(bmnum->text()))
        bmnum->setFocus();
}

void TFz_bm_add::BtaddClick()
{
    const DepartmentInput input{bmnum->text(), bmname->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    const SaveStaffResult result = add ? AddDepartment(input) : UpdateDepartment(m_autoid, input, EditOriginalCode);
    if (!result.saved) {
        if (result.focus == StaffField::Code)
            bmnum->setFocus();
        else if (result.focus == StaffField::Name)
            bmname->setFocus();
        return;
    }
    Confirmed = true;
    if (TargetDataSet) {
        TargetDataSet->requery();
        seekAutoid(*TargetDataSet, result.autoid);
    }
    if (add && chk1->isChecked()) {
        bmnum->clear();
        bmname->clear();
        rem->clear();
        bmnum->setFocus();
    }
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
    name = dialog.SavedName;
}
