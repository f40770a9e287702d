#include "platform/windows/gridprinter.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridcells.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/printrenderer.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QMutex>
#include <QTemporaryFile>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr double headerPointSize = 20;
constexpr double maximumPointSize = 10; // a large screen font would waste paper
constexpr double cellPaddingMm = 1;
// A grid up to half as wide again as the page prints shrunk to it, as long
// as its text stays at 小六 (6.5 pt) or larger; a wider one is split into
// column pages.
constexpr double widestShrunkGrid = 1.5;
constexpr double smallestShrunkPointSize = 6.5;

QPageLayout::Orientation toQt(PageOrientation o)
{
    return o == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void setUpPaper(QPrinter &printer, const QString &title)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(GridPrinter::marginMm, GridPrinter::marginMm, GridPrinter::marginMm,
                                     GridPrinter::marginMm),
                           QPageLayout::Millimeter);
    printer.setDocName(title);
}

bool isRowNumberColumn(const GridColumn &c) { return c.rowNumber || c.field.isEmpty(); }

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

    explicit RowsAside(Take take) : m_take(std::move(take))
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
        {
            QMutexLocker lock(&m_mutex);
            m_ended = true;
            m_changed.wakeAll();
        }
        m_thread->wait();
        m_thread.reset();
    }

private:
    using Batch = QVector<std::pair<int, QVector<QVariant>>>;
    static constexpr int batchRows = 256;
    static constexpr int waitingBatches = 16;

    void handOver()
    {
        if (m_filling.isEmpty())
            return;
        QList<Batch> taken;
        {
            QMutexLocker lock(&m_mutex);
            while (m_waiting.size() >= waitingBatches)
                m_changed.wait(&m_mutex);
            m_waiting.append(std::move(m_filling));
            m_filling = {};
            taken.swap(m_taken);
            m_changed.wakeAll();
        }
        // Freed here, where the read made them: a free on another thread
        // would contend with the read's own allocations.
        taken.clear();
    }

    void run()
    {
        for (;;) {
            Batch batch;
            {
                QMutexLocker lock(&m_mutex);
                while (m_waiting.isEmpty() && !m_ended)
                    m_changed.wait(&m_mutex);
                if (m_waiting.isEmpty())
                    return;
                batch = m_waiting.takeFirst();
                m_changed.wakeAll();
            }
            for (const auto &[row, values] : std::as_const(batch))
                m_take(row, values);
            QMutexLocker lock(&m_mutex);
            m_taken.append(std::move(batch));
        }
    }

    Take m_take;
    Batch m_filling;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QList<Batch> m_waiting;
    QList<Batch> m_taken; // measured, to be freed by the reading thread
    bool m_ended = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

GridPrinter::GridPrinter(Style style)
{
    const QString pages = QStringLiteral("第 &[Page]页/共&[Pages]页");
    if (style == Style::List) {
        m_footerLeft = QStringLiteral("打印日期：&[date]");
        m_footerRight = pages;
    } else {
        m_footerCentre = pages;
    }
}

QString GridPrinter::expandPageText(const QString &text, const QDate &date, int page, int pages)
{
    QString out = text;
    out.replace(QStringLiteral("&[date]"), date.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    return out;
}

QFont GridPrinter::songtiFont(double pointSize, bool bold)
{
    // The print formats' families: a grid printed to PDF keeps searchable text.
    const QStringList families = pdfSafeChineseFamilies();
    QFont font(families.first());
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QList<int> GridPrinter::printedColumns() const
{
    QList<int> out;
    if (!m_grid)
        return out;
    for (int logical = 0; logical < m_grid->columnCount(); ++logical) {
        if (m_grid->isColumnVisible(logical))
            out << logical;
    }
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_grid->visualPosition(a) < m_grid->visualPosition(b); });
    return out;
}

