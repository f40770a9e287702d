#pragma once
// PDF output of the printing: a PDF written on a file of our own, every
// write seen, checked whole before it replaces the clerk's file or goes to
// a printer's queue. A failure leaves the older file as it was and nothing
// beside it.
#include "platform/windows/printing/printoutcome.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPdfWriter;
class QPrinter;

// A printer's high resolution: the pages of a PDF are drawn at it.
inline constexpr int printDpi = 1200;

// The paper a PDF's pages are drawn on.
struct PdfPaper
{
    QPageLayout layout;
    int resolution = printDpi;
    QString title;
};

// A PDF written to a temporary named and swept as the program's temporaries
// are (platform/temporaries.h), beside the file it is to replace or, for a
// printer's queue, in the program's own folder for print jobs. Removed when
// it goes unless placed.
class CheckedPdf
{
public:
    CheckedPdf();
    ~CheckedPdf();
    CheckedPdf(const CheckedPdf &) = delete;
    CheckedPdf &operator=(const CheckedPdf &) = delete;

    // For the clerk's `target` (a symbolic link there is followed to the
    // file it leads to), or with `target` empty for a printer's queue.
    PrintOutcome open(const QString &target, const PdfPaper &paper);
    // What the pages are drawn on, once open; a painter on it may begin and
    // end on another thread.
    QPdfWriter *writer() const { return m_writer.get(); }
    // After the painter ended: no write failed, the file is on the disk
    // (flushed and synced), closed, as long as what was written, and ends as
    // a PDF ends (a cross-reference's place, then %%EOF).
    PrintOutcome check();
    // The checked file replaces the target in one step.
    PrintOutcome place();
    QString fileName() const;

private:
    bool toQueue() const { return m_target.isEmpty(); }

    class File;
    QString m_target; // resolved
    std::unique_ptr<File> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    bool m_checked = false;
};
