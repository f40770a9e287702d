// A print job's hand-over to the queue through libcups' destination calls:
// the look-up on a thread of its own that may be left to end alone (libcups
// waits there on connections of its own), the job on our own connection,
// so that the hand-over runs beside the progress window, gives up on 取消 or
// a silent service, and tells why a queue refused.
#include "platform/windows/printing/printjob.h"

#include <QDateTime>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

PrintJobSubmitter g_submitter;
std::atomic<int> g_timeLimitMs{30000};

// The queue's own options, as Qt's print dialog keeps them on the printer.
const QPrintEngine::PrintEnginePropertyKey queueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// How often a silent connection asks the watch whether to go on.
constexpr double askEverySeconds = 0.2;
// How often the hand-over asks the watch while the look-up runs.
constexpr std::chrono::milliseconds lookUpTurn{20};
constexpr int chunkBytes = 64 << 10;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A wait on the service longer than one interval ends in a call; calls that
// follow one another an interval apart are one silence. A longer gap means
// the service answered in between.
struct SilenceWatch
{
    HandOverWatch *watch;
    qint64 lastCallMs = 0;
    bool gaveUp = false;

    static int timedOut(http_t *, void *data)
    {
        auto *self = static_cast<SilenceWatch *>(data);
        const qint64 now = nowMs();
        if (self->lastCallMs && now - self->lastCallMs > 1500 * askEverySeconds)
            self->watch->answered();
        self->lastCallMs = now;
        if (self->watch->goOn())
            return 1;
        self->gaveUp = true;
        return 0;
    }
};

// The destination and what it supports, looked up by libcups on the look-up's
// thread. Shared with that thread: whichever lets go last frees it.
struct DestLookUp
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    cups_dest_t *dest = nullptr;
    cups_dinfo_t *info = nullptr;
    ipp_status_t status = IPP_STATUS_OK;
    QByteArray reason;

    ~DestLookUp()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

// libcups looks the destination up on connections of its own: the queue on
// the print service, else a printer on the network (its queue made on the
// way), then the instance's saved options. It waits there on a silent
// service past any limit set here, so it runs on a thread that the
// hand-over may leave to end alone.
std::shared_ptr<DestLookUp> lookUpDestination(const QueueName &name)
{
    auto lookUp = std::make_shared<DestLookUp>();
    std::thread([lookUp, name] {
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.queue.constData(),
                                             name.instance.isEmpty() ? nullptr : name.instance.constData());
        cups_dinfo_t *info = dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
        // The error is this thread's: libcups keeps it per thread.
        const ipp_status_t status = cupsLastError();
        const QByteArray reason = cupsLastErrorString();
        std::lock_guard lock(lookUp->mutex);
        lookUp->dest = dest;
        lookUp->info = info;
        lookUp->status = status;
        lookUp->reason = reason;
        lookUp->done = true;
        lookUp->ended.notify_all();
    }).detach();
    return lookUp;
}

// The options as libcups takes them; valid while `options` lives.
QList<cups_option_t> cupsOptions(const JobOptions &options)
{
    QList<cups_option_t> out;
    for (const auto &[name, value] : options)
        out.append(cups_option_t{const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    return out;
}

JobOptions destinationOptions(const cups_dest_t &dest)
{
    JobOptions out;
    for (int i = 0; i < dest.num_options; ++i)
        out.append({QByteArray(dest.options[i].name), QByteArray(dest.options[i].value)});
    return out;
}

// Cancels a job the queue holds, on a connection of its own (the job's own
// may be cut in the middle of its document). True when the queue cancelled it.
bool cancelAtQueue(cups_dest_t *dest, int job, HandOverWatch &watch)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(1000 * askEverySeconds), nullptr);
    if (!http)
        return false;
    // After 取消 the watch gives up at the first moment of silence, else at
    // the time limit.
    SilenceWatch silence{&watch};
    httpSetTimeout(http, askEverySeconds, &SilenceWatch::timedOut, &silence);
    const bool cancelled = cupsCancelDestJob(http, dest, job) <= IPP_STATUS_OK_CONFLICTING;
    httpClose(http);
    return cancelled;
}

