/*
 * Builds and runs the navigation page: a top band of links, a left column of area entries, one
 * page of flow buttons per area, a master-data strip, and a report column for the four business
 * areas. Buttons, report links and popup actions come from navigationElements(), and each of their
 * clicks passes the element's component to fireMenuItem. No layout manager places the pictures:
 * FormResize sets every button, arrow and brace by arithmetic on current sizes, after each area
 * change and whenever the page host, top band or report column is resized. Hover and selection are
 * shown with hidden pictures and bold fonts, switched by one event filter installed on nearly
 * every part, and the global Dhfrm tracks the instance.
 */
#include "shell/windows/dhfrm.h"

#include "platform/programsettings.h"
#include "platform/windows/helpwindow.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/help.h"
#include "shell/windows/programlook.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The one navigation page: set by the constructor, cleared by the destructor only while it still
// points at that instance, and tested by ShowNavigationPage to learn whether a new page was made.
QPointer<TDhfrm> Dhfrm;

namespace {

// Fixed description of one area: object names of its entry panel, hover and selection pictures,
// page, report column, highlight bar and strip button, its caption text, icon colour and glyph.
// reports, bar and strip are null for the areas without a report column.
struct AreaInfo
{
    NavigationArea area;
    const char *panel, *hover, *selection, *caption, *page, *reports, *bar, *strip;
    QRgb colour;
    const char *glyph;
};

// Indexed by position: the constructor builds m_entries in this order, and later code mixes
// areaInfo[i] with m_entries[int(area)], so the rows stand in the NavigationArea enum's order and
// the first four are the business areas with reports and a strip button.
const AreaInfo areaInfo[] = {
    {NavigationArea::Sales, "PMamuXs", "XSImg1", "xsImg2", "销售管理", "PanXs", "FindXsPan", "xsBan", "khzl", 0x2f80d1, "销"},
    {NavigationArea::Purchase, "PMamuCG", "CGImg1", "CgImg2", "采购管理", "PanCg", "FindCgPan", "CgBan", "gyszl", 0x2e9d5b, "购"},
    {NavigationArea::Warehouse, "PmamuCK", "CkImg1", "CkImg2", "仓库管理", "PanCk", "FindCkPan", "CKban", "ckzl", 0xd88a1c, "库"},
    {NavigationArea::Funds, "PMamuZJ", "zjImg1", "zjImg2", "资金管理", "PanZj", "FindZjPan", "ZJban", "zhzl", 0xb8465a, "资"},
    {NavigationArea::Analysis, "PMamuFX", "fximg1", "fximg2", "经营分析", "Panfx", nullptr, nullptr, nullptr, 0x6b56b8, "析"},
    {NavigationArea::System, "PMamuSYS", "SysImg1", "SysImg2", "系统维护", "PanSys", nullptr, nullptr, nullptr, 0x4a6178, "系"},
    {NavigationArea::Opening, "PMamuQc", "QcImg1", "QcImg2", "期初数据", "PanQc", nullptr, nullptr, nullptr, 0x178a8a, "初"},
};

// Entry panels in Panel1: the first at y 16, each next 43 lower and 40 high, leaving a 3-pixel
// gap; e.g. the entry in slot 2 sits at 16 + 2 × 43 = 102.
constexpr int entryTop = 16;
constexpr int entryStep = 43;
constexpr int entryHeight = 40;
constexpr int leftWidth = 140;
constexpr int rightWidth = 160;
// Least sizes of page and strip buttons; a longer caption widens a button, its height stays.
constexpr QSize flowButtonSize(96, 66);
constexpr QSize stripButtonSize(80, 30);
// Report links: the first at linkTop plus 3, each next 22 lower; linkStep is also the height of
// the highlight bar, so the bar spans one link.
constexpr int linkTop = 10;
constexpr int linkStep = 22;

QString u(const char *s) { return QString::fromUtf8(s); }

// The character drawn on a button's icon: the one that tells it from its neighbours.
QString glyphOf(const QString &caption)
{
    // Characters many captions share, so they cannot tell neighbouring buttons apart.
    static const QString common = QStringLiteral("销售采购其他单期初帐账套月度年仓库资料管理表");
    // Captions listed here take the given character and skip the search below.
    static const QHash<QString, QString> chosen{
        {QStringLiteral("销售订单"), QStringLiteral("订")}, {QStringLiteral("采购订单"), QStringLiteral("订")},
        {QStringLiteral("销售单"), QStringLiteral("销")},   {QStringLiteral("采购单"), QStringLiteral("购")},
        {QStringLiteral("即时库存"), QStringLiteral("存")}, {QStringLiteral("期初库存"), QStringLiteral("存")},
        {QStringLiteral("仓库调拨单"), QStringLiteral("调")}, {QStringLiteral("商品调价单"), QStringLiteral("价")},
        {QStringLiteral("仓库资料"), QStringLiteral("仓")}, {QStringLiteral("帐套设置"), QStringLiteral("设")},
        {QStringLiteral("资产负债分析表"), QStringLiteral("债")}, {QStringLiteral("月度销售统计表"), QStringLiteral("月")},
        {QStringLiteral("年度销售统计表"), QStringLiteral("年")}, {QStringLiteral("月度经营状况表"), QStringLiteral("营")},
        {QStringLiteral("月度业务金额表"), QStringLiteral("额")}};
    if (const auto it = chosen.constFind(caption); it != chosen.constEnd())
        return *it;
    // Otherwise the first character outside the common set; e.g. "其他入库单" skips 其 and 他 and gives
    // 入.
    for (const QChar c : caption)
        if (!common.contains(c))
            return QString(c);
    // A caption made only of common characters falls back to its first one; an empty caption gives
    // an empty string.
    return caption.left(1);
}

// The pictures are our own drawings, made once at the size they are shown.

QPixmap iconPicture(const QColor &colour, const QString &glyph, int size)
{
    // A rounded square shaded from a lighter to a darker tone of the colour, corner radius a fifth
    // of the size, with the glyph's first character in white bold at 55% of the size; e.g. size 36
    // gives a 7.2-pixel radius and a 19-pixel font.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(110));
    p.setBrush(g);
    p.setPen(QPen(colour.darker(140), 1));
    // The half-pixel offset puts the 1-pixel pen on whole pixels, so the border is drawn whole
    // inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f;
    f.setPixelSize(int(size * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph.left(1));
    return pm;
}

// Hover and selection pictures of an entry: a soft band, a strong band with a notch.
QPixmap entryPicture(const QColor &colour, bool selected)
{
    // Drawn at the entry's full size so the label, left at (0,0) by picture(), covers the whole
    // panel.
    QPixmap pm(leftWidth, entryHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, entryHeight);
    // The selection band is opaque white to pale blue; the hover band is half-transparent white,
    // so the panel's own gradient shows through it.
    if (selected) {
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(232, 240, 250));
    } else {
        g.setColorAt(0, QColor(255, 255, 255, 150));
        g.setColorAt(1, QColor(255, 255, 255, 90));
    }
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // Inset 4 from the left and 2 from top and bottom; the width leftWidth − 4 reaches the right
    // edge.
    p.drawRoundedRect(QRectF(4, 2, leftWidth - 4, entryHeight - 4), 5, 5);
    if (selected) {
        p.setBrush(colour);
        // The notch: a 4-pixel bar in the area colour at the band's left, 6 pixels in from top and
        // bottom.
        p.drawRect(QRectF(4, 6, 4, entryHeight - 12));
    }
    return pm;
}

// An arrow from `from` to `to`: the shaft stops 7 pixels short of the tip so the round cap stays
// under the head, a filled triangle with 9-pixel sides at 30° either side of the reversed line;
// e.g. (1,7) to (23,7) has length 22 and its shaft ends at x 16.
QPixmap arrowPicture(QSize size, QPointF from, QPointF to, const QColor &colour)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    const QLineF line(from, to);
    QLineF shaft(from, line.pointAt(1 - 7.0 / line.length()));
    p.drawLine(shaft);
    QLineF back(to, from);
    QLineF left = back;
    left.setLength(9);
    left.setAngle(back.angle() + 30);
    QLineF right = back;
    right.setLength(9);
    right.setAngle(back.angle() - 30);
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(left.p2());
    head.lineTo(right.p2());
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    return pm;
}

