/*
 * Builds and runs the lock screen that blocks the program until the current user's password is
 * accepted. The constructor lays out a drawn padlock, the messages, a password row and two buttons
 * under a caption label, because the frameless window has no title bar. It also points the global
 * Syswaitfrm at itself, and the destructor clears it. Only btentClick can end the screen: it sets
 * m_unlocked once unlockWithPassword succeeds and then accepts, while reject, Esc in formKeyDown
 * and closeEvent turn away the other ways out while the screen is locked. ShowLockScreen creates,
 * runs and deletes one instance modally.
 */
#include "shell/windows/syswaitfrm.h"

#include "shell/logincontext.h"
#include "shell/users.h"
#include "shell/windows/help.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// Global handle to the live lock screen; QPointer turns null once the object is destroyed.
QPointer<TSyswaitfrm> Syswaitfrm;

namespace {
// A padlock: the picture of the lock screen.
QPixmap lockPicture()
{
    // Paints the padlock on a transparent 72x88 pixmap. The shackle is the upper half of an arc
    // (Qt angles are in sixteenths of a degree, so 180*16 is a half turn) with two short legs
    // reaching y 40, where the gradient body starts. The keyhole is a circle with a slot below it.
    QPixmap pm(72, 88);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 102, 120), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 6, 40, 44), 0, 180 * 16);
    p.drawLine(QPointF(16, 28), QPointF(16, 40));
    p.drawLine(QPointF(56, 28), QPointF(56, 40));
    QLinearGradient body(0, 40, 0, 86);
    body.setColorAt(0, QColor(236, 190, 72));
    body.setColorAt(1, QColor(196, 140, 30));
    p.setPen(QPen(QColor(150, 104, 20), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 40, 64, 44), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 56, 12));
    p.drawEllipse(QPointF(36, 58), 6, 6);
    p.drawRect(QRectF(33.5, 60, 5, 14));
    return pm;
}
} // namespace

TSyswaitfrm::TSyswaitfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Syswaitfrm"));
    setWindowTitle(QStringLiteral("系统挂起"));
    // No title bar at all: a window manager draws close and minimise boxes
    // on any title bar it draws. The caption is drawn inside instead.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // ApplicationModal blocks input to every other window of the program while the lock screen is
    // open.
    setWindowModality(Qt::ApplicationModal);
    Syswaitfrm = this;

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(lockPicture());
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *line1 = new QLabel(QStringLiteral("操作员暂时离开，当前系统处于挂起状态！"), this);
    QFont bold = line1->font();
    bold.setBold(true);
    line1->setFont(bold);
    line1->setStyleSheet(QStringLiteral("color:#9c1c1c;"));
    auto *line2 = new QLabel(QStringLiteral("继续使用请输入用户密码！"), this);
    lbuser = new QLabel(this);
    lbuser->setObjectName(QStringLiteral("lbuser"));

    pass = new QLineEdit(this);
    pass->setObjectName(QStringLiteral("pass"));
    pass->setEchoMode(QLineEdit::Password);
    pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    pass->setMinimumWidth(160);
    auto *passLabel = new QLabel(QStringLiteral("密    码："), this);
    passLabel->setBuddy(pass);
    auto *passRow = new QHBoxLayout;
    passRow->addWidget(passLabel);
    passRow->addWidget(pass, 1);

    btent = new QPushButton(QStringLiteral("重新进入"), this);
    btent->setObjectName(QStringLiteral("btent"));
    bthelp = new QPushButton(QStringLiteral("帮助"), this);
    bthelp->setObjectName(QStringLiteral("bthelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // With autoDefault off, a button that gets focus does not become the dialog's default button.
    for (QPushButton *b : {btent, bthelp}) {
        b->setAutoDefault(false);
        b->setMinimumSize(80, 28);
        buttons->addWidget(b);
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(line1);
    texts->addWidget(line2);
    texts->addWidget(lbuser);
    texts->addLayout(passRow);
    texts->addStretch(1);
    texts->addLayout(buttons);

    // The caption label repeats the window title, which would otherwise not be seen in a frameless
    // window.
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("Caption"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setContentsMargins(10, 5, 10, 5);
    title->setAutoFillBackground(true);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::Window, QColor(44, 92, 160));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 18, 20, 16);
    body->setSpacing(20);
    body->addWidget(Image1);
    body->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the painted border
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    // The fixed size is the layout's natural size, raised to at least 420x200; for example, a hint
    // of 380x240 gives 420x240.
    setFixedSize(sizeHint().expandedTo(QSize(420, 200)));

    connect(btent, &QPushButton::clicked, this, &TSyswaitfrm::btentClick);
    connect(bthelp, &QPushButton::clicked, this, &TSyswaitfrm::bthelpClick);
}

TSyswaitfrm::~TSyswaitfrm()
{
    // The global is cleared only if it still names this instance, so a newer lock screen stays
    // registered.
    if (Syswaitfrm == this)
        Syswaitfrm = nullptr;
}

void TSyswaitfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // The user line is filled on every show from the login context at that moment, not at
    // construction.
    lbuser->setText(QStringLiteral("当前用户：") + loginContext().CurrentUser + '/' + loginContext().CurrentUserGroup);
    pass->setFocus();
}

void TSyswaitfrm::paintEvent(QPaintEvent *event)
{
    Tbasemodfrm::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(44, 92, 160));
    // A one-pixel frame: shrinking the rect by one keeps the right and bottom edges inside the
    // widget, and the layout's 1-pixel margins keep children from covering it.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSyswaitfrm::btentClick()
{
    // A refused password empties the field and refocuses it for another try; the screen stays
    // open.
    if (!unlockWithPassword(pass->text())) {
        pass->clear();
        pass->setFocus();
        return;
    }
    // m_unlocked is set before accept so that close events from now on go to the base class
    // instead of being ignored.
    m_unlocked = true;
    accept();
}

void TSyswaitfrm::bthelpClick() { OpenHelpTopic(HelpTopic::LockScreen); }

// Empty on purpose: a reject request, such as Esc handled by the dialog, leaves the screen open.
void TSyswaitfrm::reject() {}

bool TSyswaitfrm::formKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return true; // swallowed: Esc must not leave the lock screen
    return Tbasemodfrm::formKeyDown(event);
}

void TSyswaitfrm::closeEvent(QCloseEvent *event)
{
    // While still locked, close requests from the window system are dropped.
    if (!m_unlocked)
        event->ignore();
    else
        Tbasemodfrm::closeEvent(event);
}

void ShowLockScreen(QWidget *owner)
{
    // Held in a QPointer, so if the dialog is destroyed during exec the pointer is null and the
    // delete does nothing.
    QPointer<TSyswaitfrm> dlg = new TSyswaitfrm(owner);
    dlg->exec();
    delete dlg;
}
