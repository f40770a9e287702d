/*
 * Builds the modal about box. A custom-painted background widget holds a header band with the
 * title and version, a grid of contact lines, a maker line and a close button. The web site and
 * e-mail labels act as links through the window's own event filter. That filter underlines and
 * colours a link on hover, clears both highlights when the mouse moves over the bare background,
 * and opens the address on a left-button release inside the label. ShowAbout runs a fresh box
 * modally on the stack, parented to the main MDI area's window when there is one.
 */
#include "shell/windows/oth_aboutfrm.h"

#include "platform/programsettings.h"
#include "shell/systemservices.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Set by the constructor. The destructor clears it only while it still points at that box, and
// QPointer also turns null when the box is deleted.
QPointer<TOth_aboutfrm> Oth_aboutfrm;

namespace {
// Height of the painted band. The header widget in the constructor uses the same value, so the
// title and version line up with the band.
constexpr int headerHeight = 96;
const QColor headerTop(0x1d, 0x4e, 0x89);
const QColor headerBottom(0x2f, 0x7d, 0xb8);

// The drawn background: a blue header band for title and version over a
// light body for the contact lines.
class AboutBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints in layers on every repaint: the full-height body gradient, then the header band over
    // its top, then two translucent rings clipped to the band, and last a 3-pixel accent line
    // under the band that fades to transparent from left to right.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF all = rect();

        QLinearGradient body(all.topLeft(), all.bottomLeft());
        body.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
        body.setColorAt(1, QColor(0xe3, 0xed, 0xf7));
        p.fillRect(all, body);

        const QRectF header(0, 0, all.width(), headerHeight);
        QLinearGradient band(header.topLeft(), header.bottomRight());
        band.setColorAt(0, headerTop);
        band.setColorAt(1, headerBottom);
        p.fillRect(header, band);

        // Two soft rings on the right of the header for some depth.
        p.save();
        // The second ring is centred 6 pixels below the band, so the clip keeps it from spilling
        // onto the body. save and restore drop the clip and brush before the accent line is drawn.
        p.setClipRect(header);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawEllipse(QPointF(all.width() - 40, 10), 80, 80);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawEllipse(QPointF(all.width() - 120, headerHeight + 6), 54, 54);
        p.restore();

        // A thin accent line between header and body.
        QLinearGradient accent(header.bottomLeft(), header.bottomRight());
        accent.setColorAt(0, QColor(0xf0, 0xa5, 0x30));
        accent.setColorAt(1, QColor(0xf0, 0xa5, 0x30, 0));
        p.fillRect(QRectF(0, headerHeight, all.width(), 3), accent);
    }
};

// Creates a label owned by parent and gives it an object name.
QLabel *textLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

// The key and the built-in address are both passed to programSetting on every call, so each click
// reads the setting again.
QString TOth_aboutfrm::homePage()
{
    return programSetting(QStringLiteral("Links/HomePage"), QStringLiteral("https://www.example.com/")).toString();
}

QString TOth_aboutfrm::email()
{
    return programSetting(QStringLiteral("Links/Email"), QStringLiteral("support@example.com")).toString();
}