// An 18-pixel-wide curly brace of the given height: the opening one points left with its tip at x
// 1, the closing one right with its tip at x 17; the ends curve over 12 pixels and the tip sits at
// half the height.
QPixmap bracketPicture(int height, bool opening, const QColor &colour)
{
    QPixmap pm(18, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    const qreal x0 = opening ? 15 : 3;
    const qreal x1 = opening ? 6 : 12;
    QPainterPath path;
    path.moveTo(x0, 2);
    path.quadTo(x1, 2, x1, 14);
    path.lineTo(x1, height / 2.0 - 8);
    path.quadTo(x1, height / 2.0, opening ? 1 : 17, height / 2.0);
    path.quadTo(x1, height / 2.0, x1, height / 2.0 + 8);
    path.lineTo(x1, height - 14);
    path.quadTo(x1, height - 2, x0, height - 2);
    p.drawPath(path);
    return pm;
}

// The report-link bar: a light tint of the colour fading to transparent from left to right, with a
// solid 3-pixel strip of the colour at its left edge; the width is at least 1, so a zero width
// still gives a usable pixmap.
QPixmap highlightPicture(int width, const QColor &colour)
{
    QPixmap pm(qMax(1, width), linkStep);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pm.rect(), g);
    p.fillRect(QRect(0, 0, 3, linkStep), colour);
    return pm;
}

// The #name selector scopes the vertical gradient to the one frame of that object name, so its
// children do not inherit it; extra carries border rules.
QString gradientSheet(const QString &name, const QString &top, const QString &bottom, const QString &extra = {})
{
    return QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); %4 }")
        .arg(name, top, bottom, extra);
}

} // namespace

TDhfrm::TDhfrm(QWidget *parent) : TBaseMdiFrm(parent)
{
    setObjectName(QStringLiteral("Dhfrm"));
    setWindowTitle(QStringLiteral("导航图"));
    Dhfrm = this;

    // PanTop is made first because the outer layout adds it at the end of the constructor.
    buildTopBand();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(leftWidth);
    Panel1->setStyleSheet(gradientSheet(QStringLiteral("Panel1"), QStringLiteral("#dbe7f5"), QStringLiteral("#b9cde6"),
                                        QStringLiteral("border-right: 1px solid #9fb6d3;")));
    Panel1->setMouseTracking(true);
    // Mouse tracking plus the filter let eventFilter see moves over empty panel space and clear
    // the entries' hover there.
    Panel1->installEventFilter(this);

    PanMain = new QFrame(this);
    PanMain->setObjectName(QStringLiteral("PanMain"));
    pageHost = new QWidget(PanMain);
    pageHost->setObjectName(QStringLiteral("pageHost"));
    // Filtered for its Resize, which lays every page out again at the host's size.
    pageHost->installEventFilter(this);
    PanZl = new QFrame(PanMain);
    PanZl->setObjectName(QStringLiteral("PanZl"));
    PanZl->setFixedHeight(64);
    PanZl->setStyleSheet(gradientSheet(QStringLiteral("PanZl"), QStringLiteral("#eef3f9"), QStringLiteral("#d6e2f0"),
                                       QStringLiteral("border-top: 1px solid #b8c8dc;")));
    PanZl->setMouseTracking(true);
    PanZl->installEventFilter(this);
    Panel7 = new QFrame(PanMain);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedHeight(6);
    Panel7->setStyleSheet(gradientSheet(QStringLiteral("Panel7"), QStringLiteral("#c9d8ea"), QStringLiteral("#9fb6d3")));
    auto *mainLayout = new QVBoxLayout(PanMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(pageHost, 1);
    mainLayout->addWidget(PanZl);
    mainLayout->addWidget(Panel7); // at the bottom of the page area

    PanRight = new QFrame(this);
    PanRight->setObjectName(QStringLiteral("PanRight"));
    PanRight->setFixedWidth(rightWidth);
    PanRight->setStyleSheet(gradientSheet(QStringLiteral("PanRight"), QStringLiteral("#f5f8fc"),
                                          QStringLiteral("#e3ebf5"), QStringLiteral("border-left: 1px solid #b8c8dc;")));
    // Its resize runs FormResize, so the report frames and highlight bars follow its width.
    PanRight->installEventFilter(this);

    // m_entries gets one Entry per areaInfo row first; buildPages, buildEntries and buildReports
    // then fill its pointers by index, and buildPages needs PanZl and pageHost, which is why they
    // are made above.
    for (const AreaInfo &a : areaInfo) {
        Entry e;
        e.area = a.area;
        m_entries.append(e);
    }
    buildPages();
    buildEntries();
    buildReports();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Panel1);
    row->addWidget(PanMain, 1);
    row->addWidget(PanRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanTop);
    layout->addLayout(row, 1);

    // The popup that the 基础资料 button of the opening-data page shows; its actions are the elements
    // placed in PopupMenu1.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const NavigationElement &el : navigationElements()) {
        if (el.place != QLatin1String("PopupMenu1"))
            continue;
        QAction *a = PopupMenu1->addAction(el.caption);
        a->setObjectName(el.element);
        const QString component = el.component;
        // The component is copied into the lambda, so each action fires its own one.
        connect(a, &QAction::triggered, this, [this, component] { fire(component); });
    }
}

