#pragma once
#include "platform/windows/printing/printoutcome.h"
#include "platform/windows/printrenderer.h"

#include <QImage>

#include <functional>

class QPrinter;
class QWidget;
struct PrintOrder;

// The printer follows the format's page: paper, orientation and no margins
// of its own (the format places everything from the paper's edge).
void applyPageSetup(QPrinter &printer, const PrintPageSetup &page);
// The pages through the print service (printing/printservice.h), drawn
// beside the window under its progress window: to the order's file or its
// printer's queue. The words of a failure are not shown.
PrintOutcome printPreparedPages(const PrintOrder &order, const QList<PreparedPage> &pages, QWidget *parent = nullptr);
// Writes the pages into a PDF at `path` on the format's page, the same way:
// checked whole before it replaces a file there (a failure keeps that file
// and says why).
PrintOutcome exportPreparedPdf(const QString &path, const PrintPageSetup &page, const QList<PreparedPage> &pages,
                               QWidget *parent = nullptr);
// One page as an image at the resolution given (white paper).
QImage preparedPageImage(const PreparedPage &page, double dotsPerInch = 96);

// The modal preview (zoom, pages, page set-up, print) with an export to PDF;
// null when no printer could be made (its words shown). Its 打印 opens the
// print dialog, then prints as printWithDialog does; printed, the preview
// closes.
class QPrintPreviewDialog;
QPrintPreviewDialog *createPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context);
void showPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context);
// The print dialog, then the pages of the range it chose, laid out for the
// paper it chose, through the print service: to the dialog's file, else to
// the printer's queue. Cancelled when a dialog was; a failure shows its
// words over `parent` and answers them.
PrintOutcome printWithDialog(QWidget *parent, const PrintTemplate &t, const PrintContext &context);

// The file name 导出PDF proposes: the bill's title (without the blanks that
// space it out) and number
// ("销售出库单_XSCK202612140002.pdf"), whichever of them there is; empty
// when neither.
QString suggestedPdfName(const PrintTemplate &t, const PrintContext &context);
// Where 导出PDF writes: asks with a file dialog unless a chooser is set
// (tests); an empty answer writes nothing.
void setPdfPathChooser(std::function<QString(QWidget *parent)> chooser);
