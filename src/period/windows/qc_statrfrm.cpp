/*
 * Builds the modal dialog that starts the account set for a chosen month, with an optional backup
 * first. The constructor lays out the warning text, the month picker, a hidden progress bar and
 * three buttons. 启用账套 calls statClick, which passes the month, a callback that closes the main
 * window's child windows and a progress callback to RunStartOfUse. While that runs, m_running is
 * set, so reject and closeEvent refuse to close the dialog and the buttons stay disabled; a scope
 * guard undoes this on every exit from statClick, including an exception. ShowStartOfUse refuses
 * an already started set before it creates the dialog.
 */
#include "period/windows/qc_statrfrm.h"

#include "period/startofuse.h"
#include "period/windows/backupdialogs.h"
#include "platform/clock.h"
#include "platform/windows/dateedit.h"
#include "shell/settings.h"
#include "shell/windows/mainfrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CR2 = QStringLiteral("\n\n");

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Every child window closes through its own close, so unsaved input is
// asked about before the file changes under it.
bool closeMainChildWindows()
{
    Tmainfrm *main = mainWindow();
    // A missing main window counts as success, so the start goes on with nothing to close;
    // otherwise the main window's answer decides.
    return !main || main->closeChildWindows();
}

QWidget *ownerWindow()
{
    // The active window is preferred as owner so the dialog sits over whatever opened it; the main
    // window is the fallback.
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return mainWindow();
}

} // namespace

TQc_Statrfrm::TQc_Statrfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Qc_Statrfrm"));
    setWindowTitle(QStringLiteral("启用账套"));

    Label1 = plainLabel(this, "Label1");
    Label1->setText(QStringLiteral("账套启用后期初数据将无法修改，将进入业务流程阶段，") + CR2
                    + QStringLiteral("请确认所有期初数据已全部录入并正确！ ") + CR2
                    + QStringLiteral("特别提示：启用前请先备份数据库，如有错误可恢复后调整！") + CR2
                    + QStringLiteral("若启用账套请点击下方的“启用账套”按钮。"));
    Label2 = plainLabel(this, "Label2");
    Label2->setText(QStringLiteral("启用月度期间："));
    Statdate = new DateEdit(this);
    Statdate->setObjectName(QStringLiteral("Statdate"));
    Statdate->setDisplayFormat(QStringLiteral("yyyy-MM"));
    Statdate->setCalendarPopup(false);
    // Defaults to the current month; the yyyy-MM format shows only year and month, though the
    // QDate still carries a day.
    Statdate->setDate(CurrentDate());
    Statdate->setMinimumWidth(110);
    Label3 = plainLabel(this, "Label3");
    // The creation date is read once as text here, so a later change to the setting is not shown
    // while the dialog is open.
    Label3->setText(QStringLiteral("帐套建账日期：") + SettingText(QStringLiteral("SetDate")));
    JDTbar = new QProgressBar(this);
    JDTbar->setObjectName(QStringLiteral("JDTbar"));
    JDTbar->setRange(0, 100);
    JDTbar->setValue(0);
    JDTbar->setVisible(false);

    stat = makeButton(this, QStringLiteral("启用账套(&A)"), "stat", QSize(100, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&D)"), "Btclose", QSize(88, 28));
    FlatSpeedButton1 = makeButton(this, QStringLiteral("备份账套(&C)"), "FlatSpeedButton1", QSize(100, 28));
    FlatSpeedButton1->setFlat(true);

    auto *month = new QHBoxLayout;
    month->addWidget(Label2);
    month->addWidget(Statdate);
    month->addSpacing(24);
    month->addWidget(Label3);
    month->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FlatSpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(stat);
    buttons->addWidget(Btclose);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    root->setSpacing(12);
    root->addWidget(Label1);
    root->addLayout(month);
    root->addWidget(JDTbar);
    root->addStretch(1);
    root->addLayout(buttons);
    resize(500, 270);

    connect(stat, &QPushButton::clicked, this, &TQc_Statrfrm::statClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FlatSpeedButton1, &QPushButton::clicked, this, &TQc_Statrfrm::FlatSpeedButton1Click);
}

void TQc_Statrfrm::reject()
{
    // While the start runs, Escape and 取消 do nothing, so the dialog cannot go away under the
    // progress callback that still uses JDTbar.
    if (!m_running)
        Tbasemodfrm::reject();
}

void TQc_Statrfrm::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    Tbasemodfrm::closeEvent(event);
}

void TQc_Statrfrm::statClick()
{
    // Guards against a second start while one is already under way.
    if (m_running)
        return;
    // The end of the program leaves through here as an exception in tests.
    struct Running
    {
        TQc_Statrfrm *self;
        QList<QPushButton *> buttons;
        // The destructor runs on a normal return and during stack unwinding alike, so the flag,
        // the bar and the buttons are restored on every exit.
        ~Running()
        {
            self->m_running = false;
            self->JDTbar->setVisible(false);
            for (QPushButton *b : buttons)
                b->setEnabled(true);
        }
    } running{this, {stat, Btclose, FlatSpeedButton1}};
    m_running = true;
    for (QPushButton *b : running.buttons)
        b->setEnabled(false);
    // A negative percent hides the bar; any other value shows it at that value. repaint draws the
    // bar at once instead of waiting for a later paint event.
    RunStartOfUse(Statdate->date(), closeMainChildWindows, [this](int percent) {
        if (percent < 0) {
            JDTbar->setVisible(false);
            return;
        }
        JDTbar->setVisible(true);
        JDTbar->setValue(percent);
        JDTbar->repaint();
    });
}

void TQc_Statrfrm::FlatSpeedButton1Click()
{
    ShowBackup(objectName(), windowTitle());
}

void ShowStartOfUse(const QString &owner)
{
    // The navigation page runs the command by name, past the hidden menu item.
    if (accountSetStarted()) {
        refuseStartedSet();
        return;
    }
    // The QPointer becomes null if the dialog is destroyed during exec, for example together with
    // its owner, so the delete afterwards does not free it twice.
    QPointer<TQc_Statrfrm> dlg = new TQc_Statrfrm(ownerWindow());
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}