TDhfrm::~TDhfrm()
{
    // Only clears the global while it still points here, leaving a newer page's pointer alone.
    if (Dhfrm == this)
        Dhfrm = nullptr;
}

void TDhfrm::buildTopBand()
{
    // A fixed 60-pixel band; here its logo and title get fixed places, while the right-hand links
    // and the version text are placed by FormResize from the band's width.
    PanTop = new QFrame(this);
    PanTop->setObjectName(QStringLiteral("PanTop"));
    PanTop->setFixedHeight(60);
    PanTop->setStyleSheet(gradientSheet(QStringLiteral("PanTop"), QStringLiteral("#2d5f9a"), QStringLiteral("#1b3f6d")));
    PanTop->setMouseTracking(true);
    PanTop->installEventFilter(this);

    auto *logo = picture(PanTop, QStringLiteral("topLogo"), programIcon().pixmap(36, 36));
    logo->move(14, 12);
    auto *title = new QLabel(QStringLiteral("业务导航图"), PanTop);
    title->setObjectName(QStringLiteral("topTitle"));
    QFont tf = title->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->adjustSize();
    // Centred vertically in the 60-pixel band.
    title->move(60, (60 - title->height()) / 2);

    vartxt2 = new QLabel(PanTop);
    vartxt2->setObjectName(QStringLiteral("vartxt2"));
    vartxt2->setStyleSheet(QStringLiteral("color: #cfe0f5;"));

    // Each link joins m_topLinks for hover bolding and is filtered for its click; adjustSize gives
    // it the width FormResize places it by.
    auto link = [this](const char *name, const char *text) {
        auto *l = new QLabel(u(text), PanTop);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("color: white;"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->adjustSize();
        m_topLinks.append(l);
        return l;
    };
    webLink = link("webLink", "网站");
    feedbackLink = link("feedbackLink", "问题反馈");
    contactLink = link("contactLink", "联系我们");
    helpLink = link("helpLink", "帮助中心");
}

QLabel *TDhfrm::picture(QWidget *parent, const QString &name, const QPixmap &pixmap)
{
    // A label showing the pixmap, sized to it and left at (0,0); callers move it, and the layout
    // code centres pictures by that size.
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pixmap);
    l->resize(pixmap.size());
    return l;
}