// The job on our own connection: created, its document sent, finished.
QueueAnswer sendJob(const PrintJob &job, cups_dest_t *dest, cups_dinfo_t *info, http_t *http, SilenceWatch &silence,
                    HandOverWatch &watch)
{
    QueueAnswer answer;
    const JobOptions options = jobOptionsOver(destinationOptions(*dest), job.options);
    QList<cups_option_t> encoded = cupsOptions(options);
    const QByteArray title = job.title.toUtf8();
    int id = 0;
    const ipp_status_t created = cupsCreateDestJob(http, dest, info, &id, title.constData(), int(encoded.size()),
                                                   encoded.isEmpty() ? nullptr : encoded.data());
    if (created > IPP_STATUS_OK_CONFLICTING || id <= 0) {
        answer.cancelled = watch.cancelled() && silence.gaveUp;
        answer.noAnswer = silence.gaveUp || created == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        answer.reason = QString::fromUtf8(cupsLastErrorString());
        return answer;
    }
    QFile file(job.file);
    bool whole = file.open(QIODevice::ReadOnly)
                 && cupsStartDestDocument(http, dest, info, id, title.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1)
                        == HTTP_STATUS_CONTINUE;
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    while (whole && watch.goOn()) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        whole = cupsWriteRequestData(http, chunk.constData(), size_t(n)) == HTTP_STATUS_CONTINUE;
    }
    if (!whole || !watch.goOn()) {
        // Never finished: the document cut off here must not print. The
        // connection goes first, so the queue drops what it had of it.
        httpShutdown(http);
        cancelAtQueue(dest, id, watch);
        answer.cancelled = watch.cancelled();
        answer.noAnswer = !answer.cancelled;
        return answer;
    }
    const ipp_status_t finished = cupsFinishDestDocument(http, dest, info);
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    // The one reading of 取消 that decides a job handed over whole: unless it
    // was pressed, the job is the queue's. Pressed, the job is cancelled at
    // the queue; one that could not be cancelled may print, and is done.
    if (watch.cancelled()) {
        if (cancelAtQueue(dest, id, watch)) {
            answer.cancelled = true;
            return answer;
        }
        answer.job = id;
        return answer;
    }
    if (finished > IPP_STATUS_OK_CONFLICTING) {
        answer.noAnswer = silence.gaveUp || finished == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        answer.reason = reason;
        return answer;
    }
    answer.job = id;
    return answer;
}

QueueAnswer handToService(const PrintJob &job, HandOverWatch &watch)
{
    QueueAnswer answer;
    // Our own connection first: a service that does not run is told at once.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                g_timeLimitMs.load(), watch.cancelFlag());
    if (!http) {
        answer.cancelled = watch.cancelled();
        answer.noAnswer = true;
        return answer;
    }
    const std::shared_ptr<DestLookUp> lookUp = lookUpDestination(splitQueueName(job.printer));
    {
        std::unique_lock lock(lookUp->mutex);
        while (!lookUp->done && watch.goOn())
            lookUp->ended.wait_for(lock, lookUpTurn);
    }
    if (!lookUp->done) {
        // Given up: the look-up ends alone, and frees what it found.
        httpClose(http);
        answer.cancelled = watch.cancelled();
        answer.noAnswer = !answer.cancelled;
        return answer;
    }
    watch.answered();
    if (!lookUp->dest || !lookUp->info) {
        httpClose(http);
        answer.noAnswer = lookUp->status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        answer.reason = QString::fromUtf8(lookUp->reason);
        return answer;
    }
    SilenceWatch silence{&watch};
    httpSetTimeout(http, askEverySeconds, &SilenceWatch::timedOut, &silence);
    answer = sendJob(job, lookUp->dest, lookUp->info, http, silence, watch);
    httpClose(http);
    return answer;
}

} // namespace

HandOverWatch::HandOverWatch() : m_silentSinceMs(nowMs()) {}

bool HandOverWatch::silentTooLong() const { return nowMs() - m_silentSinceMs.load() > g_timeLimitMs.load(); }

void HandOverWatch::answered() { m_silentSinceMs = nowMs(); }

