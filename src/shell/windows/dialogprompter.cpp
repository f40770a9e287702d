#include "shell/windows/dialogprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <utility>

#include "shell/windows/oth_showmsgfrm.h"
#include "shell/windows/oth_waitfrm.h"
#include "shell/windows/oth_waithsfrm.h"

namespace {
bool isWaitWindow(const QWidget *w) { return qobject_cast<const TOth_waitfrm *>(w) || qobject_cast<const TOth_WaitHSfrm *>(w); }

// Prompts sit over the window the user works in. A wait window is passed
// over: it goes away at the next pass of the event loop and would take its
// children along.
QWidget *promptParent()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    while (w && isWaitWindow(w))
        w = w->parentWidget();
    return w;
}

// Every box opens centred on the window the user works in (on the screen
// when there is none): the first box over a frameless window would otherwise
// go where the window manager or Qt's frame guess puts it.
void centreOn(QWidget *box, const QWidget *over)
{
    QRect area;
    if (over && over->isVisible())
        area = over->window()->frameGeometry();
    else if (const QScreen *screen = box->screen())
        area = screen->availableGeometry();
    else
        return;
    QRect r(QPoint(0, 0), box->frameGeometry().size().expandedTo(box->size()));
    r.moveCenter(area.center());
    box->move(r.topLeft());
}

// A system box: its size is settled only as it is shown.
class CentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            centreOn(this, parentWidget());
    }
};

// Every box, the program's own and the system's, shows its icon at the
// style's message-box size: a style may give its icons only smaller.
QPixmap atMessageIconSize(const QPixmap &source, const QWidget *box)
{
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const qreal ratio = box->devicePixelRatioF();
    QPixmap icon = source.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.setDevicePixelRatio(ratio);
    return icon;
}

// The program's box keeps its picture's place and centres the icon in it.
void fitMessagePicture(TOth_showmsgfrm *box)
{
    auto *picture = box->findChild<QLabel *>(QStringLiteral("Picture"));
    if (!picture || picture->pixmap().isNull())
        return;
    picture->setPixmap(atMessageIconSize(messagePicture(box->iconCode()), box));
    picture->setAlignment(Qt::AlignCenter);
}

void fitSystemIcon(QMessageBox *box, QMessageBox::Icon icon)
{
    QStyle::StandardPixmap standard;
    switch (icon) {
    case QMessageBox::Information:
        standard = QStyle::SP_MessageBoxInformation;
        break;
    case QMessageBox::Warning:
        standard = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        standard = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        standard = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return;
    }
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const QIcon styleIcon = box->style()->standardIcon(standard, nullptr, box);
    // The largest the style has; scaled only when it is smaller.
    const QPixmap source = styleIcon.pixmap(QSize(size, size), box->devicePixelRatioF());
    // On the box's own icon label, so that the box keeps its icon kind.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!source.isNull() && label)
        label->setPixmap(atMessageIconSize(source, box));
}

// Texts may come with Windows line breaks.
QString displayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Runs a system box modally and frees it; NoButton when it was closed some
// other way or destroyed with its parent meanwhile.
// `names` gives buttons words of their own.
QMessageBox::StandardButton runSystemBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                         const QList<std::pair<QMessageBox::StandardButton, QString>> &names = {})
{
    QPointer<QMessageBox> box = new CentredMessageBox(icon, caption, displayText(text), buttons, promptParent());
    fitSystemIcon(box, icon);
    box->setTextFormat(Qt::PlainText);
    for (const auto &[button, name] : names)
        if (QAbstractButton *b = box->button(button))
            b->setText(name);
    if (defaultButton != QMessageBox::NoButton) {
        box->setDefaultButton(defaultButton);
        if (!names.isEmpty())
            box->setEscapeButton(defaultButton);
    }
    box->exec();
    if (!box)
        return QMessageBox::NoButton;
    const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
    delete box;
    return answer;
}

