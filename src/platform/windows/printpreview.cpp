#include "printpreview.h"

#include "platform/windows/printing/checkedpdf.h"
#include "platform/windows/printdocname.h"
#include "platform/windows/printing/printpaper.h"
#include "platform/windows/printing/printservice.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QtMath>

#include <atomic>

namespace {

std::function<QString(QWidget *)> &pdfChooser()
{
    static std::function<QString(QWidget *)> chooser;
    return chooser;
}

double pixelsPerMm(const QPaintDevice &device)
{
    return device.logicalDpiX() / 25.4;
}

// The format's page: paper, orientation and no margins of its own (the
// format places everything from the paper's edge).
QPageLayout preparedPageLayout(const PrintPageSetup &page)
{
    QPageSize size(QPageSize::A4);
    if (page.paper != QLatin1String("A4")) {
        const QPageSize::PageSizeId id = page.paper == QLatin1String("A5") ? QPageSize::A5
                                         : page.paper == QLatin1String("B5") ? QPageSize::B5
                                                                              : QPageSize::Custom;
        size = id == QPageSize::Custom ? QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter)
                                       : QPageSize(id);
    }
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// A print format's prepared pages for the print service: laid out already
// (short, in memory), drawn on the service's worker beside the window.
class PreparedPagesDrawer : public PageProducer
{
public:
    explicit PreparedPagesDrawer(QList<PreparedPage> pages) : m_pages(std::move(pages)) {}

    void start(QPdfWriter *writer) override { m_writer = writer; }
    bool finish() override
    {
        QPainter painter;
        if (!painter.begin(m_writer))
            return false;
        bool drawn = true;
        for (int i = 0; drawn && !m_cancelled && i < m_pages.size(); ++i) {
            drawn = i == 0 || m_writer->newPage();
            if (drawn)
                paintPreparedPage(painter, m_pages.at(i), pixelsPerMm(*m_writer));
        }
        // The end writes the fonts and the trailer; whether they reached the
        // disk is the file's check.
        return painter.end() && drawn && !m_cancelled;
    }
    void cancel() override { m_cancelled = true; }

private:
    QList<PreparedPage> m_pages;
    QPdfWriter *m_writer = nullptr;
    std::atomic<bool> m_cancelled{false};
};

// The format as the printer's page now stands (after a page set-up).
PrintTemplate followPrinter(PrintTemplate t, const QPrinter &printer)
{
    const QSizeF mm = printer.pageLayout().fullRectPoints().size() * (25.4 / 72.0);
    t.page.landscape = false;
    t.page.width = mm.width();
    t.page.height = mm.height();
    return t;
}

// Characters no file name may hold on Windows or Linux.
QString fileNameSafe(QString s)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : s)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return s.trimmed();
}

QString formatTitle(const PrintTemplate &t)
{
    // The title band's first fixed text (the company name and the number
    // there are placeholders).
    for (const PrintBand &b : t.bands) {
        if (b.kind != PrintBandKind::Title)
            continue;
        for (const PrintObject &o : b.objects) {
            if (o.kind == PrintObjectKind::Text && !o.text.contains(QLatin1Char('[')) && !o.text.trimmed().isEmpty())
                return printDocName(o.text);
        }
    }
    return {};
}

} // namespace

QString suggestedPdfName(const PrintTemplate &t, const PrintContext &context)
{
    const QString title = formatTitle(t);
    QString number;
    if (const PrintDataset *head = findDataset(context.datasets, QStringLiteral("主项数据")))
        number = head->value(0, QStringLiteral("Billnum")).toString().trimmed();
    QStringList parts;
    for (const QString &part : {title, number})
        if (!fileNameSafe(part).isEmpty())
            parts << fileNameSafe(part);
    return parts.isEmpty() ? QString() : parts.join(QLatin1Char('_')) + QStringLiteral(".pdf");
}

void applyPageSetup(QPrinter &printer, const PrintPageSetup &page)
{
    printer.setFullPage(true);
    printer.setPageLayout(preparedPageLayout(page));
}

PrintOutcome printPreparedPages(const PrintOrder &order, const QList<PreparedPage> &pages, QWidget *parent)
{
    PreparedPagesDrawer drawer(pages);
    return printCheckedPages(order, drawer, parent);
}

PrintOutcome exportPreparedPdf(const QString &path, const PrintPageSetup &page, const QList<PreparedPage> &pages,
                               QWidget *parent)
{
    PrintOrder order;
    order.paper = {preparedPageLayout(page), printDpi, {}};
    order.file = path;
    return printPreparedPages(order, pages, parent);
}

