/*
 * Turns a print format's bands into prepared pages of texts, lines and frames measured in mm, and
 * paints such pages at any resolution. preparePages runs Layout once: space for the page footers
 * is reserved, each new page starts with the page header bands, bands that do not fit move to a
 * new page, and tables repeat their column titles after a break and may end with a sum row. Only
 * when every page exists does finish place the footers, put in the page count and cut unwrapped
 * texts to their cells. Bracketed names expand through placeholderText and formatPrintValue
 * against the context's datasets, variables and decimals, and paintPreparedPage scales mm to
 * device pixels with deviceFont's family list.
 */
#include "printrenderer.h"

#include "platform/capitalamount.h"
#include "platform/clock.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Stands in for the page count until every page is laid out.
const QString kPageCountMark = QStringLiteral("\u0001PAGES\u0001");
// Taken off both sides: finish cuts unwrapped texts to the cell width less twice this, and
// paintPreparedPage draws inside the rect shrunk by the same amount, so a cut text is what fits
// when drawn.
const double kPadding = 0.6; // mm between a cell's edge and its text
// A point is 1/72 inch, so 10 pt is about 3.53 mm.
const double kPointMm = 25.4 / 72.0;

// Any other format, an empty one included, takes the amount decimals.
int decimalsOf(const QString &format, const PrintContext &c)
{
    if (format == QLatin1String("qty"))
        return c.qtyDecimals;
    if (format == QLatin1String("price"))
        return c.priceDecimals;
    return c.amountDecimals;
}

// The context's formatter wins when set; otherwise roundHalfEven's value is printed with exactly n
// decimals.
QString numberText(double v, int n, const PrintContext &c)
{
    if (c.formatNumber)
        return c.formatNumber(v, n);
    return QString::number(roundHalfEven(v, n), 'f', n);
}

