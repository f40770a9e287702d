#include "printpreview.h"

#include "platform/windows/gridpdf.h"
#include "platform/windows/printdocname.h"
#include "platform/windows/printpaper.h"

#include <QAction>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QtMath>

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

bool paintPreparedPages(QPagedPaintDevice &device, const QList<PreparedPage> &pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPreparedPage(painter, pages.at(i), pixelsPerMm(device));
    }
    return painter.end();
}

// The pages in a checked PDF at `path`, on the paper of `layout`.
PrintOutcome writePreparedPdf(const QString &path, const QPageLayout &layout, int resolution,
                              const QList<PreparedPage> &pages)
{
    return writeCheckedPdf(path, PdfPaper{layout, resolution, {}},
                           [&pages](QPdfWriter &writer) { return paintPreparedPages(writer, pages); });
}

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

} // namespace

QString suggestedPdfName(const PrintTemplate &t, const PrintContext &context)
{
    // The title is the title band's first fixed text (the company name and
    // the number there are placeholders).
    QString title; // without the blanks that space a title out
    for (const PrintBand &b : t.bands) {
        if (b.kind != PrintBandKind::Title)
            continue;
        for (const PrintObject &o : b.objects) {
            if (o.kind == PrintObjectKind::Text && !o.text.contains(QLatin1Char('[')) && !o.text.trimmed().isEmpty()) {
                title = printDocName(o.text);
                break;
            }
        }
        if (!title.isEmpty())
            break;
    }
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

bool printPreparedPages(QPrinter &printer, const QList<PreparedPage> &pages)
{
    return paintPreparedPages(printer, pages);
}

PrintOutcome exportPreparedPdf(const QString &path, const PrintPageSetup &page, const QList<PreparedPage> &pages)
{
    return writePreparedPdf(path, preparedPageLayout(page), 1200, pages);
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

QPrintPreviewDialog *createPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context)
{
    PrintOutcome made;
    QPrinter *printer = makePrinterBeside(parent, made).release();
    if (!printer) {
        showPrintFailure(parent, made);
        return nullptr;
    }
    applyPageSetup(*printer, t.page);
    auto *dlg = new QPrintPreviewDialog(printer, parent);
    QObject::connect(dlg, &QObject::destroyed, [printer] { delete printer; });
    dlg->setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [t, context](QPrinter *p) {
        printPreparedPages(*p, preparePages(followPrinter(t, *p), context));
    });
    if (auto *bar = dlg->findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("exportPdf"));
        QObject::connect(pdf, &QAction::triggered, dlg, [dlg, printer, t, context] {
            const QString path = pdfChooser() ? pdfChooser()(dlg)
                                              : QFileDialog::getSaveFileName(dlg, QStringLiteral("导出PDF"), suggestedPdfName(t, context),
                                                                             QStringLiteral("PDF 文件 (*.pdf)"));
            if (path.isEmpty())
                return;
            const PrintTemplate now = followPrinter(t, *printer);
            showPrintFailure(dlg, exportPreparedPdf(path, now.page, preparePages(now, context)));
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

bool printWithDialog(QWidget *parent, const PrintTemplate &t, const PrintContext &context)
{
    PrintOutcome made;
    const std::unique_ptr<QPrinter> paper = makePrinterBeside(parent, made);
    if (!paper) {
        showPrintFailure(parent, made);
        return false;
    }
    QPrinter &printer = *paper;
    applyPageSetup(printer, t.page);
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QList<PreparedPage> pages = preparePages(followPrinter(t, printer), context);
    if (printer.outputFileName().isEmpty())
        return printPreparedPages(printer, pages);
    // Printed to a file: checked whole before it replaces one there.
    const PrintOutcome outcome =
        writePreparedPdf(printer.outputFileName(), printer.pageLayout(), printer.resolution(), pages);
    showPrintFailure(parent, outcome);
    return bool(outcome);
}

void setPdfPathChooser(std::function<QString(QWidget *parent)> chooser)
{
    pdfChooser() = std::move(chooser);
}