QToolButton *TDhfrm::flowButton(QWidget *page, const QString &name, const QString &caption, const QColor &colour)
{
    // A page button: a 36-pixel icon over its caption, taking no focus; it hovers only once
    // buildPages adds it to m_hoverButtons.
    auto *b = new QToolButton(page);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(iconPicture(colour, glyphOf(caption), 36)));
    b->setIconSize(QSize(36, 36));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // A long caption ("经营状况分析表") widens its button rather than being cut.
    b->setFixedSize(qMax(flowButtonSize.width(), b->sizeHint().width()), flowButtonSize.height());
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *TDhfrm::stripButton(const QString &name, const QString &caption, const QColor &colour)
{
    // A strip button lives in PanZl, with an 18-pixel icon beside its caption and a fixed height
    // of 30.
    auto *b = new QToolButton(PanZl);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(iconPicture(colour, glyphOf(caption), 18)));
    b->setIconSize(QSize(18, 18));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // As wide as its caption needs: "供应商资料" is never cut.
    b->setFixedSize(qMax(stripButtonSize.width(), b->sizeHint().width()), stripButtonSize.height());
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void TDhfrm::buildPages()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const AreaInfo &a = areaInfo[i];
        // One hidden page per entry, child of pageHost, filtered for the mouse moves that clear
        // hover over its empty space.
        auto *page = new QFrame(pageHost);
        page->setObjectName(u(a.page));
        page->setFrameShape(QFrame::NoFrame);
        page->setStyleSheet(gradientSheet(u(a.page), QStringLiteral("#ffffff"), QStringLiteral("#eaf1f9")));
        page->setMouseTracking(true);
        page->installEventFilter(this);
        page->hide();
        m_entries[i].page = page;
    }
    const QColor arrowColour(120, 150, 190);
    // Every navigation element except popup items and places starting with Find becomes a button:
    // PanZl elements join the strip, the rest the page whose object name equals the element's
    // place.
    for (const NavigationElement &el : navigationElements()) {
        if (el.place == QLatin1String("PopupMenu1") || el.place.startsWith(QLatin1String("Find")))
            continue;
        QToolButton *b = nullptr;
        if (el.place == QLatin1String("PanZl")) {
            b = stripButton(el.element, el.caption, QColor(0x3d6fa8));
        } else {
            int i = 0;
            // Linear search for the area whose page name matches; the element's place has to be
            // one of areaInfo's page names.
            while (u(areaInfo[i].page) != el.place)
                ++i;
            b = flowButton(m_entries[i].page, el.element, el.caption, QColor(areaInfo[i].colour));
            // These two show no hover; neither do the rest of the opening-data page.
            if (el.element != QLatin1String("ckjsstock") && el.place != QLatin1String("PanQc"))
                m_hoverButtons.append(b);
        }
        // Every strip button hovers.
        if (el.place == QLatin1String("PanZl"))
            m_hoverButtons.append(b);
        // m_components maps each clickable widget to its component; eventFilter uses it to tell
        // buttons and links from empty space.
        m_components.insert(b, el.component);
        b->installEventFilter(this);
        const QString component = el.component;
        connect(b, &QToolButton::clicked, this, [this, component] { fire(component); });
    }
    // Only the four business areas have a strip button, found by the name in areaInfo, so that
    // name has to be among the PanZl elements.
    for (int i = 0; i < 4; ++i)
        m_entries[i].stripButton = PanZl->findChild<QToolButton *>(u(areaInfo[i].strip));

    // Four arrows per flow page: two pointing right, one up-right, one down-right; layoutFlow
    // later finds them by name in this order.
    const auto flowArrows = [&](QFrame *page, const char *a1, const char *a3, const char *a4, const char *a5) {
        picture(page, u(a1), arrowPicture(QSize(24, 14), {1, 7}, {23, 7}, arrowColour));
        picture(page, u(a3), arrowPicture(QSize(24, 14), {1, 7}, {23, 7}, arrowColour));
        picture(page, u(a4), arrowPicture(QSize(26, 26), {2, 24}, {24, 2}, arrowColour));
        picture(page, u(a5), arrowPicture(QSize(26, 26), {2, 2}, {24, 24}, arrowColour));
    };
    flowArrows(m_entries[0].page, "xsjt1", "xsjt3", "xsjt4", "xsjt5");
    flowArrows(m_entries[1].page, "cgJT1", "cgjt3", "cgjt4", "cgjt5");

    // The opening-data page also gets a button popping PopupMenu1 at the cursor, one arrow and two
    // braces tall enough for a stack of four buttons: 4 × 66 + 30 = 294 pixels.
    QFrame *qc = m_entries[int(NavigationArea::Opening)].page;
    QToolButton *zl = flowButton(qc, QStringLiteral("btqczl"), QStringLiteral("基础资料"), QColor(areaInfo[6].colour));
    connect(zl, &QToolButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    picture(qc, QStringLiteral("qcjt"), arrowPicture(QSize(24, 14), {1, 7}, {23, 7}, arrowColour));
    const int stackHeight = 4 * flowButtonSize.height() + 30;
    picture(qc, QStringLiteral("qckh1"), bracketPicture(stackHeight, true, arrowColour));
    picture(qc, QStringLiteral("qckh2"), bracketPicture(stackHeight, false, arrowColour));
}

void TDhfrm::buildEntries()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const AreaInfo &a = areaInfo[i];
        Entry &e = m_entries[i];
        // A 140×40 panel per entry, stacked down Panel1; creation order sets the stacking, bottom
        // to top: selection band, hover band, icon, caption.
        e.panel = new QFrame(Panel1);
        e.panel->setObjectName(u(a.panel));
        e.panel->setFrameShape(QFrame::NoFrame);
        e.panel->setGeometry(0, entryTop + i * entryStep, leftWidth, entryHeight);
        e.panel->setMouseTracking(true);
        e.panel->installEventFilter(this);
        e.selection = picture(e.panel, u(a.selection), entryPicture(QColor(a.colour), true));
        e.hover = picture(e.panel, u(a.hover), entryPicture(QColor(a.colour), false));
        e.icon = picture(e.panel, u(a.panel) + QStringLiteral("Icon"), iconPicture(QColor(a.colour), u(a.glyph), 28));
        // The 28-pixel icon is centred in the 40-pixel height at x 16; the caption starts at 54,
        // after it.
        e.icon->move(16, (entryHeight - 28) / 2);
        e.caption = new QLabel(u(a.caption), e.panel);
        e.caption->setObjectName(u(a.panel) + QStringLiteral("Caption"));
        e.caption->setGeometry(54, 0, leftWidth - 54, entryHeight);
        e.caption->setStyleSheet(QStringLiteral("color: #1f3b63;"));
        // All parts show the pointing cursor and are filtered: a click on the hover band, icon or
        // caption selects the area.
        for (QLabel *l : {e.selection, e.hover, e.icon, e.caption}) {
            l->installEventFilter(this);
            l->setCursor(Qt::PointingHandCursor);
        }
        // Both bands start hidden: selectArea shows the selection, mouse moves over the panel show
        // the hover.
        e.selection->hide();
        e.hover->hide();
    }
}

void TDhfrm::buildReports()
{
    // Only the four business areas get a report column: a hidden frame over PanRight with its
    // highlight bar and one label per element whose place is the column's name, each mapped to its
    // component.
    for (int i = 0; i < 4; ++i) {
        const AreaInfo &a = areaInfo[i];
        Entry &e = m_entries[i];
        e.reports = new QFrame(PanRight);
        e.reports->setObjectName(u(a.reports));
        e.reports->setFrameShape(QFrame::NoFrame);
        e.reports->setMouseTracking(true);
        e.reports->installEventFilter(this);
        e.reports->hide();
        // The bar is made before the links, so it starts under them; highlightLink also lowers it.
        e.bar = picture(e.reports, u(a.bar), highlightPicture(rightWidth - 2, QColor(a.colour)));
        e.bar->hide();
        int n = 0;
        for (const NavigationElement &el : navigationElements()) {
            if (el.place != u(a.reports))
                continue;
            auto *l = new QLabel(el.caption, e.reports);
            l->setObjectName(el.element);
            l->setStyleSheet(QStringLiteral("color: #1f3b63;"));
            l->setCursor(Qt::PointingHandCursor);
            // Links stack 22 apart from y 13; e.g. the third link (n = 2) sits at 10 + 44 + 3 =
            // 57.
            l->move(16, linkTop + n++ * linkStep + 3);
            l->adjustSize();
            l->installEventFilter(this);
            m_components.insert(l, el.component);
        }
    }
}