int GridPrinter::keyColumnCount() const
{
    if (m_keyColumns >= 0 || !m_grid)
        return std::max(0, m_keyColumns);
    const QList<int> columns = printedColumns();
    int n = 0;
    while (n < columns.size() && isRowNumberColumn(m_grid->column(columns[n])))
        ++n;
    if (n < columns.size())
        ++n; // the code, date or number that the rows start with
    if (n < columns.size() && m_grid->column(columns[n]).title.contains(QStringLiteral("名称")))
        ++n;
    return n;
}

double GridPrinter::printPointSize() const
{
    if (!m_grid)
        return maximumPointSize;
    const QFont font = m_grid->font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return std::clamp(points, minimumPointSize, maximumPointSize);
}

QFont GridPrinter::bodyFont() const { return songtiFont(printPointSize()); }

std::optional<GridPass> GridPrinter::measurePages(QPrinter *printer, QWidget *parent) const
{
    const double pxPerMm = printer->resolution() / 25.4;
    const QFont body = bodyFont();
    const QFontMetricsF bodyMetrics(body, printer);
    const QFontMetricsF headerMetrics(songtiFont(headerPointSize, true), printer);

    GridPass pass;
    PagePlanInput &in = pass.input;
    in.cellPaddingMm = cellPaddingMm;
    in.headerHeightMm = headerMetrics.height() / pxPerMm + 3;
    in.textLineHeightMm = bodyMetrics.height() / pxPerMm + 1;
    in.gapBelowTextLinesMm = 1;
    in.rowHeightMm = bodyMetrics.height() / pxPerMm + 1.6;
    in.pageFooterHeightMm = bodyMetrics.height() / pxPerMm + 2;
    in.textLines = int(m_lines.size());
    in.smallestScale = std::max(1 / widestShrunkGrid, smallestShrunkPointSize / printPointSize());

    if (m_grid) {
        // The grid's widths in its own text size, on paper in the print text size:
        // a cell that shows its whole text on screen shows it on paper too.
        const QFont screenFont = m_grid->font();
        const double screenPx = screenFont.pixelSize() > 0 ? screenFont.pixelSize()
                                                           : screenFont.pointSizeF() * m_grid->logicalDpiY() / 72.0;
        const double mmPerPx = printPointSize() * 25.4 / 72.0 / std::max(1.0, screenPx);
        const GridModel *model = m_grid->gridModel();
        in.rowCount = m_grid->rowCount();
        const QList<int> printed = printedColumns();
        // Paper has room that a screen lacks: a phone number or a barcode
        // prints whole. The widest text of each column, in one read of the rows.
        QList<WidestTexts::Column> columns;
        for (int logical : printed)
            columns << WidestTexts::Column{m_grid->column(logical), model->fieldOfColumn(logical)};
        // A column whose texts reach this width is as wide as a text makes it
        // (a pixel over, so the plan's limit holds after rounding).
        const double limitPx = (in.widestTextMm - 2 * in.cellPaddingMm) * pxPerMm + 1;
        WidestTexts widestTexts(songtiFont(printPointSize()), printer, columns, limitPx);
        // The rows of a last page: as many as the paper's long side holds at the smallest scale.
        const QSizeF paper = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
        const int kept = int(std::ceil(std::max(paper.width(), paper.height()) / (in.rowHeightMm * in.smallestScale))) + 1;
        QVector<std::pair<int, QVector<QVariant>>> last(kept);
        int handedOver = 0;
        RowsAside aside([&widestTexts](int row, const QVector<QVariant> &values) { widestTexts.take(row, values); });
        const LongWorkEnd read = readRowsWithProgress(parent, QStringLiteral("正在准备打印页面..."), *model,
                                                      [&](int row, const QVector<QVariant> &values) {
                                                          aside.add(row, values);
                                                          last[handedOver++ % kept] = {row, values};
                                                          return true;
                                                      });
        aside.finish();
        if (read != LongWorkEnd::Done)
            return std::nullopt;
        // Kept only when they are the rows' end, one after another.
        const int first = std::max(0, handedOver - kept);
        for (int i = first; i < handedOver; ++i)
            pass.lastRows << last[i % kept].second;
        pass.lastRowsFrom = pass.lastRows.isEmpty() ? 0 : last[first % kept].first;
        if (handedOver != in.rowCount || pass.lastRowsFrom + pass.lastRows.size() != in.rowCount)
            pass.lastRows.clear();
        const QVector<double> widest = widestTexts.widest(in.rowCount);
        bool footer = false;
        for (int i = 0; i < printed.size(); ++i) {
            const GridColumn &c = m_grid->column(printed[i]);
            footer = footer || c.footer != FooterKind::None;
            in.columns << PagePlanColumn{printed[i], m_grid->columnWidthPx(printed[i]) * mmPerPx,
                                         bodyMetrics.horizontalAdvance(c.title) / pxPerMm, widest[i] / pxPerMm};
        }
        in.footerRow = footer && m_grid->isFooterVisible();
        if (in.footerRow) {
            // Sums print whole; a "合计：" label runs on over the empty footers beside it.
            for (PagePlanColumn &c : in.columns) {
                if (m_grid->column(c.id).footer == FooterKind::Sum)
                    c.textWidthMm = std::max(
                        c.textWidthMm, bodyMetrics.horizontalAdvance(m_grid->footerDisplayText(c.id)) / pxPerMm);
            }
        }
        in.keyColumns = keyColumnCount();
    }
    return pass;
}