// Paints the window now and lets it close, and free itself, as soon as the
// event loop runs again: the caller's long operation keeps it on screen.
void showAndRelease(QWidget *w)
{
    centreOn(w, w->parentWidget());
    w->show();
    w->repaint();
    QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
}
} // namespace

int DialogPrompter::showMsg(int icon, int buttons, const QString &text, const QString &text2)
{
    QApplication::beep();
    QWidget *parent = promptParent();
    QPointer<TOth_showmsgfrm> box = new TOth_showmsgfrm(icon, buttons, displayText(text), displayText(text2), parent);
    fitMessagePicture(box);
    centreOn(box, parent);
    const int answer = box->exec(); // 0 as well when the box went down with its parent
    delete box;
    return answer;
}

void DialogPrompter::showInfo(const QString &text)
{
    runSystemBox(QMessageBox::Information, QStringLiteral("提示信息"), text, QMessageBox::Ok);
}

int DialogPrompter::askUser(int kind, const QString &text, const QString &caption)
{
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QList<std::pair<QMessageBox::StandardButton, QString>> names;
    switch (kind) {
    case 1:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Ok;
        break;
    case 2:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case 3:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case 4:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case 5:
        icon = QMessageBox::Warning;
        buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        break;
    case AskWarningOkCancel: // before something that cannot be undone: Enter cancels
        icon = QMessageBox::Warning;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        defaultButton = QMessageBox::Cancel;
        break;
    case AskWarningYesNo:
        icon = QMessageBox::Warning;
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        break;
    case AskStopOrGoOn:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        names = {{QMessageBox::Yes, QStringLiteral("停止并退出")}, {QMessageBox::No, QStringLiteral("继续工作")}};
        break;
    default:
        return 0;
    }
    if (kind == 3 || kind == 4 || kind == AskWarningYesNo || kind == AskStopOrGoOn)
        QApplication::beep();
    switch (runSystemBox(icon, caption, text, buttons, defaultButton, names)) {
    case QMessageBox::Ok:
        return kind == 2 || kind == AskWarningOkCancel ? 1 : 0;
    case QMessageBox::Yes:
    case QMessageBox::Abort:
        return 1;
    case QMessageBox::No:
        return kind == 4 ? 2 : 0;
    case QMessageBox::Retry:
        return 2;
    default:
        return 0;
    }
}

bool DialogPrompter::askOkCancel(const QString &caption, const QString &text)
{
    return runSystemBox(QMessageBox::Information, caption, text, QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

void DialogPrompter::showWait(const QString &text, const QString &animationPath)
{
    delete TOth_waitfrm::live(); // one wait window at a time
    QPointer<TOth_waitfrm> w = new TOth_waitfrm(promptParent());
    w->start(text, animationPath);
    if (w) // a report of a bad file runs the event loop; the parent may be gone
        showAndRelease(w);
}

void DialogPrompter::showCostProgress(const QString &line1, const QString &line2, const QString &animationPath)
{
    // One window for a whole run: the next goods item updates its texts and
    // moves its animation on. It closes when the run gives control back.
    if (TOth_WaitHSfrm *live = TOth_WaitHSfrm::live(); live && live->isVisible()
        && live->property("animationPath").toString() == animationPath) {
        live->firstLine()->setText(line1);
        live->secondLine()->setText(line2);
        const auto fits = [](const QLabel *l) { return l->sizeHint().width() <= l->width(); };
        if (!fits(live->firstLine()) || !fits(live->secondLine()))
            live->start(line1, line2, animationPath); // widens the window for the longer text
        else if (QMovie *movie = live->animation()->movie())
            movie->jumpToNextFrame();
        live->repaint();
        return;
    }
    delete TOth_WaitHSfrm::live();
    QPointer<TOth_WaitHSfrm> w = new TOth_WaitHSfrm(promptParent());
    w->start(line1, line2, animationPath);
    if (w) {
        w->setProperty("animationPath", animationPath);
        showAndRelease(w);
    }
}
