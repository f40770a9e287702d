// The measuring pass: one read of a grid's rows, beside the window, that
// finds the widest text of every printed column and keeps the last rows.
#include "platform/windows/gridpass.h"

#include "platform/threadpriority.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridcells.h"
#include "platform/windows/handoff.h"
#include "platform/windows/longwork.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double cellPaddingMm = 1;
// A grid up to half as wide again as the page prints shrunk to it, as long
// as its text stays at 小六 (6.5 pt) or larger; a wider one is split into
// column pages.
constexpr double widestShrunkGrid = 1.5;
constexpr double smallestShrunkPointSize = 6.5;
constexpr int firstPagesKept = 4;

// The widest cell text of each printed column over every row, as the pages
// print it. Laying a text out costs a few microseconds, minutes over a large
// result, so most texts are not laid out: a text of characters the font sets
// side by side without kerning is as wide as its characters' widths added;
// when the digits are all as wide, a column of fixed decimals is as wide as
// its largest or its smallest figure, and the row numbers as the last; other
// texts are laid out only when they may be the widest; a column that reached
// the widest a text may make it needs no more. It owns its font and its
// copies of the columns: the rows may be handed over on a worker thread.
class WidestTexts
{
public:
    struct Column
    {
        GridColumn column;
        int field = -1; // in the row's values
    };

    WidestTexts(const QFont &font, QPaintDevice *device, const QList<Column> &columns, double limitPx)
        : m_metrics(font, device), m_limit(limitPx), m_advances(0x10000, -1)
    {
        for (const Column &c : columns)
            m_columns.push_back(State{c});
        findSideBySide();
    }

    void take(int row, const QVector<QVariant> &values)
    {
        for (State &s : m_columns) {
            if (s.full)
                continue;
            const GridColumn &col = s.c.column;
            if (col.field.isEmpty()) {
                if (col.rowNumber && !m_sameDigits)
                    note(s, QString::number(row + 1));
                continue;
            }
            if (s.c.field < 0 || s.c.field >= values.size())
                continue;
            const QVariant &v = values.at(s.c.field);
            if (col.yesNo) {
                (isYes(v) ? s.yes : s.no) = true;
                continue;
            }
            if (v.isNull())
                continue;
            if (!col.displayFormat.isEmpty()) {
                if (const auto n = numberOf(v)) {
                    if (m_sameDigits && std::isfinite(*n)) {
                        s.figures = s.anyFigure ? std::make_pair(std::min(s.figures.first, *n),
                                                                 std::max(s.figures.second, *n))
                                                : std::make_pair(*n, *n);
                        s.anyFigure = true;
                    } else {
                        note(s, formatNumber(*n, col.displayFormat));
                    }
                    continue;
                }
            }
            if (v.typeId() == QMetaType::QString)
                note(s, *static_cast<const QString *>(v.constData()));
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                note(s, formatNumber(v.toDouble(), {}));
            else
                note(s, v.toString());
        }
    }

    // In pixels of the device, once every row was handed over.
    QVector<double> widest(int rowCount)
    {
        QVector<double> out;
        for (State &s : m_columns) {
            const GridColumn &col = s.c.column;
            if (col.field.isEmpty() && col.rowNumber && m_sameDigits && rowCount > 0)
                note(s, QString::number(rowCount));
            if (s.yes)
                note(s, QStringLiteral("是"));
            if (s.no)
                note(s, QStringLiteral("否"));
            if (s.anyFigure) {
                note(s, formatNumber(s.figures.first, col.displayFormat));
                note(s, formatNumber(s.figures.second, col.displayFormat));
            }
            out << s.widest;
        }
        return out;
    }

private:
    struct State
    {
        explicit State(const Column &column) : c(column) {}
        Column c;
        double widest = 0;
        bool full = false; // at the limit
        std::pair<double, double> figures; // smallest and largest
        bool anyFigure = false;
        bool yes = false, no = false;
        QHash<QString, double> laidOut; // texts laid out whole, by text
    };

    double advance(char16_t c)
    {
        float &a = m_advances[c];
        if (a < 0)
            a = float(m_metrics.horizontalAdvance(QString(QChar(c))));
        return a;
    }