// Indexes by the enum value, which works because m_entries follows areaInfo's order.
const TDhfrm::Entry &TDhfrm::entry(NavigationArea area) const { return m_entries[int(area)]; }

NavigationArea TDhfrm::selectedArea() const
{
    // The area whose selection band is shown, or Sales when none is, as before the first show.
    for (const Entry &e : m_entries)
        if (!e.selection->isHidden())
            return e.area;
    return NavigationArea::Sales;
}

QObject *TDhfrm::element(const QString &name) const
{
    // Popup actions are not widgets, so they are searched first; anything else is found by widget
    // object name among the page's descendants.
    if (QAction *a = PopupMenu1->findChild<QAction *>(name))
        return a;
    return findChild<QWidget *>(name);
}

void TDhfrm::showEvent(QShowEvent *event)
{
    // The base runs first and sets up title sorting; FormShow runs once, on the first show only.
    TBaseMdiFrm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TDhfrm::FormShow()
{
    // The MDI frame is the widget resized when there is one, else the page itself.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize size = navigationPageSize(screen->geometry().size());
        // An invalid size from navigationPageSize leaves the current size as it is.
        if (size.isValid())
            frame->resize(size);
    }
    vartxt2->setText(QStringLiteral("版本：2.3.1310"));
    webLink->setText(QStringLiteral("Tamsel网站"));
    webLink->adjustSize();

    // The SysStat setting decides which areas appear; the order of `offered` decides their
    // placement and which one is first selected.
    const QList<NavigationArea> offered = offeredAreas(SettingFlag(QStringLiteral("SysStat")));
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        const int place = offered.indexOf(e.area);
        // Areas not offered are hidden; offered ones keep their table slot, unless the list starts
        // with Opening, when they stack in list order.
        e.panel->setVisible(place >= 0);
        // 期初数据 takes the first place; 系统维护 follows 3 pixels below it.
        if (place >= 0)
            e.panel->move(0, offered.first() == NavigationArea::Opening ? entryTop + place * entryStep
                                                                         : entryTop + i * entryStep);
    }
    // Selecting also lays the page out, since selectArea ends with FormResize.
    selectArea(offered.first());
}

void TDhfrm::selectArea(NavigationArea area)
{
    // Only the four business areas have a report column and a strip button.
    const bool business = area == NavigationArea::Sales || area == NavigationArea::Purchase
                          || area == NavigationArea::Warehouse || area == NavigationArea::Funds;
    // Every entry is reset first, so exactly one ends selected with one page shown.
    for (Entry &e : m_entries) {
        e.hover->hide();
        e.selection->hide();
        e.page->hide();
        setBold(e.caption, false);
    }
    // Highlights are cleared in every visible report column, and in all four for a business area;
    // the columns are hidden only when a business area follows, else they stay as they were while
    // PanRight is hidden.
    for (int i = 0; i < 4; ++i) {
        Entry &e = m_entries[i];
        const bool wasVisible = !e.reports->isHidden();
        if (business || wasVisible)
            clearReportHighlight(e);
        if (business)
            e.reports->hide();
    }
    // The report column and the master-data strip show for business areas; the thin Panel7 takes
    // the bottom otherwise.
    PanRight->setVisible(business);
    PanZl->setVisible(business);
    Panel7->setVisible(!business);

    Entry &chosen = m_entries[int(area)];
    chosen.selection->show();
    chosen.page->show();
    setBold(chosen.caption, true);
    if (business) {
        chosen.reports->show();
        // The four area buttons share one place in the strip, so only the chosen area's button is
        // shown.
        for (int i = 0; i < 4; ++i)
            m_entries[i].stripButton->hide();
        chosen.stripButton->show();
    }
    // The page's size follows the report column at once.
    if (PanMain->layout())
        PanMain->layout()->activate();
    if (layout())
        layout()->activate();
    FormResize();
}

