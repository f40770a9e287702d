#pragma once
// A finished print file handed to a printer's queue, with the options the
// print dialog chose. Nothing goes to a queue before every page is drawn and
// the file is checked whole.
#include "platform/windows/printoutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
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

// What a hand-over to the queue came to.
struct QueueAnswer
{
    int job = 0;           // the queue's job, above 0 when it took the file
    bool noAnswer = false; // the print service did not run, or did not answer
    QString reason;        // the queue's own words when it refused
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
// progress window): connects to the print service itself, within the time
// limit, and gives up on 取消. Done when the queue took the job; Cancelled;
// else Failed with the words of why: the service, or the queue's refusal
// naming the printer.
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