QImage preparedPageImage(const PreparedPage &page, double dotsPerInch)
{
    const double scale = dotsPerInch / 25.4;
    QImage image(qCeil(page.width * scale), qCeil(page.height * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPreparedPage(painter, page, scale);
    return image;
}

namespace {

// The printer set to the format's page, named after the format's title (the
// queue's job name).
void setUpFormatPrinter(QPrinter &printer, const PrintTemplate &t)
{
    applyPageSetup(printer, t.page);
    printer.setDocName(formatTitle(t));
}

// The print dialog over `printer`, then the pages of the range it chose,
// laid out for the paper it chose, through the print service: to the file
// it named, else to its printer's queue. Cancelled when the dialog was; a
// failure shows its words over `parent`.
PrintOutcome printFormatWithDialog(QWidget *parent, QPrinter &printer, const PrintTemplate &t,
                                   const PrintContext &context)
{
    const PrintTemplate before = followPrinter(t, printer);
    QList<PreparedPage> pages = preparePages(before, context);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, std::max(1, int(pages.size())));
    if (dialog.exec() != QDialog::Accepted)
        return {LongWorkEnd::Cancelled, {}};
    // The dialog may have changed the paper or turned it.
    const PrintTemplate chosen = followPrinter(t, printer);
    if (chosen.page.width != before.page.width || chosen.page.height != before.page.height)
        pages = preparePages(chosen, context);
    // A range chosen in the dialog counts the pages from 1.
    const int count = int(pages.size());
    const int from = printer.fromPage() > 0 ? std::min(printer.fromPage() - 1, count) : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    pages = pages.mid(from, std::max(0, to - from));

    const QPageLayout chosenLayout = printer.pageLayout();
    PrintOrder order;
    // The format places everything from the paper's edge.
    order.paper = {QPageLayout(chosenLayout.pageSize(), chosenLayout.orientation(), QMarginsF(0, 0, 0, 0)),
                   printer.resolution(), printer.docName()};
    // A file named (the dialog's print to file) is written in its place; no
    // name means the printer's queue.
    order.file = printer.outputFileName();
    if (order.file.isEmpty())
        order.job = printJobFor(printer, {}, chosenLayout.orientation() == QPageLayout::Landscape);
    const PrintOutcome outcome = printPreparedPages(order, pages, parent);
    showPrintFailure(parent, outcome);
    return outcome;
}

} // namespace

QPrintPreviewDialog *createPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context)
{
    PrintOutcome made;
    QPrinter *printer = makePrinterBeside(parent, made).release();
    if (!printer) {
        showPrintFailure(parent, made);
        return nullptr;
    }
    setUpFormatPrinter(*printer, t);
    auto *dlg = new QPrintPreviewDialog(printer, parent);
    QObject::connect(dlg, &QObject::destroyed, [printer] { delete printer; });
    dlg->setWindowTitle(QStringLiteral("打印预览"));
    // The preview draws on its own pictures of the pages, never on a queue.
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [t, context](QPrinter *p) {
        QPainter painter;
        if (!painter.begin(p))
            return;
        const QList<PreparedPage> pages = preparePages(followPrinter(t, *p), context);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0 && !p->newPage())
                return;
            paintPreparedPage(painter, pages.at(i), pixelsPerMm(*p));
        }
    });
    if (auto *bar = dlg->findChild<QToolBar *>()) {
        // Qt's own 打印 (the toolbar's last action) paints on the dialog's
        // printer, which Qt hands to the queue: ours goes through the print
        // service in its place.
        const QList<QAction *> actions = bar->actions();
        if (QAction *print = actions.isEmpty() ? nullptr : actions.last()) {
            QObject::disconnect(print, nullptr, dlg, nullptr);
            print->setObjectName(QStringLiteral("print"));
            print->setText(QStringLiteral("打印"));
            print->setShortcut(QKeySequence::Print); // the toolbar takes no focus: the keyboard's way in
            print->setToolTip(QStringLiteral("打印 (Ctrl+P)"));
            QObject::connect(print, &QAction::triggered, dlg, [dlg, printer, t, context] {
                if (printFormatWithDialog(dlg, *printer, t, context))
                    dlg->accept(); // printed; a failure or 取消 keeps the preview
            });
        }
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("exportPdf"));
        pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        pdf->setToolTip(QStringLiteral("导出PDF (Ctrl+E)"));
        QObject::connect(pdf, &QAction::triggered, dlg, [dlg, printer, t, context] {
            const QString path = pdfChooser() ? pdfChooser()(dlg)
                                              : QFileDialog::getSaveFileName(dlg, QStringLiteral("导出PDF"), suggestedPdfName(t, context),
                                                                             QStringLiteral("PDF 文件 (*.pdf)"));
            if (path.isEmpty())
                return;
            const PrintTemplate now = followPrinter(t, *printer);
            showPrintFailure(dlg, exportPreparedPdf(path, now.page, preparePages(now, context), dlg));
        });
    }
    return dlg;
}

void showPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context)
{
    QPrintPreviewDialog *dlg = createPrintPreview(parent, t, context);
    if (!dlg)
        return;
    dlg->exec();
    delete dlg;
}

PrintOutcome printWithDialog(QWidget *parent, const PrintTemplate &t, const PrintContext &context)
{
    PrintOutcome made;
    const std::unique_ptr<QPrinter> printer = makePrinterBeside(parent, made);
    if (!printer) {
        showPrintFailure(parent, made);
        return made;
    }
    setUpFormatPrinter(*printer, t);
    return printFormatWithDialog(parent, *printer, t, context);
}

void setPdfPathChooser(std::function<QString(QWidget *parent)> chooser)
{
    pdfChooser() = std::move(chooser);
}