void TDhfrm::FormResize()
{
    // Pages and report frames are set to fill their hosts each time, since no layout manager sizes
    // them.
    for (Entry &e : m_entries)
        e.page->setGeometry(pageHost->rect());
    for (int i = 0; i < 4; ++i)
        m_entries[i].reports->setGeometry(PanRight->rect());

    // Top band.
    const int band = PanTop->width();
    for (QLabel *l : m_topLinks)
        l->adjustSize();
    // Links run right to left with 15-pixel gaps: on a 900-wide band with 56-wide links, 帮助中心 sits
    // at 835, 联系我们 at 900 − 56 − 80 = 764 ending at 820, 问题反馈 at 900 − 112 − 95 = 693.
    const int wh = helpLink->width(), wc = contactLink->width();
    helpLink->move(band - 65, 12);
    contactLink->move(band - wh - 80, 12);
    feedbackLink->move(band - wh - wc - 95, 12);
    // 网站 ends 15 pixels before 问题反馈 like the others; its caption is
    // longer than theirs, so it is placed by its own width.
    webLink->move(feedbackLink->x() - 15 - webLink->width(), 12);
    vartxt2->adjustSize();
    // The version text ends where 帮助中心 ends (band − 65 plus its width), on a second line at y 36.
    vartxt2->move(band - 65 + wh - vartxt2->width(), 36);
    // Bars keep the y that highlightLink gave them; each is redrawn only when the column's width
    // changed and is over 2 pixels, then resized to its new picture.
    for (int i = 0; i < 4; ++i) {
        m_entries[i].bar->move(1, m_entries[i].bar->y());
        if (m_entries[i].bar->width() != PanRight->width() - 2 && PanRight->width() > 2)
            m_entries[i].bar->setPixmap(highlightPicture(PanRight->width() - 2, QColor(areaInfo[i].colour)));
        m_entries[i].bar->resize(m_entries[i].bar->pixmap().size());
    }

    // Master-data strip.
    const int w = PanZl->width();
    QToolButton *goods = PanZl->findChild<QToolButton *>(QStringLiteral("Goodszl"));
    // Strip buttons sit at fifths of the strip width less a quarter of the Goodszl button's width;
    // e.g. a strip 800 wide and Goodszl 96 wide: fifth 160, quarter 24, so x 136, 296, 456 and
    // 616.
    const int quarter = layoutRound(goods->width() / 4.0);
    const int fifth = layoutRound(w / 5.0);
    goods->move(fifth - quarter, 16);
    for (const char *name : {"khzl", "gyszl", "ckzl", "zhzl"})
        PanZl->findChild<QToolButton *>(QLatin1String(name))->move(fifth * 2 - quarter, 16);
    PanZl->findChild<QToolButton *>(QStringLiteral("ygzl"))->move(fifth * 3 - quarter, 16);
    PanZl->findChild<QToolButton *>(QStringLiteral("bmzl"))->move(fifth * 4 - quarter, 16);

    // Only the shown page is laid out; another is laid out when selectArea shows it and calls
    // FormResize.
    auto visible = [this](NavigationArea a) { return !m_entries[int(a)].page->isHidden(); };
    if (visible(NavigationArea::Sales))
        layoutFlow(m_entries[0].page, {QStringLiteral("BtXSDD"), QStringLiteral("BTXSCK"), QStringLiteral("BtXSStock"),
                                       QStringLiteral("BtXSSKD"), QStringLiteral("BtXSTH")},
                   {QStringLiteral("xsjt1"), QStringLiteral("xsjt3"), QStringLiteral("xsjt4"), QStringLiteral("xsjt5")});
    if (visible(NavigationArea::Purchase))
        layoutFlow(m_entries[1].page, {QStringLiteral("Btcgdd"), QStringLiteral("BtCgrk"), QStringLiteral("BtCGStock"),
                                       QStringLiteral("BtCgFkd"), QStringLiteral("BtCgTh")},
                   {QStringLiteral("cgJT1"), QStringLiteral("cgjt3"), QStringLiteral("cgjt4"), QStringLiteral("cgjt5")});
    if (visible(NavigationArea::Warehouse))
        layoutGrid(m_entries[2].page, {QStringLiteral("BtQtck"), QStringLiteral("ckjsstock"), QStringLiteral("BtSPTJ"),
                                       QStringLiteral("BtQtrk"), QStringLiteral("BtCkPd"), QStringLiteral("BtCkdb")});
    if (visible(NavigationArea::System))
        layoutGrid(m_entries[5].page, {QStringLiteral("BtSysSetup"), QStringLiteral("BtLogs"), QStringLiteral("BtUser"),
                                       QStringLiteral("BtPass"), QStringLiteral("BtSave"), QStringLiteral("BtBack")});
    if (visible(NavigationArea::Analysis))
        layoutGrid(m_entries[4].page, {QStringLiteral("btfx1"), QStringLiteral("btfx2"), QStringLiteral("btfx3"),
                                       QStringLiteral("btfx4"), QStringLiteral("btfx5"), QStringLiteral("btfx6")});
    if (visible(NavigationArea::Funds))
        layoutFunds();
    if (visible(NavigationArea::Opening))
        layoutOpening();
}

void TDhfrm::layoutFlow(QFrame *page, const QStringList &names, const QStringList &arrows)
{
    // Five buttons in a flow: three in a row at 1/8, 3/8 and 5/8 of the width, two at 7/8 around
    // the quarter and three-quarter heights; `names` is in that flow order, `arrows` in the order
    // buildPages made them.
    const double W = page->width(), H = page->height();
    QList<QWidget *> b;
    for (const QString &n : names)
        b << page->findChild<QWidget *>(n);
    QList<QWidget *> a;
    for (const QString &n : arrows)
        a << page->findChild<QWidget *>(n);
    const int bw = b[0]->width(), bh = b[0]->height();
    const int col = layoutRound(W / 8);
    const int halfW = layoutRound(bw / 2.0), halfH = layoutRound(bh / 2.0);
    // The row is centred just above the middle, raised by 5% of the height; e.g. H 400 with
    // buttons 66 high: 200 − 33 − 20 = 147.
    const int row1 = layoutRound(H / 2) - halfH - layoutRound(H / 2 * 0.1);
    b[0]->move(col * 1 - halfW, row1);
    b[1]->move(col * 3 - halfW, row1);
    b[2]->move(col * 5 - halfW, row1);
    // The upper right button centres near H/4 raised by 2.5% of H, the lower one near 3H/4 raised
    // by 5%; e.g. H 400: tops 100 − 33 − 10 = 57 and 300 − 33 − 20 = 247.
    b[3]->move(col * 7 - halfW, layoutRound(H / 4) - halfH - layoutRound(H / 2 * 0.05));
    b[4]->move(b[3]->x(), layoutRound(H / 2) + layoutRound(H / 4) - halfH - layoutRound(H / 2 * 0.1));

    // The arrow tops sit 10 pixels above the buttons' centre line.
    const int arrowTop = row1 + halfH - 10;
    auto between = [](QWidget *left, QWidget *right, QWidget *arrow, int top) {
        // geometry().right() + 1 is the first pixel past the left button, so the centre is the
        // middle of the gap.
        const double centre = (left->geometry().right() + 1 + right->x()) / 2.0;
        arrow->move(layoutRound(centre) - layoutRound(arrow->width() / 2.0), top);
    };
    between(b[0], b[1], a[0], arrowTop);
    between(b[1], b[2], a[1], arrowTop);
    // The slanted arrows sit in the middle of the gaps, both ways.
    auto diagonal = [](QWidget *lower, QWidget *upper, QWidget *arrow) {
        const double cx = (lower->geometry().right() + 1 + upper->x()) / 2.0;
        const double cy = (upper->geometry().bottom() + 1 + lower->y()) / 2.0;
        arrow->move(layoutRound(cx) - layoutRound(arrow->width() / 2.0), layoutRound(cy) - layoutRound(arrow->height() / 2.0));
    };
    diagonal(b[2], b[3], a[2]);
    // The down-right arrow is centred in the gap between the third button and the lower right one,
    // by the rule of `diagonal` with the lower button taken from below.
    const double cx = (b[2]->geometry().right() + 1 + b[4]->x()) / 2.0;
    const double cy = (b[2]->geometry().bottom() + 1 + b[4]->y()) / 2.0;
    a[3]->move(layoutRound(cx) - layoutRound(a[3]->width() / 2.0), layoutRound(cy) - layoutRound(a[3]->height() / 2.0));
}