GridPagePlan GridPrinter::planPages(PagePlanInput measured, const QPrinter &printer,
                                    std::optional<PageOrientation> orientation)
{
    // The printer's paper with our margins, whatever the printer was given.
    const QPageLayout layout(printer.pageLayout().pageSize(), QPageLayout::Portrait,
                             QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    measured.portraitArea = layout.paintRect(QPageLayout::Millimeter).size();
    measured.orientation = orientation;
    return PlanGridPages(measured);
}

GridPagePlan GridPrinter::preparePages(QPrinter *printer, std::optional<PageOrientation> orientation) const
{
    const std::optional<GridPass> pass = measurePages(printer);
    return pass ? planPages(pass->input, *printer, orientation) : GridPagePlan{};
}

void GridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPaper(printer, m_title);
    std::optional<GridPass> pass = measurePages(&printer, parent);
    if (!pass)
        return;
    GridPreview dialog(*this, std::move(*pass), &printer, parent);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    dialog.exec();
}

bool GridPrinter::printToPdf(const QString &path, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPaper(printer, m_title);
    return print(&printer, parent);
}

bool GridPrinter::print(QPrinter *printer, QWidget *parent)
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    const std::optional<GridPass> pass = measurePages(printer, parent);
    if (!pass)
        return false;
    return printPages(printer, planPages(pass->input, *printer), parent, &*pass) == LongWorkEnd::Done;
}

