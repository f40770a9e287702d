#pragma once
// A finished print file handed to a printer's queue, with the options the
// print dialog chose. Nothing goes to a queue before every page is drawn.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QPrinter;

struct PrintJob
{
    QString printer; // the queue's name
    QString file;    // the finished PDF
    QString title;
    QList<std::pair<QByteArray, QByteArray>> options; // name and value, as the queue takes them
};

// The job of a file for the printer's queue: paper, copies, sides,
// orientation and the queue's own options the dialog set. The page range
// is not among them: the file holds the pages of the range only.
PrintJob printJobFor(const QPrinter &printer, const QString &file, bool landscape);

// Hands the file to the queue (libcups); false when the queue refused it.
bool submitPrintJob(const PrintJob &job);
// Tests: takes the jobs in place of the queue; an empty function restores it.
void setPrintJobSubmitter(std::function<bool(const PrintJob &job)> submitter);

// Benchmarks: called on the drawing thread as each page is drawn, with its
// index in the plan; an empty function clears it.
void setPageDrawnWatcher(std::function<void(int page)> watcher);
