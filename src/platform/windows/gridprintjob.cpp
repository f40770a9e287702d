// A print job's hand-over to the queue: our own connection to the print
// service, so that the hand-over runs beside the progress window, gives up
// on 取消 or a silent service, and tells why a queue refused.
#include "platform/windows/gridprintjob.h"

#include <QDateTime>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <cups/cups.h>

#include <cmath>

namespace {

PrintJobSubmitter g_submitter;
std::atomic<int> g_timeLimitMs{30000};

// The queue's own options, as Qt's print dialog keeps them on the printer.
const QPrintEngine::PrintEnginePropertyKey queueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// How often a silent connection asks the watch whether to go on.
constexpr double askEverySeconds = 0.2;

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

QueueAnswer handToService(const PrintJob &job, HandOverWatch &watch)
{
    QueueAnswer answer;
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                g_timeLimitMs.load(), watch.cancelFlag());
    if (!http) {
        answer.noAnswer = true;
        return answer;
    }
    SilenceWatch silence{&watch};
    httpSetTimeout(http, askEverySeconds, &SilenceWatch::timedOut, &silence);
    QList<cups_option_t> options;
    for (const auto &[name, value] : job.options)
        options.append(cups_option_t{const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    // The request made here, on this connection alone: libcups' own
    // cupsPrintFile2 first looks the queue up on connections of its own,
    // which wait on a silent service past any time limit set here.
    const QByteArray printer = job.printer.toUtf8();
    for (const char *kind : {"printers", "classes"}) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/%s/%s",
                         kind, printer.constData());
        ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
        cupsEncodeOptions2(request, int(options.size()), options.isEmpty() ? nullptr : options.data(),
                           IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, int(options.size()), options.isEmpty() ? nullptr : options.data(), IPP_TAG_JOB);
        const QByteArray resource = QByteArray("/") + kind + "/" + printer;
        ipp_t *response = cupsDoFileRequest(http, request, resource.constData(), QFile::encodeName(job.file).constData());
        if (ipp_attribute_t *id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr)
            answer.job = cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? ippGetInteger(id, 0) : 0;
        ippDelete(response);
        // A class is asked for as one when no printer has its name.
        if (answer.job > 0 || cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND || silence.gaveUp)
            break;
    }
    if (answer.job > 0 && watch.cancelled()) {
        // 取消 came as the queue took the file: 取消 sends nothing. The
        // watch gives this up after a moment of silence.
        cupsCancelJob2(http, printer.constData(), answer.job, 0);
    } else if (answer.job <= 0) {
        // The reason is this thread's: libcups keeps it per thread.
        const ipp_status_t status = cupsLastError();
        answer.noAnswer = silence.gaveUp || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        answer.reason = QString::fromUtf8(cupsLastErrorString());
    }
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
    // The queue without the instance the dialog may name after a slash.
    job.printer = printer.printerName().section(QLatin1Char('/'), 0, 0);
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

PrintOutcome submitPrintJob(const PrintJob &job, HandOverWatch &watch)
{
    if (const QString refusal = printJobRefusal(job); !refusal.isEmpty())
        return PrintOutcome::failed(refusal);
    watch.answered(); // the service's silence counts from the hand-over's start
    const QueueAnswer answer =
        g_submitter ? g_submitter(job, [&watch] { return watch.goOn(); }) : handToService(job, watch);
    if (watch.cancelled())
        return {LongWorkEnd::Cancelled, {}};
    if (answer.job > 0)
        return {};
    if (answer.noAnswer || watch.silentTooLong())
        return PrintOutcome::failed(printServiceWords());
    return PrintOutcome::failed(printQueueRefusedWords(job.printer, answer.reason));
}

void setPrintJobSubmitter(PrintJobSubmitter submitter) { g_submitter = std::move(submitter); }

void setPrintServiceTimeLimitMs(int ms) { g_timeLimitMs = ms; }

int printServiceTimeLimitMs() { return g_timeLimitMs.load(); }