LongWorkEnd GridPrinter::printPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent,
                                    const GridPass *pass) const
{
    // A file is written beside its place and moved there when whole: after
    // 取消 or a failure nothing is at the path, and a file there is kept.
    const QString path = printer->outputFileName();
    std::optional<QTemporaryFile> temp;
    if (!path.isEmpty()) {
        const QFileInfo target(path);
        if (target.isDir())
            return LongWorkEnd::Failed;
        temp.emplace(target.absolutePath() + QStringLiteral("/.print-XXXXXX.") +
                     (target.suffix().isEmpty() ? QStringLiteral("pdf") : target.suffix()));
        if (!temp->open())
            return LongWorkEnd::Failed;
        temp->close();
        printer->setOutputFileName(temp->fileName());
    }
    const LongWorkEnd end = paintPages(printer, plan, parent, pass);
    if (!temp)
        return end;
    printer->setOutputFileName(path);
    if (end != LongWorkEnd::Done)
        return end;
    // The temporary file is private to its owner; the file gets the
    // permissions of the one it replaces, or those of an ordinary new file.
    const QFileDevice::Permissions permissions =
        QFile::exists(path) ? QFile::permissions(path)
                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther;
    std::error_code error; // rename(2) replaces the file in one step
    std::filesystem::rename(QFile::encodeName(temp->fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                            error);
    if (error)
        return LongWorkEnd::Failed;
    temp->setAutoRemove(false);
    QFile::setPermissions(path, permissions);
    return LongWorkEnd::Done;
}

LongWorkEnd GridPrinter::paintPages(QPrinter *printer, const GridPagePlan &plan, QWidget *parent,
                                    const GridPass *pass) const
{
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    printer->setPageOrientation(toQt(plan.orientation)); // before the painter starts the first page
    QPainter painter;
    if (!painter.begin(printer))
        return LongWorkEnd::Failed;
    const double pxPerMm = printer->resolution() / 25.4;
    // A range chosen in the print dialog counts the plan's pages from 1.
    const int from = printer->fromPage() > 0 ? printer->fromPage() - 1 : 0;
    const int to = printer->toPage() > 0 ? std::min(printer->toPage(), int(plan.pages.size())) : int(plan.pages.size());
    const LongWorkEnd end =
        runStepsWithProgress(parent, QStringLiteral("正在打印..."), std::max(0, to - from), [&](int step) {
            if (step > 0 && !printer->newPage())
                return false;
            paintPage(painter, plan, from + step, pxPerMm, pass);
            return true;
        });
    if (end != LongWorkEnd::Done) {
        printer->abort(); // a printer's job is dropped where the engine allows it
        painter.end();
        return end;
    }
    return painter.end() ? LongWorkEnd::Done : LongWorkEnd::Failed;
}

QImage GridPrinter::pageImage(const GridPagePlan &plan, int page, int dpi, const GridPass *pass) const
{
    const double pxPerMm = dpi / 25.4;
    const QSizeF sheet = plan.area + QSizeF(2 * marginMm, 2 * marginMm);
    QImage image((sheet * pxPerMm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(marginMm * pxPerMm, marginMm * pxPerMm);
    paintPage(painter, plan, page, pxPerMm, pass);
    return image;
}

void GridPrinter::paintPage(QPainter &painter, const GridPagePlan &plan, int pageIndex, double pxPerMm,
                            const GridPass *pass) const
{
    const GridPage &page = plan.pages[pageIndex];
    const PagePlanInput &m = plan.input;
    const double width = plan.area.width() * pxPerMm;
    const double height = plan.area.height() * pxPerMm;
    const double rowHeight = m.rowHeightMm * pxPerMm;
    const double padding = m.cellPaddingMm * pxPerMm;
    const QFont body = bodyFont();
    const QFontMetricsF bodyMetrics(body, painter.device());

    painter.setFont(songtiFont(headerPointSize, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width, m.headerHeightMm * pxPerMm), Qt::AlignHCenter | Qt::AlignTop, m_title);

    painter.setFont(body);
    if (page.textLines) {
        double y = m.headerHeightMm * pxPerMm;
        for (const QString &line : m_lines) {
            painter.drawText(QRectF(0, y, width, m.textLineHeightMm * pxPerMm), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += m.textLineHeightMm * pxPerMm;
        }
    }

    // The grid is drawn at its own size and shrunk as a whole when the plan
    // shrank it: the columns' places on paper grow back by 1/scale.
    const double columnPxPerMm = pxPerMm / plan.scale;
    const QPen gridPen(Qt::black, 0.2 * pxPerMm);
    enum class RowKind { Titles, Body, Footer };
    auto drawRow = [&](double y, const std::function<QString(int)> &textOf, RowKind kind) {
        const QList<PlacedColumn> &columns = page.columns;
        if (columns.isEmpty())
            return;
        QStringList texts;
        QList<QRectF> textRects;
        QList<Qt::Alignment> aligns;
        QList<bool> joined(columns.size(), false); // no line after this cell
        for (const PlacedColumn &c : columns) {
            texts << textOf(c.id);
            textRects << QRectF(c.xMm * columnPxPerMm + padding, y, c.widthMm * columnPxPerMm - 2 * padding,
                                rowHeight);
            const Qt::Alignment align = m_grid->column(c.id).alignment & Qt::AlignHorizontal_Mask;
            aligns << ((kind == RowKind::Titles ? Qt::AlignHCenter : align) | Qt::AlignVCenter);
        }
        if (kind == RowKind::Footer) {
            // "合计：" under a narrow row-number column runs on over the empty footers beside it.
            for (int i = 0; i < columns.size(); ++i) {
                const double needed = bodyMetrics.horizontalAdvance(texts[i]);
                for (int j = i + 1; j < columns.size() && texts[j].isEmpty() && textRects[i].width() < needed; ++j) {
                    textRects[i].setRight((columns[j].xMm + columns[j].widthMm) * columnPxPerMm - padding);
                    aligns[i] = Qt::AlignLeft | Qt::AlignVCenter;
                    joined[j - 1] = true;
                }
            }
        }
        const double left = columns.first().xMm * columnPxPerMm;
        const double right = (columns.last().xMm + columns.last().widthMm) * columnPxPerMm;
        if (kind == RowKind::Titles)
            painter.fillRect(QRectF(left, y, right - left, rowHeight), QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(gridPen);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.drawLine(QPointF(left, y + rowHeight), QPointF(right, y + rowHeight));
        painter.drawLine(QPointF(left, y), QPointF(left, y + rowHeight));
        for (int i = 0; i < columns.size(); ++i) {
            const double x = (columns[i].xMm + columns[i].widthMm) * columnPxPerMm;
            if (!joined[i])
                painter.drawLine(QPointF(x, y), QPointF(x, y + rowHeight));
        }
        painter.setPen(Qt::black);
        for (int i = 0; i < columns.size(); ++i) {
            if (texts[i].isEmpty())
                continue;
            // Columns are as wide as their titles; cells too long for their column end in "…".
            const QString text = kind == RowKind::Titles
                                     ? texts[i]
                                     : bodyMetrics.elidedText(texts[i], Qt::ElideRight, textRects[i].width());
            painter.drawText(textRects[i], int(aligns[i]) | Qt::TextDontClip, text);
        }
    };

    if (m_grid) {
        painter.save();
        painter.translate(0, page.gridTopMm * pxPerMm);
        painter.scale(plan.scale, plan.scale);
        double y = 0;
        drawRow(y, [&](int logical) { return m_grid->column(logical).title; }, RowKind::Titles);
        y += rowHeight;
        const GridModel *model = m_grid->gridModel();
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            const int kept = pass ? r - pass->lastRowsFrom : -1;
            if (kept >= 0 && kept < pass->lastRows.size())
                drawRow(y, [&](int logical) { return model->displayText(pass->lastRows[kept], r, logical); },
                        RowKind::Body);
            else
                drawRow(y, [&](int logical) { return model->displayText(r, logical); }, RowKind::Body);
            y += rowHeight;
        }
        if (page.footerRow)
            drawRow(y, [&](int logical) { return m_grid->footerDisplayText(logical); }, RowKind::Footer);
        painter.restore();
    }

    const double footerHeight = m.pageFooterHeightMm * pxPerMm;
    const QRectF footer(0, height - footerHeight, width, footerHeight);
    const QDate today = CurrentDate();
    const int pageCount = int(plan.pages.size());
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                     expandPageText(m_footerLeft, today, pageIndex + 1, pageCount));
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                     expandPageText(m_footerCentre, today, pageIndex + 1, pageCount));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     expandPageText(m_footerRight, today, pageIndex + 1, pageCount));
}
