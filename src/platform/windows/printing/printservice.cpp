#include "platform/windows/printing/printservice.h"

#include <memory>

bool PageProducer::take(int, const QVector<QVariant> &) { return false; }

PrintOutcome printCheckedPages(const PrintOrder &order, PageProducer &pages, QWidget *parent)
{
    const bool toQueue = order.file.isEmpty();
    if (const QString refusal = toQueue ? printJobRefusal(order.job) : QString(); !refusal.isEmpty())
        return PrintOutcome::failed(refusal);
    CheckedPdf pdf;
    if (PrintOutcome opened = pdf.open(order.file, order.paper); !opened)
        return opened;
    pages.start(pdf.writer());
    HandOverWatch watch;
    PrintOutcome outcome;
    bool answered = false; // the finish came to its own answer, read once
    LongWorkSteps steps;
    // After the rows, in the same progress window: the last pages and the
    // end of the file, its check, then its place or the queue.
    steps.finish = [&] {
        outcome = pages.finish() ? pdf.check() : PrintOutcome::failed(printCutWords(toQueue));
        if (!outcome)
            return false;
        if (!toQueue) {
            outcome = pdf.place();
        } else {
            PrintJob job = order.job;
            job.file = pdf.fileName();
            outcome = submitPrintJob(job, watch);
        }
        answered = true;
        return bool(outcome);
    };
    steps.stopFinish = [&] {
        pages.cancel();
        watch.cancel();
    };
    const RowHandler take = [&pages](int row, const QVector<QVariant> &values) { return pages.take(row, values); };
    RowReading *rows = pages.rows();
    const QString label = QStringLiteral("正在打印...");
    // Pages of no rows to read are a task, not a read.
    const LongWorkEnd end = rows ? readRowsWithProgress(parent, label, *rows, take, steps)
                                 : runWithProgress(parent, label, steps);
    pages.stop(); // ended already unless the read ended first; before the PDF goes
    // 取消 that lands as the file is placed or the queue keeps the job is
    // too late: the finish's own answer says what happened, not the window.
    if (end == LongWorkEnd::Cancelled && answered && outcome)
        return {};
    switch (end) {
    case LongWorkEnd::Done:
        return {};
    case LongWorkEnd::Failed:
        return outcome.end == LongWorkEnd::Failed ? outcome : PrintOutcome::failed(printReadWords(toQueue));
    default:
        return {end, {}};
    }
}
