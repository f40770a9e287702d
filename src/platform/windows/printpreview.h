#pragma once
#include "platform/windows/printoutcome.h"
#include "platform/windows/printrenderer.h"

#include <QImage>

#include <functional>

class QPrinter;
class QWidget;

// The printer follows the format's page: paper, orientation and no margins
// of its own (the format places everything from the paper's edge).
void applyPageSetup(QPrinter &printer, const PrintPageSetup &page);
// Paints the pages on a printer or PDF writer that is set up already.
bool printPreparedPages(QPrinter &printer, const QList<PreparedPage> &pages);
// Writes the pages into a PDF at `path`, checked whole before it replaces a
// file there (a failure keeps that file and says why).
PrintOutcome exportPreparedPdf(const QString &path, const PrintPageSetup &page, const QList<PreparedPage> &pages);
// One page as an image at the resolution given (white paper).
QImage preparedPageImage(const PreparedPage &page, double dotsPerInch = 96);

// The modal preview (zoom, pages, page set-up, print) with an export to PDF;
// null when no printer could be made (its words shown).
// `prepare` lays the pages out again for the printer's page after a set-up.
class QPrintPreviewDialog;
QPrintPreviewDialog *createPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context);
void showPrintPreview(QWidget *parent, const PrintTemplate &t, const PrintContext &context);
// The print dialog, then the pages; false when cancelled or not printed.
bool printWithDialog(QWidget *parent, const PrintTemplate &t, const PrintContext &context);

// The file name 导出PDF proposes: the bill's title (without the blanks that
// space it out) and number
// ("销售出库单_XSCK202612140002.pdf"), whichever of them there is; empty
// when neither.
QString suggestedPdfName(const PrintTemplate &t, const PrintContext &context);
// Where 导出PDF writes: asks with a file dialog unless a chooser is set
// (tests); an empty answer writes nothing.
void setPdfPathChooser(std::function<QString(QWidget *parent)> chooser);
