#pragma once
// The one way printed pages leave the program, a grid's or a print format's,
// to a file or to a printer's queue: drawn beside the window into a PDF of
// our own (checkedpdf.h), checked whole, then put in the file's place by one
// rename or handed to the queue (printjob.h). All of it runs inside long
// work's progress window with 取消, and ends in one PrintOutcome with the
// clerk's words (printoutcome.h). Nothing is ever painted on a printer that
// Qt hands to a queue.
#include "platform/windows/printing/checkedpdf.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printoutcome.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QPdfWriter;
class QWidget;

// Where the pages go, on what paper.
struct PrintOrder
{
    PdfPaper paper;
    QString file; // a PDF's place; empty: the printer's queue
    PrintJob job; // for the queue: the printer and its options (the file is filled in)
};

// What draws the pages. The painter begins and ends on one thread beside the
// window (the fonts a PDF embeds belong to the thread that drew with them).
class PageProducer
{
public:
    virtual ~PageProducer() = default;
    // Once the PDF is open, on the window's thread: what the pages are drawn
    // on. A producer may start drawing on a thread of its own.
    virtual void start(QPdfWriter *writer) = 0;
    // The rows the pages are drawn from, read in turn beside the window and
    // handed to take() (on the reading thread; false: no more wanted); null
    // when the producer holds all it draws.
    virtual RowReading *rows() { return nullptr; }
    virtual bool take(int row, const QVector<QVariant> &values);
    // On a worker beside the window, once the rows are in: the pages left
    // are drawn and the painter ends. False when a page or the painter
    // failed, or after cancel().
    virtual bool finish() = 0;
    // Any thread: no more pages; finish() returns soon.
    virtual void cancel() = 0;
    // On the window's thread once the work is over: nothing draws on the
    // writer any more when this returns.
    virtual void stop() { cancel(); }
};

// The producer's pages to the order's file or queue. Done, Cancelled, or
// Failed with the words of why (not shown: the caller shows them).
PrintOutcome printCheckedPages(const PrintOrder &order, PageProducer &pages, QWidget *parent);
