#include "platform/windows/printpaper.h"

#include "platform/windows/gridprintjob.h"
#include "platform/windows/longwork.h"

QString printServiceLabel() { return QStringLiteral("正在连接打印服务......"); }

std::unique_ptr<QPrinter> makePrinterBeside(QWidget *parent, PrintOutcome &outcome)
{
    // Shared with the worker: one left to end alone drops its printer there.
    // Otherwise the worker has ended before the printer is taken.
    const auto made = std::make_shared<std::unique_ptr<QPrinter>>();
    LongWorkSteps steps;
    steps.finish = [made] {
        *made = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return true;
    };
    steps.finishEndsAlone = true; // libcups' own wait cannot be stopped
    steps.finishLimitMs = printServiceTimeLimitMs();
    const LongWorkEnd end = readRowsWithProgress(parent, printServiceLabel(), *numberedRowsHere(0),
                                                 [](int, const QVector<QVariant> &) { return true; }, steps);
    outcome = end == LongWorkEnd::Failed ? PrintOutcome::failed(printServiceWords()) : PrintOutcome{end, {}};
    return end == LongWorkEnd::Done ? std::move(*made) : nullptr;
}
