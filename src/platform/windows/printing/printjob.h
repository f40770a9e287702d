#pragma once
// A finished print file handed to a printer's queue, with the options the
// print dialog chose. Nothing goes to a queue before every page is drawn and
// the file is checked whole.
#include "platform/windows/printing/printoutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <utility>

class QPrinter;

using JobOptions = QList<std::pair<QByteArray, QByteArray>>; // name and value, as the queue takes them

struct PrintJob
{
    QString printer; // the queue's name, and an instance of it after a slash ("办公室/草稿")
    QString file;    // the finished PDF
    QString title;
    JobOptions options; // the print dialog's
};

// A printer's name as the print dialog gives it: the queue, and the
// instance after the first slash (empty for the queue itself).
struct QueueName
{
    QByteArray queue, instance;
};
QueueName splitQueueName(const QString &printer);
// The options a job carries: the print dialog's, then the destination's
// own (an instance's saved options over the queue's defaults) where the
// dialog set none. What the file itself decides (its orientation, its page
// range) and what only describes the printer are not taken from the
// destination.
JobOptions jobOptionsOver(const JobOptions &destination, const JobOptions &chosen);

// The job of a file for the printer's queue: paper, copies, sides,
// orientation and the queue's own options the dialog set. The page range
// is not among them: the file holds the pages of the range only.
PrintJob printJobFor(const QPrinter &printer, const QString &file, bool landscape);

// What a hand-over to the queue came to. It alone says whether a job
// prints: a job the queue took and kept is done, whenever 取消 came.
struct QueueAnswer
{
    int job = 0;            // the queue's job, above 0 when it took the file
    bool noAnswer = false;  // the print service did not run, or did not answer
    QString reason;         // the queue's own words when it refused
    bool cancelled = false; // 取消 was answered: nothing taken, or the job cancelled at the queue
};

// Whether a hand-over goes on: not after 取消, nor once the print service
// was silent for the time limit.
class HandOverWatch
{
public:
    HandOverWatch();
    void cancel() { m_cancelled = 1; } // any thread
    bool cancelled() const { return m_cancelled.load() != 0; }
    bool goOn() const { return !cancelled() && !silentTooLong(); }
    bool silentTooLong() const;
    // The service answered: its silence starts again.
    void answered();
    // libcups' own flag of a connection given up (read while it connects).
    int *cancelFlag() { return reinterpret_cast<int *>(&m_cancelled); }

private:
    std::atomic<int> m_cancelled{0};
    std::atomic<qint64> m_silentSinceMs;
};
static_assert(sizeof(std::atomic<int>) == sizeof(int));

// Hands the file to the queue on the calling thread (a worker beside the
// progress window) through libcups' own destination calls: the destination
// looked up by name and instance (a network printer the print dialog lists
// gets its queue there), then the job with its document on a connection of
// our own, within the time limit, given up on 取消. Done when the queue took
// and kept the job; Cancelled when nothing was taken or the job was
// cancelled at the queue; else Failed with the words of why: the service,
// or the queue's refusal naming the printer.
PrintOutcome submitPrintJob(const PrintJob &job, HandOverWatch &watch);
// Why a job cannot go to a queue at all (no printer named: the print dialog
// had none to offer), before anything is drawn; empty when it can.
QString printJobRefusal(const PrintJob &job);
// Tests: takes the jobs in place of the print service. `goOn` answers false
// once the hand-over is to be given up (取消, the time limit). An empty
// function restores the service.
using PrintJobSubmitter = std::function<QueueAnswer(const PrintJob &job, const std::function<bool()> &goOn)>;
void setPrintJobSubmitter(PrintJobSubmitter submitter);
// How long the print service may stay silent before a hand-over gives up
// (tests shorten it).
void setPrintServiceTimeLimitMs(int ms);
int printServiceTimeLimitMs();