PrintJob printJobFor(const QPrinter &printer, const QString &file, bool landscape)
{
    PrintJob job;
    // With the instance the dialog may name after a slash: its saved
    // options go with the job.
    job.printer = printer.printerName();
    job.file = file;
    job.title = printer.docName();
    auto add = [&job](const QByteArray &name, const QByteArray &value) { job.options.append({name, value}); };
    add("media", printer.pageLayout().pageSize().key().toLocal8Bit());
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        add("landscape", "");
    QPrintEngine *engine = printer.printEngine();
    const QStringList queueOptions = engine ? engine->property(queueOptionsKey).toStringList() : QStringList();
    for (qsizetype i = 0; i + 1 < queueOptions.size(); i += 2) {
        if (queueOptions[i] != QLatin1String("page-ranges")) // the file holds the range's pages only
            add(queueOptions[i].toLocal8Bit(), queueOptions[i + 1].toLocal8Bit());
    }
    return job;
}

QString printJobRefusal(const PrintJob &job)
{
    if (job.printer.isEmpty() && !g_submitter)
        return QStringLiteral("打印失败：没有可用的打印机（打印服务可能没有运行），没有打印。");
    return {};
}

QueueName splitQueueName(const QString &printer)
{
    // A queue's name holds no slash: the first one begins the instance.
    const qsizetype slash = printer.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {printer.toUtf8(), {}};
    return {printer.left(slash).toUtf8(), printer.mid(slash + 1).toUtf8()};
}

JobOptions jobOptionsOver(const JobOptions &destination, const JobOptions &chosen)
{
    // What libcups adds to a destination to describe the printer; and what
    // the file decides, its pages drawn turned and of the range only.
    static const QList<QByteArray> notForTheJob = {
        "auth-info-required", "device-uri", "marker-change-time", "marker-colors", "marker-high-levels",
        "marker-levels", "marker-low-levels", "marker-message", "marker-names", "marker-types",
        "printer-commands", "printer-info", "printer-is-accepting-jobs", "printer-is-shared",
        "printer-is-temporary", "printer-location", "printer-make-and-model", "printer-mandatory-job-attributes",
        "printer-state", "printer-state-change-time", "printer-state-reasons", "printer-type",
        "printer-uri-supported", "landscape", "orientation-requested", "page-ranges"};
    // Option names are matched as libcups matches them: without regard to case.
    auto named = [](const JobOptions &options, const QByteArray &name) {
        return std::any_of(options.begin(), options.end(),
                           [&](const auto &option) { return option.first.compare(name, Qt::CaseInsensitive) == 0; });
    };
    JobOptions out = chosen;
    for (const auto &option : destination) {
        const bool describes = std::any_of(notForTheJob.begin(), notForTheJob.end(), [&](const QByteArray &name) {
            return option.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!describes && !named(out, option.first))
            out.append(option);
    }
    return out;
}

PrintOutcome submitPrintJob(const PrintJob &job, HandOverWatch &watch)
{
    if (const QString refusal = printJobRefusal(job); !refusal.isEmpty())
        return PrintOutcome::failed(refusal);
    watch.answered(); // the service's silence counts from the hand-over's start
    const QueueAnswer answer =
        g_submitter ? g_submitter(job, [&watch] { return watch.goOn(); }) : handToService(job, watch);
    // The answer decides a job the queue took: kept, it prints, and is done
    // whenever 取消 came; 取消 is read here only when nothing was taken.
    if (answer.job > 0 && !answer.cancelled)
        return {};
    if (answer.cancelled || watch.cancelled())
        return {LongWorkEnd::Cancelled, {}};
    if (answer.noAnswer || watch.silentTooLong())
        return PrintOutcome::failed(printServiceWords());
    return PrintOutcome::failed(printQueueRefusedWords(job.printer, answer.reason));
}

void setPrintJobSubmitter(PrintJobSubmitter submitter) { g_submitter = std::move(submitter); }

void setPrintServiceTimeLimitMs(int ms) { g_timeLimitMs = ms; }

int printServiceTimeLimitMs() { return g_timeLimitMs.load(); }
