/*
 * Lays out the program's message box by hand with fixed coordinates. A picture sits at the left,
 * one or two plain-text lines to its right, and a raised button row along the bottom. The box
 * widens to fit the longest line, up to 40 pixels less than the available screen width, and lines
 * still too wide wrap, which makes the box taller. The button set code picks the buttons and the
 * answer each returns through done(). A static pointer tracks the box on screen, and
 * messagePicture paints the icon at run time.
 */
#include "shell/windows/oth_showmsgfrm.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {
constexpr int BoxWidth = 406;
constexpr int PictureLeft = 20, PictureTop = 23, PictureSize = 80;
constexpr int TextLeft = 115, TextTop = 47, Text2Top = 76;
constexpr int TextRightMargin = 20;
// Height of the message area for short text: the picture with equal margins above and below,
// 23+80+23 = 126.
constexpr int MessageAreaHeight = PictureTop + PictureSize + PictureTop;
constexpr int ButtonRowHeight = 36;
constexpr int ButtonWidth = 80, ButtonHeight = 26, ButtonGap = 6, ButtonRightMargin = 8;

// The user's text exactly as given: no rich-text guess (a "<" in a message
// would start a tag) and no collapsing of leading blanks.
QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// Returns the screen's available width minus 40, but never less than the default box width. 1920
// available gives 1880, while 400 available still gives 406. With no screen the width is
// unbounded.
int widestAllowed(const QWidget *box)
{
    if (const QScreen *screen = box->screen())
        return std::max(BoxWidth, screen->availableGeometry().width() - 40);
    return std::numeric_limits<int>::max();
}
} // namespace

TOth_showmsgfrm::TOth_showmsgfrm(int icon, int buttons, const QString &text, const QString &text2, QWidget *parent)
    : Tbasemodfrm(parent), m_icon(icon), m_buttons(buttons)
{
    // Registers as the live box. The destructor clears the pointer only while it still points at
    // this box.
    s_live = this;
    setWindowTitle(QStringLiteral("提示信息"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setGeometry(PictureLeft, PictureTop, PictureSize, PictureSize);
    picture->setPixmap(messagePicture(icon));
    // An icon code outside 1 to 3 gives a null pixmap, so the picture is hidden while the text
    // keeps its place.
    picture->setVisible(!picture->pixmap().isNull());

    QLabel *line1 = textLabel(text, this);
    line1->setObjectName(QStringLiteral("TextLine"));
    QLabel *line2 = textLabel(text2, this);
    line2->setObjectName(QStringLiteral("SecondLine"));
    line2->setVisible(!text2.isEmpty());

    // A long text widens the box up to the screen, then wraps.
    int needed = TextLeft + line1->sizeHint().width() + TextRightMargin;
    if (!text2.isEmpty())
        needed = std::max(needed, TextLeft + line2->sizeHint().width() + TextRightMargin);
    const int width = std::clamp(needed, BoxWidth, widestAllowed(this));
    const int textWidth = width - TextLeft - TextRightMargin;
    // Turns wrapping on only when the natural width exceeds the text width, then gives the label
    // the height it needs at that width. Returns the label's bottom edge.
    auto place = [textWidth](QLabel *label, int top) {
        if (label->sizeHint().width() > textWidth)
            label->setWordWrap(true);
        const int h = label->wordWrap() ? label->heightForWidth(textWidth) : label->sizeHint().height();
        label->setGeometry(TextLeft, top, textWidth, h);
        return top + h;
    };
    int bottom = place(line1, TextTop);
    if (!text2.isEmpty())
        bottom = place(line2, std::max(Text2Top, bottom + 4));
    // The area grows past its default only when the text reaches below it, keeping a 23-pixel
    // margin under the last line.
    const int areaHeight = std::max(MessageAreaHeight, bottom + PictureTop);

    auto *row = new QFrame(this);
    row->setFrameStyle(QFrame::Panel | QFrame::Raised);
    row->setGeometry(0, areaHeight, width, ButtonRowHeight);

    // Answers by set: 0 gives yes 1 and no 0; 1 gives OK 0; 2 gives OK 1 and cancel 0; 3 gives yes
    // 1, no 2 and cancel 0. Any other code adds no buttons.
    switch (buttons) {
    case 0:
        addButton(QStringLiteral("是"), 1);
        addButton(QStringLiteral("否"), 0);
        break;
    case 1:
        // Only the single OK button is kept in m_ok, so Enter presses a button only in this set.
        m_ok = addButton(QStringLiteral("确定"), 0);
        break;
    case 2:
        addButton(QStringLiteral("确定"), 1);
        addButton(QStringLiteral("取消"), 0);
        break;
    case 3:
        addButton(QStringLiteral("是"), 1);
        addButton(QStringLiteral("否"), 2);
        addButton(QStringLiteral("取消"), 0);
        break;
    default:
        break;
    }
    // Right-aligns the row. Three buttons in a 406 box start at 406-8-258+6 = 146, then sit at 232
    // and 318, ending at 398, which is 8 pixels from the edge.
    int x = width - ButtonRightMargin - int(m_buttonRow.size()) * (ButtonWidth + ButtonGap) + ButtonGap;
    for (QPushButton *b : std::as_const(m_buttonRow)) {
        b->setGeometry(x, areaHeight + (ButtonRowHeight - ButtonHeight) / 2, ButtonWidth, ButtonHeight);
        x += ButtonWidth + ButtonGap;
    }
    // Focus goes to the first button of the set.
    if (!m_buttonRow.isEmpty())
        m_buttonRow.first()->setFocus();

    setFixedSize(width, areaHeight + ButtonRowHeight);
}

TOth_showmsgfrm::~TOth_showmsgfrm()
{
    if (s_live == this)
        s_live = nullptr;
}

TOth_showmsgfrm *TOth_showmsgfrm::live() { return s_live; }

// Each button ends the dialog with its own answer through done(). Buttons are kept in the order
// they were added, which is the order they are laid out.
QPushButton *TOth_showmsgfrm::addButton(const QString &caption, int answer)
{
    auto *b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
    m_buttonRow.append(b);
    return b;
}

// Enter or Return without Ctrl or Alt clicks the single OK button and consumes the key. Everything
// else, including Enter in the other sets, goes to the base handler.
bool TOth_showmsgfrm::formKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_ok && enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_ok->click();
        return true;
    }
    return Tbasemodfrm::formKeyDown(event);
}