void TDhfrm::layoutGrid(QFrame *page, const QStringList &names)
{
    // Six buttons in two rows of three at quarters of the width: the first row centred on H/4, the
    // second with its top half a button below H/2; e.g. 800×400 with buttons 96×66: x 152, 352,
    // 552, tops 67 and 233.
    const double W = page->width(), H = page->height();
    const int col = layoutRound(W / 4);
    const int quarterH = layoutRound(H / 4);
    for (int i = 0; i < names.size(); ++i) {
        QWidget *b = page->findChild<QWidget *>(names[i]);
        const int halfH = layoutRound(b->height() / 2.0);
        const int top = i < 3 ? quarterH - halfH : quarterH * 2 + halfH;
        b->move(col * (i % 3 + 1) - layoutRound(b->width() / 2.0), top);
    }
}

void TDhfrm::layoutFunds()
{
    // Seven buttons on rows centred at 1/4, 2/4 and 3/4 of the height: left ones end at W/4,
    // middle ones centre on W/2, right ones start at 3W/4, and BtHXD alone takes the middle row;
    // e.g. W 800: x 104, 352, 600.
    QFrame *page = m_entries[int(NavigationArea::Funds)].page;
    const double W = page->width(), H = page->height();
    const int col = layoutRound(W / 4);
    const int quarterH = layoutRound(H / 4);
    auto place = [&](const char *name, int row, int left) {
        QWidget *b = page->findChild<QWidget *>(QLatin1String(name));
        b->move(left, quarterH * row - layoutRound(b->height() / 2.0));
    };
    const int bw = flowButtonSize.width();
    const int halfW = layoutRound(bw / 2.0);
    place("BtQtfk", 1, col - bw);
    place("BtZjDb", 1, col * 2 - halfW);
    place("BtFkd", 1, col * 3);
    place("BtHXD", 2, col * 2 - halfW);
    place("BtQtsk", 3, col - bw);
    place("BtFree", 3, col * 2 - halfW);
    place("BtSKD", 3, col * 3);
}

void TDhfrm::layoutOpening()
{
    QFrame *page = m_entries[int(NavigationArea::Opening)].page;
    const double H = page->height();
    auto w = [page](const char *name) { return page->findChild<QWidget *>(QLatin1String(name)); };
    const int bh = flowButtonSize.height();
    // The lefts are the design's; only the tops follow the height.
    const int top = layoutRound(H / 2) - bh;
    w("btqczl")->move(154, top);
    w("btsysstat")->move(410, top);
    // The four-button stack: btqcys half a button above `top`, btqcgoods one step of 66 + 10 above
    // it, btqcyf and btqcbank one and two steps below; e.g. H 400: top 134, stack tops 25, 101,
    // 177 and 253.
    const int ys = top - layoutRound(bh / 2.0);
    w("btqcys")->move(280, ys);
    w("btqcgoods")->move(280, ys - bh - 10);
    w("btqcyf")->move(280, ys + bh + 10);
    w("btqcbank")->move(280, ys + 2 * (bh + 10));
    // Both braces centre 20 below the middle of the row buttons, at x 258 and 380, either side of
    // the stack at 280.
    const int centre = top + layoutRound(bh / 2.0);
    QWidget *k1 = w("qckh1");
    QWidget *k2 = w("qckh2");
    k1->move(258, centre + 20 - layoutRound(k1->height() / 2.0));
    k2->move(380, centre + 20 - layoutRound(k2->height() / 2.0));
    w("qcsetup")->move(20, top);
    QWidget *arrow = w("qcjt");
    // The arrow centres vertically on the row buttons, between qcsetup at 20 and btqczl at 154.
    arrow->move(122, top + layoutRound(bh / 2.0) - layoutRound(arrow->height() / 2.0));
}

void TDhfrm::setBold(QWidget *w, bool bold, bool underline)
{
    QFont f = w->font();
    // The font is set only on a change, so repeated mouse moves do not set it again and again.
    if (f.bold() == bold && f.underline() == underline)
        return;
    f.setBold(bold);
    f.setUnderline(underline);
    w->setFont(f);
}

void TDhfrm::clearLeftHover()
{
    // Hides every hover band; captions lose bold except the selected entry's.
    for (Entry &e : m_entries) {
        e.hover->hide();
        if (e.selection->isHidden())
            setBold(e.caption, false);
    }
}

void TDhfrm::clearReportHighlight(Entry &e)
{
    // Entries without a report column return at once; otherwise every link loses bold and the bar
    // hides.
    if (!e.reports)
        return;
    for (QLabel *l : e.reports->findChildren<QLabel *>())
        if (l != e.bar)
            setBold(l, false);
    e.bar->hide();
}

void TDhfrm::clearPageHover()
{
    // The mouse is over empty space: every hover button, the shown report column and the left
    // hover are cleared.
    for (QToolButton *b : m_hoverButtons)
        setBold(b, false);
    for (int i = 0; i < 4; ++i)
        if (!m_entries[i].reports->isHidden())
            clearReportHighlight(m_entries[i]);
    clearLeftHover();
}