TOth_aboutfrm::TOth_aboutfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Oth_aboutfrm"));
    setWindowTitle(QStringLiteral("关于本软件"));
    // Registers this box in the global pointer before any child is built.
    Oth_aboutfrm = this;

    PAll = new AboutBackground(this);
    PAll->setObjectName(QStringLiteral("PAll"));
    // The event filter installed here is what delivers those background moves to eventFilter.
    PAll->setMouseTracking(true); // moving over the background cools the links
    PAll->installEventFilter(this);

    Label1 = textLabel(QStringLiteral("TamselDorvik标准版"), "Label1", PAll);
    QFont titleFont = Label1->font();
    // The title is 1.9 times the inherited size, so a 9-point default gives a 17.1-point bold
    // title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.9);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label2 = textLabel(QStringLiteral("V") + ProgramVersionNumber, "Label2", PAll);
    QFont versionFont = Label2->font();
    versionFont.setPointSizeF(versionFont.pointSizeF() * 1.1);
    Label2->setFont(versionFont);
    // White text on a transparent background, so both labels read over the painted blue band.
    for (QLabel *l : {Label1, Label2})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    Label3 = textLabel(QStringLiteral("400-000-0000"), "Label3", PAll);
    Label6 = textLabel(homePage(), "Label6", PAll);
    Label7 = textLabel(email(), "Label7", PAll);
    Label4 = textLabel(QStringLiteral("Corvanta 版权所有"), "Label4", PAll);
    // Both link labels get the hand cursor and report to this window's eventFilter. Each starts in
    // the plain, black, non-underlined state.
    for (QLabel *link : {Label6, Label7}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        setLinkHot(link, false);
    }
    QPalette grey = Label4->palette();
    grey.setColor(QPalette::WindowText, QColor(0x5a, 0x66, 0x75));
    Label4->setPalette(grey);

    Btclose = new QPushButton(QStringLiteral("关闭(&X)"), PAll);
    Btclose->setObjectName(QStringLiteral("Btclose"));
    Btclose->setAutoDefault(false);
    Btclose->setMinimumSize(88, 28);

    // Title and version sit on the drawn header band.
    auto *headerArea = new QWidget(PAll);
    headerArea->setFixedHeight(headerHeight);
    headerArea->setAttribute(Qt::WA_TransparentForMouseEvents); // the background sees the moves
    // Moving the two labels from PAll into headerArea lets the header layout place them on the
    // band.
    Label1->setParent(headerArea);
    Label2->setParent(headerArea);
    auto *header = new QVBoxLayout(headerArea);
    header->setContentsMargins(24, 0, 24, 0);
    header->setSpacing(2);
    header->addStretch(1);
    header->addWidget(Label1);
    header->addWidget(Label2);
    header->addStretch(1);

    auto *contacts = new QGridLayout;
    contacts->setContentsMargins(28, 0, 24, 0);
    contacts->setHorizontalSpacing(10);
    contacts->setVerticalSpacing(10);
    // Each pair becomes one grid row, in the order given, with the caption in column 0 and the
    // value label in column 1.
    const QList<QPair<QString, QLabel *>> lines = {{QStringLiteral("服务电话："), Label3},
                                                   {QStringLiteral("公司网址："), Label6},
                                                   {QStringLiteral("电子邮件："), Label7}};
    for (int i = 0; i < lines.size(); ++i) {
        contacts->addWidget(new QLabel(lines[i].first, PAll), i, 0);
        contacts->addWidget(lines[i].second, i, 1, Qt::AlignLeft);
    }
    // Column 1 takes the spare width, so the captions keep their natural width.
    contacts->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(28, 0, 16, 14);
    bottom->addWidget(Label4, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(Btclose);

    auto *body = new QVBoxLayout(PAll);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(headerArea);
    // From the top: the fixed-height header, a 24-pixel gap, the contact grid, a stretch, then the
    // bottom row. The stretch pushes the maker line and the close button to the bottom edge.
    body->addSpacing(24);
    body->addLayout(contacts);
    body->addStretch(1);
    body->addLayout(bottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PAll);
    // The window cannot be resized, so the body layout always shares out the same 300 pixels of
    // height.
    setFixedSize(440, 300);

    connect(Btclose, &QPushButton::clicked, this, &TOth_aboutfrm::BtcloseClick);
}

// Clears the global only while it still points at this box, so a box registered later is left
// alone.
TOth_aboutfrm::~TOth_aboutfrm()
{
    if (Oth_aboutfrm == this)
        Oth_aboutfrm = nullptr;
}

// Hot means underlined and blue, cold means plain and black. The font and palette are taken as
// copies, changed, and set back on the label.
void TOth_aboutfrm::setLinkHot(QLabel *link, bool hot)
{
    QFont f = link->font();
    f.setUnderline(hot);
    link->setFont(f);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, hot ? QColor(Qt::blue) : QColor(Qt::black));
    link->setPalette(pal);
}

bool TOth_aboutfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label6 || watched == Label7) {
        auto *link = static_cast<QLabel *>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            setLinkHot(link, true);
            break;
        case QEvent::Leave:
            setLinkHot(link, false);
            break;
        case QEvent::MouseButtonRelease:
            // A release counts as a click only for the left button and only while the pointer is
            // still inside the label. Pressing on a link and dragging off it therefore opens
            // nothing.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                && link->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                if (link == Label6)
                    Label6Click();
                else
                    Label7Click();
                // Returning true consumes the release. Every other event goes on to the base
                // filter.
                return true;
            }
            break;
        default:
            break;
        }
    } else if (watched == PAll && event->type() == QEvent::MouseMove) {
        // Any move over the bare background clears both highlights, so neither link stays
        // highlighted once the pointer is off it.
        setLinkHot(Label6, false);
        setLinkHot(Label7, false);
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TOth_aboutfrm::Label6Click() { QDesktopServices::openUrl(QUrl(homePage())); }

// The mailto: prefix makes the desktop open a mail client with the address filled in.
void TOth_aboutfrm::Label7Click() { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + email())); }

// Closes the dialog with the rejected result.
void TOth_aboutfrm::BtcloseClick() { reject(); }

// The box lives on the stack, so it is destroyed when exec returns, and its destructor then clears
// Oth_aboutfrm. Caller is set before the box shows.
void ShowAbout(const QString &caller)
{
    QMdiArea *area = mainMdiArea();
    TOth_aboutfrm dlg(area ? area->window() : nullptr);
    dlg.Caller = caller;
    dlg.exec();
}