// Paints on a transparent 80 by 80 pixmap so the box background shows around the shape. Codes 1
// and 3 share the shaded disc, which leaves a 4-pixel margin.
QPixmap messagePicture(int icon)
{
    if (icon < 1 || icon > 3)
        return {};
    QPixmap pixmap(PictureSize, PictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 4, 72, 72);

    auto shadedDisc = [&](const QColor &light, const QColor &dark) {
        // The gradient is centred up and left of the disc centre (40,40), which lights the
        // top-left. The outline is the dark colour darkened further.
        QRadialGradient g(QPointF(30, 26), 52);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setPen(QPen(dark.darker(130), 1.5));
        p.setBrush(g);
        p.drawEllipse(disc);
    };

    switch (icon) {
    case 1: { // question: white "?" on a blue disc
        shadedDisc(QColor(110, 170, 245), QColor(20, 80, 180));
        QPainterPath hook;
        const QRectF bend(28, 16, 24, 24);
        hook.arcMoveTo(bend, 160);
        // The arc starts at 160 degrees and sweeps 250 degrees clockwise, ending at the bottom of
        // the bend (40,40). The line then drops to y 48 as the stem.
        hook.arcTo(bend, 160, -250);
        hook.lineTo(40, 48);
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(40, 60), 5.5, 5.5);
        break;
    }
    case 2: { // information: blue "i" in a speech bubble
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(5, 6, 70, 56), 16, 16);
        QPainterPath tail;
        tail.moveTo(18, 56);
        tail.lineTo(12, 76);
        tail.lineTo(36, 60);
        tail.closeSubpath();
        // Uniting the tail with the rounded rect gives one outline, so the border runs around the
        // combined shape without a seam.
        bubble = bubble.united(tail);
        QLinearGradient g(0, 6, 0, 76);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(200, 222, 250));
        p.setPen(QPen(QColor(40, 100, 190), 2.5));
        p.setBrush(g);
        p.drawPath(bubble);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 190));
        p.drawEllipse(QPointF(40, 20), 5.5, 5.5);
        p.drawRoundedRect(QRectF(35, 29, 10, 24), 3, 3);
        break;
    }
    case 3: { // error: white cross on a red disc
        shadedDisc(QColor(250, 120, 110), QColor(190, 20, 20));
        p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(28, 28), QPointF(52, 52));
        p.drawLine(QPointF(52, 28), QPointF(28, 52));
        break;
    }
    }
    return pixmap;
}