void TDhfrm::highlightLink(QLabel *link)
{
    // Finds the column holding the link, moves its bar to 4 above the link, which puts the 22-high
    // bar around it, and lowers the bar so the labels stay on top.
    for (int i = 0; i < 4; ++i) {
        Entry &e = m_entries[i];
        if (link->parentWidget() != e.reports)
            continue;
        clearReportHighlight(e);
        setBold(link, true);
        e.bar->move(1, link->y() - 4);
        e.bar->show();
        e.bar->lower();
    }
}

TDhfrm::Entry *TDhfrm::entryOf(QObject *watched)
{
    // Maps any of an entry's five widgets to that entry, so events on its parts act on the entry.
    for (Entry &e : m_entries)
        if (watched == e.panel || watched == e.hover || watched == e.selection || watched == e.icon
            || watched == e.caption)
            return &e;
    return nullptr;
}

// Every navigation action goes through fireMenuItem with the element's component name.
void TDhfrm::fire(const QString &component) { fireMenuItem(component); }

bool TDhfrm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // A resize of the page host, top band or report column runs the whole manual layout again.
        if (watched == pageHost || watched == PanTop || watched == PanRight)
            FormResize();
        break;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        // A left click on an entry's hover band, icon or caption selects its area and is consumed;
        // releases on the panel or the selection band do nothing here.
        if (Entry *e = entryOf(watched); e && watched != e->panel && watched != e->selection) {
            selectArea(e->area);
            return true;
        }
        // A report link fires its component.
        if (auto *l = qobject_cast<QLabel *>(watched); l && m_components.contains(l)) {
            fire(m_components.value(l));
            return true;
        }
        // Top links open help or one of the configured web pages; any other release passes on.
        if (watched == helpLink)
            helpLinkClick();
        else if (watched == webLink)
            webLinkClick();
        else if (watched == feedbackLink)
            feedbackLinkClick();
        else if (watched == contactLink)
            contactLinkClick();
        else
            break;
        return true;
    }
    case QEvent::Enter:
        // Entering bolds a hover button, gives a report link its bar, and bolds and underlines a
        // top link; losing these is left to mouse moves over the parents, as no Leave event is
        // handled.
        if (auto *b = qobject_cast<QToolButton *>(watched); b && m_hoverButtons.contains(b))
            setBold(b, true);
        else if (auto *l = qobject_cast<QLabel *>(watched); l && m_components.contains(l))
            highlightLink(l);
        else if (m_topLinks.contains(qobject_cast<QLabel *>(watched)))
            setBold(static_cast<QWidget *>(watched), true, true);
        break;
    case QEvent::MouseMove: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            break;
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Over an entry's panel only that entry's hover band shows, kept under the icon so icon
        // and caption stay on top.
        if (Entry *e = entryOf(watched); e && watched == e->panel) {
            for (Entry &other : m_entries)
                other.hover->setVisible(&other == e);
            e->hover->stackUnder(e->icon);
        } else if (watched == Panel1 && !Panel1->childAt(at)) {
            clearLeftHover();
        } else if (watched == PanTop) {
            QWidget *over = PanTop->childAt(at);
            if (!m_topLinks.contains(qobject_cast<QLabel *>(over)))
                for (QLabel *l : m_topLinks)
                    setBold(l, false, false);
        } else if (watched == PanZl || m_entries.end() != std::find_if(m_entries.begin(), m_entries.end(),
                                                                          [w](const Entry &e) { return e.page == w; })) {
            // Over empty space of the strip or a page, all page hover clears; over a mapped
            // element it stays.
            QWidget *over = w->childAt(at);
            if (!over || !m_components.contains(over))
                clearPageHover();
        } else {
            // Over empty space in a report column, that column's highlight clears.
            for (int i = 0; i < 4; ++i)
                if (watched == m_entries[i].reports) {
                    QWidget *over = w->childAt(at);
                    if (!over || !m_components.contains(over))
                        clearReportHighlight(m_entries[i]);
                }
        }
        break;
    }
    default:
        break;
    }
    // Only handled clicks are consumed; every event goes on to the base filter.
    return TBaseMdiFrm::eventFilter(watched, event);
}

void TDhfrm::closeEvent(QCloseEvent *event)
{
    // The page refuses to close until m_closeAllowed is set, whether the close comes from a button
    // or a call.
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    TBaseMdiFrm::closeEvent(event);
}

void TDhfrm::helpLinkClick()
{
    // A false result from showHelpTopic is reported as a damaged help file.
    if (!showHelpTopic(HelpTopic::Contents))
        ShowInfo(QStringLiteral("帮助文件损坏，请重新安装程序！"));
}

void TDhfrm::webLinkClick()
{
    // Each web link reads its address from the program settings, with a built-in address as the
    // fallback.
    QDesktopServices::openUrl(
        QUrl(programSetting(QStringLiteral("Links/HomePage"), QStringLiteral("https://www.example.com/")).toString()));
}

void TDhfrm::feedbackLinkClick()
{
    QDesktopServices::openUrl(QUrl(
        programSetting(QStringLiteral("Links/Feedback"), QStringLiteral("https://www.example.com/feedback")).toString()));
}

void TDhfrm::contactLinkClick()
{
    QDesktopServices::openUrl(QUrl(
        programSetting(QStringLiteral("Links/Contact"), QStringLiteral("https://www.example.com/contact")).toString()));
}

void ShowNavigationPage()
{
    // Read before OpenMdiChild, which sets Dhfrm either way.
    const bool isNew = !Dhfrm;
    OpenMdiChild(Dhfrm);
    // Only a newly made page gets its sub-window's flags changed; an open one has just been
    // brought forward.
    if (!isNew)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(Dhfrm->parentWidget())) {
        // A title without buttons: the page stays for the whole session.
        const QSize size = sub->size();
        // Changing the flags hides the window and can change its size, so the saved size is
        // restored and the sub-window shown again.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->resize(size);
        sub->show();
    }
}
