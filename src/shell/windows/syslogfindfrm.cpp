/*
 * Builds the modal condition dialog for the operation log: a date range with an all-periods
 * switch, and drop-down lists for user, module and action type. Every show that does not come from
 * the window system resets all the conditions through FormShow, which also reloads the user list
 * from the Users table. OK passes the dates as yyyy-MM-dd text, the three combo texts and the
 * switch to ShowLogBrowser. It then sets Confirmed and accepts. ShowLogQuery runs the dialog over
 * the MDI area's window and returns Confirmed.
 */
#include "shell/windows/syslogfindfrm.h"

#include "platform/clock.h"
#include "platform/windows/dateedit.h"
#include "shell/dataaccess.h"
#include "shell/logquery.h"
#include "shell/windows/syslogfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by the pickers' display and the strings built in btokClick, so the text sent matches the
// text shown.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    // A DateEdit is created but returned as a plain QDateEdit.
    auto *d = new DateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(dateFormat);
    d->setMinimumWidth(120);
    return d;
}

QComboBox *dropDownList(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Because the list is not editable, currentText is always one of the items.
    c->setEditable(false);
    c->setMinimumWidth(200);
    return c;
}
} // namespace

TSyslogfindfrm::TSyslogfindfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Syslogfindfrm"));
    setWindowTitle(QStringLiteral("系统日志"));

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    dtp1 = datePicker("dtp1", GroupBox1);
    dtp2 = datePicker("dtp2", GroupBox1);
    cbAllPeriods = new QCheckBox(QStringLiteral("全部时段"), GroupBox1);
    cbAllPeriods->setObjectName(QStringLiteral("cbAllPeriods"));
    username = dropDownList("username", GroupBox1);
    Modename = dropDownList("Modename", GroupBox1);
    Stattype = dropDownList("Stattype", GroupBox1);
    // The module and type lists are filled once, at construction. The user list is refilled on
    // every reset.
    Modename->addItems(logModuleItems());
    Stattype->addItems(logTypeItems());

    auto *range = new QHBoxLayout;
    range->setSpacing(6);
    range->addWidget(dtp1);
    range->addWidget(new QLabel(QStringLiteral("至"), GroupBox1));
    range->addWidget(dtp2);
    range->addSpacing(8);
    range->addWidget(cbAllPeriods);
    range->addStretch(1);

    auto *grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    const auto label = [this](const QString &text) { return new QLabel(text, GroupBox1); };
    grid->addWidget(label(QStringLiteral("时间范围：")), 0, 0, Qt::AlignRight);
    grid->addLayout(range, 0, 1);
    grid->addWidget(label(QStringLiteral("用户名称：")), 1, 0, Qt::AlignRight);
    grid->addWidget(username, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("操作模块：")), 2, 0, Qt::AlignRight);
    grid->addWidget(Modename, 2, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("操作类型：")), 3, 0, Qt::AlignRight);
    grid->addWidget(Stattype, 3, 1, Qt::AlignLeft);

    btok = new QPushButton(QStringLiteral("确定(&A)"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btclose = new QPushButton(QStringLiteral("退出(&X)"), this);
    btclose->setObjectName(QStringLiteral("btclose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btok, btclose}) {
        b->setAutoDefault(false);
        b->setMinimumSize(88, 28);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(cbAllPeriods, &QCheckBox::toggled, this, &TSyslogfindfrm::cbAllPeriodsClick);
    connect(btok, &QPushButton::clicked, this, &TSyslogfindfrm::btokClick);
    connect(btclose, &QPushButton::clicked, this, &TSyslogfindfrm::btcloseClick);
}

void TSyslogfindfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from minimized. Those
    // leave the user's entries in place.
    if (!event->spontaneous())
        FormShow();
}

void TSyslogfindfrm::FormShow()
{
    const QDate today = CurrentDate();
    // The range runs from the 1st of the current month to today. On the 17th, for example, it runs
    // from day 1 to day 17.
    dtp1->setDate(QDate(today.year(), today.month(), 1));
    dtp2->setDate(today);

    username->clear();
    // The all-users entry goes first, so index 0 selects it.
    username->addItem(AllLogUsers);
    SqlQuery users;
    // If the query fails, the list holds only the all-users entry.
    if (OpenSQL(users, QStringLiteral("select * from  Users order by Autoid ")))
        for (int r = 0; r < users.recordCount(); ++r)
            username->addItem(users.value(r, QStringLiteral("Username")).toString());
    username->setCurrentIndex(0);
    Modename->setCurrentIndex(0);
    Stattype->setCurrentIndex(0);
    // setChecked(false) emits nothing when the box is already unchecked, so the next line applies
    // the date boxes' state directly.
    cbAllPeriods->setChecked(false);
    cbAllPeriodsClick();
}

void TSyslogfindfrm::cbAllPeriodsClick()
{
    const bool all = cbAllPeriods->isChecked();
    dtp1->setEnabled(!all);
    dtp2->setEnabled(!all);
}

void TSyslogfindfrm::btokClick()
{
    // Both dates are passed even when all periods is checked; the flag goes along with them.
    ShowLogBrowser(objectName(), dtp1->date().toString(dateFormat), dtp2->date().toString(dateFormat),
                   username->currentText(), Modename->currentText(), Stattype->currentText(),
                   cbAllPeriods->isChecked());
    // Only this path sets Confirmed. Exit or closing the window leaves the false value that
    // ShowLogQuery set before exec.
    Confirmed = true;
    accept();
}

void TSyslogfindfrm::btcloseClick() { reject(); }

bool ShowLogQuery(const QString &caller)
{
    QMdiArea *area = mainMdiArea();
    // The parent is the MDI area's top-level window, or none when there is no MDI area.
    TSyslogfindfrm dlg(area ? area->window() : nullptr);
    dlg.Caller = caller;
    dlg.Confirmed = false;
    dlg.exec();
    return dlg.Confirmed;
}