// Read through the text, so " 12.5 " stored as a string counts as 12.5; false for null or text
// that is no number, and callers then skip the value.
bool toNumber(const QVariant &v, double &out)
{
    if (v.isNull())
        return false;
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// The widest beginning of the text that fits into the width; `m` measures
// the text's font at 100 pixels to the mm.
QString cutToWidth(const QString &text, const QFontMetricsF &m, double widthMm)
{
    // The metrics are made at 100 px to the mm, so a 20 mm width is a limit of 2000.
    const double limit = widthMm * 100.0;
    if (m.horizontalAdvance(text) <= limit)
        return text;
    // Binary search for the longest beginning that fits: lo always fits (the empty one does), and
    // mid rounds up so lo = mid always moves; with 10 characters of which 6 fit it tries 5, 8, 6,
    // 7 and ends at 6.
    int lo = 0, hi = int(text.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(text.left(mid)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

// Walks the bands once with a cursor m_y in mm and an index of the page being filled; the template
// and context are held by reference, so both must outlive run().
class Layout
{
public:
    Layout(const PrintTemplate &t, const PrintContext &c) : m_t(t), m_c(c) {}

    QList<PreparedPage> run()
    {
        // Summed before any page exists so bottomLimit keeps room for every footer band on every
        // page.
        for (const PrintBand &b : m_t.bands)
            if (b.kind == PrintBandKind::PageFooter)
                m_footerHeight += b.height;
        newPage();
        // Page headers and footers are skipped here: newPage and finish place them on each page.
        for (const PrintBand &b : m_t.bands) {
            switch (b.kind) {
            case PrintBandKind::PageHeader:
            case PrintBandKind::PageFooter:
                break;
            case PrintBandKind::Title:
            case PrintBandKind::Header:
            case PrintBandKind::Summary:
                if (!fits(b.height))
                    newPage();
                placeBand(b);
                break;
            case PrintBandKind::Table:
                placeTable(b);
                break;
            }
        }
        finish();
        return m_pages;
    }

private:
    double bottomLimit() const { return m_t.page.pageHeight() - m_t.page.bottom - m_footerHeight; }
    // The small tolerance absorbs rounding; a band taller than the whole body is still placed when
    // the cursor is at the body's top, rather than opening page after page.
    bool fits(double h) const { return m_y + h <= bottomLimit() + 1e-6 || m_y <= m_bodyTop + 1e-6; }

    void newPage()
    {
        PreparedPage p;
        p.width = m_t.page.pageWidth();
        p.height = m_t.page.pageHeight();
        m_pages.append(p);
        // Points page() and [页码] at the new page.
        m_target = int(m_pages.size()) - 1;
        m_y = m_t.page.top;
        for (const PrintBand &b : m_t.bands)
            if (b.kind == PrintBandKind::PageHeader)
                placeBand(b);
        m_bodyTop = m_y;
    }

    PreparedPage &page() { return m_pages[m_target]; }

    // [页码] is known now, but [总页数] is not until the last page, so it gets the mark that finish
    // replaces; text outside brackets is copied unchanged.
    QString expand(const QString &text, const QString &format)
    {
        static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString out;
        qsizetype last = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1).trimmed();
            if (name == QStringLiteral("页码"))
                out += QString::number(m_target + 1);
            else if (name == QStringLiteral("总页数"))
                out += kPageCountMark;
            else
                out += placeholderText(name, format, m_c);
            last = m.capturedEnd();
        }
        return out + text.mid(last);
    }

    void addText(const QRectF &r, const QString &text, const PrintFont &font, int align, bool wrap, int frame)
    {
        page().texts.append({r, text, font, align, wrap});
        if (frame & FrameLeft)
            page().lines.append({QLineF(r.topLeft(), r.bottomLeft())});
        if (frame & FrameTop)
            page().lines.append({QLineF(r.topLeft(), r.topRight())});
        if (frame & FrameRight)
            page().lines.append({QLineF(r.topRight(), r.bottomRight())});
        if (frame & FrameBottom)
            page().lines.append({QLineF(r.bottomLeft(), r.bottomRight())});
    }

    // With a top the band is placed there and the cursor stays (footers); without one it goes at
    // the cursor, which then moves down by the band's height. Object rects are relative to the
    // left margin and the band's top.
    void placeBand(const PrintBand &b, double top = -1)
    {
        const double y = top < 0 ? m_y : top;
        const QPointF origin(m_t.page.left, y);
        for (const PrintObject &o : b.objects) {
            const QRectF r = o.rect.translated(origin);
            switch (o.kind) {
            case PrintObjectKind::Text:
                addText(r, expand(o.text, o.format), o.font, o.align, o.wordWrap, o.frame);
                break;
            case PrintObjectKind::Line:
                page().lines.append({QLineF(r.topLeft(), r.bottomRight())});
                break;
            case PrintObjectKind::Rect:
                page().rects.append(r);
                break;
            }
        }
        if (top < 0)
            m_y += b.height;
    }

    // One row of a table: its cells with the grid around them.
    void placeRow(const PrintBand &b, const QStringList &cells)
    {
        // A line across the whole table above and below the row, the left edge, then each column's
        // right edge; a missing cell is an empty text.
        double x = m_t.page.left + b.left;
        const double h = b.height;
        page().lines.append({QLineF(x, m_y, x + tableWidth(b), m_y)});
        page().lines.append({QLineF(x, m_y + h, x + tableWidth(b), m_y + h)});
        page().lines.append({QLineF(x, m_y, x, m_y + h)});
        for (int i = 0; i < b.columns.size(); ++i) {
            const PrintColumn &c = b.columns.at(i);
            page().texts.append({QRectF(x, m_y, c.width, h), cells.value(i), b.font, c.align, false});
            x += c.width;
            page().lines.append({QLineF(x, m_y, x, m_y + h)});
        }
        m_y += h;
    }

    static double tableWidth(const PrintBand &b)
    {
        double w = 0;
        for (const PrintColumn &c : b.columns)
            w += c.width;
        return w;
    }

    void placeTitles(const PrintBand &b)
    {
        QStringList titles;
        for (const PrintColumn &c : b.columns)
            titles << c.title;
        PrintBand titleRow = b;
        titleRow.font.bold = true;
        for (PrintColumn &c : titleRow.columns)
            c.align = 0x0004 | 0x0080; // centred titles
        placeRow(titleRow, titles);
    }

    void placeTable(const PrintBand &b)
    {
        const PrintDataset *data = findDataset(m_c.datasets, b.dataset);
        // A dataset not found gives no rows, but the titles and any sum row are still placed.
        const int rowCount = data ? int(data->rows.size()) : 0;
        // Room for the titles and one row (both take the band's height), so titles never stand
        // alone at a page's foot.
        if (!fits(2 * b.height))
            newPage();
        placeTitles(b);
        for (int r = 0; r < rowCount; ++r) {
            // Every page the table runs onto repeats its column titles.
            if (!fits(b.height)) {
                newPage();
                placeTitles(b);
            }
            QStringList cells;
            for (const PrintColumn &c : b.columns)
                cells << formatPrintValue(data->value(r, c.field), c.format, m_c);
            placeRow(b, cells);
        }
        if (!b.sumRow)
            return;
        if (!fits(b.height)) {
            newPage();
            placeTitles(b);
        }
        QStringList cells;
        // Summed columns total all rows of the dataset through the 合计 placeholder; only the first
        // column, when it is not summed, carries the label.
        for (int i = 0; i < b.columns.size(); ++i) {
            const PrintColumn &c = b.columns.at(i);
            if (c.sum)
                cells << placeholderText(QStringLiteral("合计.") + b.dataset + QLatin1Char('.') + c.field, c.format, m_c);
            else
                cells << (i == 0 ? b.sumLabel : QString());
        }
        placeRow(b, cells);
    }

    void finish()
    {
        // Taken before the footers go in, since placing them adds no pages.
        const QString count = QString::number(m_pages.size());
        // The loop sets m_target, so a footer's [页码] expands to its own page's number.
        for (m_target = 0; m_target < m_pages.size(); ++m_target) {
            // Footers stack downward from the same limit bottomLimit keeps clear.
            double y = m_t.page.pageHeight() - m_t.page.bottom - m_footerHeight;
            for (const PrintBand &b : m_t.bands)
                if (b.kind == PrintBandKind::PageFooter) {
                    placeBand(b, y);
                    y += b.height;
                }
        }
        // A bill has a few fonts and thousands of texts: each font is measured once.
        QList<std::pair<PrintFont, QFontMetricsF>> measures;
        const auto measureOf = [&measures](const PrintFont &font) -> const QFontMetricsF & {
            for (const auto &[known, metrics] : measures)
                if (known == font)
                    return metrics;
            measures.append({font, QFontMetricsF(deviceFont(font, 100.0))});
            return measures.last().second;
        };
        for (PreparedPage &p : m_pages)
            for (PreparedText &t : p.texts) {
                // Every text, footers included, gets the real count in place of the mark.
                t.text.replace(kPageCountMark, count);
                // Wrapped texts stay whole: the painter wraps them and the clip bounds them.
                if (!t.wordWrap)
                    t.text = cutToWidth(t.text, measureOf(t.font), t.rect.width() - 2 * kPadding);
            }
    }

    const PrintTemplate &m_t;
    const PrintContext &m_c;
    QList<PreparedPage> m_pages;
    int m_target = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_footerHeight = 0;
};

} // namespace

QStringList PreparedPage::allTexts() const
{
    QStringList out;
    for (const PreparedText &t : texts)
        out << t.text;
    return out;
}

// A numeric format whose value is no number falls through to the plain text below; a date that is
// not a QDate or QDateTime keeps its text's first 10 characters.
QString formatPrintValue(const QVariant &value, const QString &format, const PrintContext &context)
{
    double n = 0;
    if (format == QLatin1String("qty") || format == QLatin1String("price") || format == QLatin1String("amount")) {
        if (toNumber(value, n))
            return numberText(n, decimalsOf(format, context), context);
    } else if (format == QLatin1String("capital")) {
        if (toNumber(value, n))
            return chineseCapitalAmount(n);
    } else if (format == QLatin1String("date")) {
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return value.toString().left(10);
    }
    // Up to 15 significant digits, so a sum such as 0.1 + 0.2 prints as 0.3.
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

// 打印日期 is today (the context's clock when set); 合计.set.field sums the field over all rows, as an
// amount unless a format is given; set.field reads the first row; any other name asks the
// context's variable, empty when null.
QString placeholderText(const QString &name, const QString &format, const PrintContext &context)
{
    if (name == QStringLiteral("打印日期")) {
        const QDate d = context.today ? context.today() : CurrentDate();
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() == 3 && parts.at(0) == QStringLiteral("合计")) {
        double sum = 0;
        if (const PrintDataset *d = findDataset(context.datasets, parts.at(1)))
            for (int r = 0; r < d->rows.size(); ++r) {
                double v = 0;
                if (toNumber(d->value(r, parts.at(2)), v))
                    sum += v;
            }
        return formatPrintValue(sum, format.isEmpty() ? QStringLiteral("amount") : format, context);
    }
    if (parts.size() == 2) {
        const PrintDataset *d = findDataset(context.datasets, parts.at(0));
        return d ? formatPrintValue(d->value(0, parts.at(1)), format, context) : QString();
    }
    const QVariant v = context.variable ? context.variable(name) : QVariant();
    return v.isNull() ? QString() : formatPrintValue(v, format, context);
}

QList<PreparedPage> preparePages(const PrintTemplate &t, const PrintContext &context)
{
    return Layout(t, context).run();
}

// 宋体 or, where it is missing, the installed Chinese fonts, best first. The
// TrueType ones lead (a Ming serif like 宋体, then the Hei ones): with the
// Noto CJK OpenType fonts the PDF writer's text layer loses the digits beside
// a letter and maps some characters to Kangxi radicals, so such a PDF could
// not be searched or copied from. Noto stays as the last resort.
// Looked up once: every text laid out or drawn asks, and the font database's
// look-up costs about a millisecond (seconds over a long bill).
QStringList pdfSafeChineseFamilies()
{
    // Checked once in a static; when none is installed the whole list is kept so the font still
    // names them all.
    static const QStringList families = [] {
        const QStringList candidates = {
            QStringLiteral("宋体"),           QStringLiteral("SimSun"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Noto Sans CJK SC")};
        QStringList installed;
        for (const QString &family : candidates)
            if (QFontDatabase::hasFamily(family))
                installed << family;
        return installed.isEmpty() ? candidates : installed;
    }();
    return families;
}

QFont deviceFont(const PrintFont &font, double pixelsPerMm)
{
    // Another family first where installed; the Chinese fonts fill in what
    // it lacks (and stand in for it where it is missing).
    QStringList families = pdfSafeChineseFamilies();
    // 宋体 already leads the list and is not put in twice.
    if (font.family != QStringLiteral("宋体"))
        families.prepend(font.family);
    QFont f(families.first());
    f.setFamilies(families);
    f.setBold(font.bold);
    // Point size to pixels: 10.5 pt at 100 px to the mm is 10.5 × 0.3528 × 100 ≈ 370; never below
    // 1.
    f.setPixelSize(qMax(1, qRound(font.pointSize * kPointMm * pixelsPerMm)));
    return f;
}

void paintPreparedPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm)
{
    painter.save();
    const auto px = [pixelsPerMm](const QRectF &r) {
        return QRectF(r.x() * pixelsPerMm, r.y() * pixelsPerMm, r.width() * pixelsPerMm, r.height() * pixelsPerMm);
    };
    QPen pen(Qt::black);
    // 0.2 mm wide but at least one pixel: at 300 dpi (about 11.8 px to the mm) it is about 2.4 px.
    pen.setWidthF(qMax(1.0, 0.2 * pixelsPerMm));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PreparedLine &l : page.lines)
        painter.drawLine(QLineF(l.line.p1() * pixelsPerMm, l.line.p2() * pixelsPerMm));
    for (const QRectF &r : page.rects)
        painter.drawRect(px(r));
    for (const PreparedText &t : page.texts) {
        // Empty texts are skipped without setting a font.
        if (t.text.isEmpty())
            continue;
        painter.setFont(deviceFont(t.font, pixelsPerMm));
        // Drawn inside the padding but clipped to the full cell, so wrapped text taller than its
        // cell does not spill over its neighbours.
        const QRectF inner = px(t.rect.adjusted(kPadding, 0, -kPadding, 0));
        painter.save();
        painter.setClipRect(px(t.rect));
        painter.drawText(inner, t.align | (t.wordWrap ? Qt::TextWordWrap : 0), t.text);
        painter.restore();
    }
    painter.restore();
}