    // Printable ASCII characters that the font sets side by side: each pair
    // as wide as its two characters. Texts of them are added, not laid out.
    void findSideBySide()
    {
        m_sideBySide.assign(0x80, false);
        QList<char16_t> found;
        for (char16_t c = 0x20; c < 0x7f; ++c) {
            const double w = advance(c);
            auto alone = [&](char16_t a, char16_t b) {
                const QChar pair[2] = {QChar(a), QChar(b)};
                return m_metrics.horizontalAdvance(QString(pair, 2)) == advance(a) + advance(b);
            };
            bool ok = w > 0 && alone(c, c);
            for (qsizetype i = 0; ok && i < found.size(); ++i)
                ok = alone(c, found[i]) && alone(found[i], c);
            if (ok) {
                found << c;
                m_sideBySide[c] = true;
            }
        }
        // Figures of fixed decimals grow with their digits alone.
        m_sameDigits = m_sideBySide[u'.'] && m_sideBySide[u'-'];
        for (char16_t d = u'0'; d <= u'9'; ++d)
            m_sameDigits = m_sameDigits && m_sideBySide[d] && advance(d) == advance(u'0');
    }

    void note(State &s, const QString &text)
    {
        if (text.isEmpty())
            return;
        double added = 0;
        bool sideBySide = true;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (ch.isSurrogate()) {
                sideBySide = false;
                added = std::numeric_limits<double>::infinity(); // no width of its own: laid out
                break;
            }
            added += advance(c);
            sideBySide = sideBySide && c < 0x80 && m_sideBySide[c];
        }
        double width = added;
        if (!sideBySide) {
            // Kerning and shaping narrow a text, rarely widen it: one well
            // under the widest so far is not laid out.
            if (added * 1.2 < s.widest)
                return;
            const auto known = s.laidOut.constFind(text);
            if (known != s.laidOut.constEnd()) {
                width = *known;
            } else {
                width = m_metrics.horizontalAdvance(text);
                if (s.laidOut.size() < 20000)
                    s.laidOut.insert(text, width);
            }
        }
        if (width > s.widest) {
            s.widest = width;
            if (s.widest >= m_limit) {
                s.full = true;
                s.laidOut = {};
            }
        }
    }

    QFontMetricsF m_metrics;
    double m_limit;
    std::vector<float> m_advances; // by UTF-16 unit; -1 until asked
    std::vector<bool> m_sideBySide;
    bool m_sameDigits = false;
    std::vector<State> m_columns;
};

// Rows handed over by a read and taken on a thread of their own, so that
// what is done with them does not slow the read: in batches, a few of them
// waiting at most.
class RowsAside
{
public:
    using Take = std::function<void(int row, const QVector<QVariant> &values)>;

    // `begin` runs first on that thread: what the rows are taken into may be
    // made there, off the window's thread.
    RowsAside(Take take, std::function<void()> begin) : m_take(std::move(take)), m_begin(std::move(begin))
    {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~RowsAside() { finish(); }

    // On the reading thread.
    void add(int row, const QVector<QVariant> &values)
    {
        m_filling.append({row, values}); // shares the values, copies nothing
        if (m_filling.size() >= batchRows)
            handOver();
    }

    // Every row handed over taken; the thread ended.
    void finish()
    {
        if (!m_thread)
            return;
        handOver();
        m_handOff.end();
        m_thread->wait();
        m_thread.reset();
    }

private:
    using Batch = QVector<std::pair<int, QVector<QVariant>>>;
    static constexpr int batchRows = 256;

    void handOver()
    {
        if (!m_filling.isEmpty())
            m_handOff.put(std::exchange(m_filling, {}));
    }

    void run()
    {
        yieldCoreToWindow(); // the measuring beside the read, as the read and the drawing
        if (m_begin)
            m_begin();
        while (std::optional<Batch> batch = m_handOff.take()) {
            for (const auto &[row, values] : std::as_const(*batch))
                m_take(row, values);
            m_handOff.giveBack(std::move(*batch)); // freed by the reading thread
        }
    }

    Take m_take;
    std::function<void()> m_begin;
    Batch m_filling;
    BoundedHandOff<Batch> m_handOff{16};
    std::unique_ptr<QThread> m_thread;
};

} // namespace

