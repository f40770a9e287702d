/*
 * Builds a small frameless wait window with an animation label at the left and a plain-text line
 * to its right, inside a raised panel. start sets the text, widens the window when the text needs
 * more room, stretches the text and panel to match, then plays the animation file. An animation
 * that cannot be loaded brings up an error message box. A static pointer tracks the live window,
 * and the window deletes itself when closed.
 */
#include "shell/windows/oth_waitfrm.h"

#include <QFrame>
#include <QMovie>

#include "shell/prompter.h"

namespace {
constexpr int WaitWidth = 306, WaitHeight = 61;
constexpr int AnimationWidth = 45, AnimationHeight = 44;
constexpr int TextLeft = 62, RightMargin = 10;
} // namespace

AnimationLabel::AnimationLabel(QWidget *parent) : QLabel(parent)
{
    resize(AnimationWidth, AnimationHeight);
    setAlignment(Qt::AlignCenter);
}

// Stops and deletes any movie already playing. An empty name just clears the label and reports
// success, while a file QMovie cannot read is deleted and reports false. The movie is scaled to
// the label's 45 by 44 size.
bool AnimationLabel::play(const QString &file)
{
    if (QMovie *old = movie()) {
        old->stop();
        clear();
        delete old;
    }
    if (file.isEmpty())
        return true;
    auto *m = new QMovie(file, QByteArray(), this);
    if (!m->isValid()) {
        delete m;
        return false;
    }
    m->setScaledSize(size());
    setMovie(m);
    m->start();
    return true;
}

void startAnimation(AnimationLabel *label, const QString &file)
{
    if (!label->play(file))
        ShowMsg(3, 1, QStringLiteral("文件缺失,请重新安装程序！"));
}

// Only ever widens. For example, 62+300+10 = 372 makes the window 372 wide; a shorter text leaves
// the current width alone.
void widenForText(QWidget *window, const QLabel *line, int rightMargin)
{
    const int needed = line->x() + line->sizeHint().width() + rightMargin;
    if (needed > window->width())
        window->setFixedWidth(needed);
}

TOth_waitfrm::TOth_waitfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    s_live = this;
    setWindowTitle(QStringLiteral("稍后......"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Freed when closed; shown beside the user's work without taking the focus.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(WaitWidth, WaitHeight);

    // Without a frame of its own the window needs an edge to stand out.
    m_panel = new QFrame(this);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setGeometry(rect());

    m_animation = new AnimationLabel(this);
    m_animation->move(8, (WaitHeight - AnimationHeight) / 2);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setGeometry(TextLeft, 0, WaitWidth - TextLeft - RightMargin, WaitHeight);
}

TOth_waitfrm::~TOth_waitfrm()
{
    if (s_live == this)
        s_live = nullptr;
}

TOth_waitfrm *TOth_waitfrm::live() { return s_live; }

void TOth_waitfrm::start(const QString &text, const QString &animationFile)
{
    m_text->setText(text);
    widenForText(this, m_text, RightMargin);
    // After any widening, the label stretches to the window's width and the panel follows the
    // window's edge.
    m_text->resize(width() - TextLeft - RightMargin, m_text->height());
    m_panel->setGeometry(rect());
    startAnimation(m_animation, animationFile);
}
