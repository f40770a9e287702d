/*
 * Builds the two-line progress window: a fixed client area with the animation at its left and two
 * plain-text lines starting at TextLeft. The constructor registers itself in s_live for live().
 * start() fills both lines, lets widenForText grow the window when a line would be cut, stretches
 * the lines to the new width, then starts the animation.
 */
#include "shell/windows/oth_waithsfrm.h"

namespace {
constexpr int ClientWidth = 356, ClientHeight = 70;
constexpr int TextLeft = 66, RightMargin = 12;

QLabel *lineLabel(QWidget *parent, int top)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // The line height is the font height plus 4 pixels. At the starting size the width runs from
    // TextLeft to the margin: 356 - 66 - 12 = 278 pixels.
    label->setGeometry(TextLeft, top, ClientWidth - TextLeft - RightMargin, label->fontMetrics().height() + 4);
    return label;
}
} // namespace

TOth_WaitHSfrm::TOth_WaitHSfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    s_live = this;
    setWindowTitle(QStringLiteral("Oth_WaitHS"));
    // Freed when closed; shown beside the user's work without taking the focus.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(ClientWidth, ClientHeight);

    m_animation = new AnimationLabel(this);
    m_animation->move(12, (ClientHeight - m_animation->height()) / 2);
    m_line1 = lineLabel(this, 14);
    m_line2 = lineLabel(this, 38);
}

TOth_WaitHSfrm::~TOth_WaitHSfrm()
{
    // A window built later has already replaced s_live, so it is cleared only while it still
    // points here.
    if (s_live == this)
        s_live = nullptr;
}

TOth_WaitHSfrm *TOth_WaitHSfrm::live() { return s_live; }

void TOth_WaitHSfrm::start(const QString &line1, const QString &line2, const QString &animationFile)
{
    m_line1->setText(line1);
    m_line2->setText(line2);
    widenForText(this, m_line1, RightMargin);
    widenForText(this, m_line2, RightMargin);
    // Runs after both widenForText calls so the two lines always share the final width.
    for (QLabel *line : {m_line1, m_line2})
        line->resize(width() - TextLeft - RightMargin, line->height());
    startAnimation(m_animation, animationFile);
}