std::optional<GridPass> measureGridPass(const GridPassSetup &setup, QPagedPaintDevice *paper, QWidget *parent)
{
    const double pxPerMm = paper->logicalDpiY() / 25.4;
    const QFontMetricsF bodyMetrics(setup.bodyFont, paper);
    const QFontMetricsF headerMetrics(setup.headerFont, paper);

    GridPass pass;
    PagePlanInput &in = pass.input;
    in.cellPaddingMm = cellPaddingMm;
    in.headerHeightMm = headerMetrics.height() / pxPerMm + 3;
    in.textLineHeightMm = bodyMetrics.height() / pxPerMm + 1;
    in.gapBelowTextLinesMm = 1;
    in.rowHeightMm = bodyMetrics.height() / pxPerMm + 1.6;
    in.pageFooterHeightMm = bodyMetrics.height() / pxPerMm + 2;
    in.textLines = setup.textLines;
    in.smallestScale = std::max(1 / widestShrunkGrid, smallestShrunkPointSize / setup.pointSize);

    const DataGrid *grid = setup.grid;
    if (grid) {
        // The grid's widths in its own text size, on paper in the print text size:
        // a cell that shows its whole text on screen shows it on paper too.
        const QFont screenFont = grid->font();
        const double screenPx = screenFont.pixelSize() > 0 ? screenFont.pixelSize()
                                                           : screenFont.pointSizeF() * grid->logicalDpiY() / 72.0;
        const double mmPerPx = setup.pointSize * 25.4 / 72.0 / std::max(1.0, screenPx);
        const GridModel *model = grid->gridModel();
        const QList<int> printed = setup.columns;
        // Paper has room that a screen lacks: a phone number or a barcode
        // prints whole. The widest text of each column, in one read of the rows.
        QList<WidestTexts::Column> columns;
        for (int logical : printed)
            columns << WidestTexts::Column{grid->column(logical), model->fieldOfColumn(logical)};
        // A column whose texts reach this width is as wide as a text makes it
        // (a pixel over, so the plan's limit holds after rounding).
        const double limitPx = (in.widestTextMm - 2 * in.cellPaddingMm) * pxPerMm + 1;
        // Made on the measuring thread: finding which characters the font
        // sets side by side takes thousands of layouts, which would hold the
        // window before its progress window shows.
        std::optional<WidestTexts> widestTexts;
        // The rows of a last page: as many as the paper's long side holds at the smallest scale.
        const QSizeF sheet = paper->pageLayout().pageSize().size(QPageSize::Millimeter);
        const int kept = int(std::ceil(std::max(sheet.width(), sheet.height()) / (in.rowHeightMm * in.smallestScale))) + 1;
        QVector<std::pair<int, QVector<QVariant>>> last(kept);
        // And the rows of the first few pages, which the preview shows first.
        const int firstKept = firstPagesKept * kept;
        int handedOver = 0;
        RowsAside aside([&widestTexts](int row, const QVector<QVariant> &values) { widestTexts->take(row, values); },
                        [&] { widestTexts.emplace(setup.bodyFont, paper, columns, limitPx); });
        const LongWorkEnd read = readRowsWithProgress(parent, QStringLiteral("正在准备打印页面..."), *model,
                                                      [&](int row, const QVector<QVariant> &values) {
                                                          aside.add(row, values);
                                                          if (handedOver < firstKept)
                                                              pass.firstRows << values;
                                                          last[handedOver++ % kept] = {row, values};
                                                          return true;
                                                      });
        aside.finish();
        if (read != LongWorkEnd::Done)
            return std::nullopt;
        // The rows are as many as the read handed over: the total comes from
        // the read itself, not from a count asked for before it (which would
        // hold the window until a count or a sort still running is in).
        in.rowCount = handedOver;
        // Kept only when they are the rows' end, one after another.
        const int first = std::max(0, handedOver - kept);
        for (int i = first; i < handedOver; ++i)
            pass.lastRows << last[i % kept].second;
        pass.lastRowsFrom = pass.lastRows.isEmpty() ? 0 : last[first % kept].first;
        if (pass.lastRowsFrom + pass.lastRows.size() != in.rowCount)
            pass.lastRows.clear();
        const QVector<double> widest = widestTexts->widest(in.rowCount);
        bool footer = false;
        for (int i = 0; i < printed.size(); ++i) {
            const GridColumn &c = grid->column(printed[i]);
            footer = footer || c.footer != FooterKind::None;
            in.columns << PagePlanColumn{printed[i], grid->columnWidthPx(printed[i]) * mmPerPx,
                                         bodyMetrics.horizontalAdvance(c.title) / pxPerMm, widest[i] / pxPerMm};
        }
        in.footerRow = footer && grid->isFooterVisible();
        if (in.footerRow) {
            // Sums print whole; a "合计：" label runs on over the empty footers beside it.
            for (PagePlanColumn &c : in.columns) {
                if (grid->column(c.id).footer == FooterKind::Sum)
                    c.textWidthMm = std::max(
                        c.textWidthMm, bodyMetrics.horizontalAdvance(grid->footerDisplayText(c.id)) / pxPerMm);
            }
        }
        in.keyColumns = setup.keyColumns;
    }
    return pass;
}

