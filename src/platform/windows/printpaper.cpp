#include "platform/windows/printpaper.h"

#include "platform/windows/gridprintjob.h"
#include "platform/windows/longwork.h"

#include <QMutex>
#include <QMutexLocker>

QString printServiceLabel() { return QStringLiteral("正在连接打印服务......"); }

std::unique_ptr<QPrinter> makePrinterBeside(QWidget *parent, PrintOutcome &outcome)
{
    // Shared with the worker: one left to end alone drops its printer there.
    struct Made
    {
        QMutex lock;
        std::unique_ptr<QPrinter> printer;
    };
    const auto made = std::make_shared<Made>();
    LongWorkSteps steps;
    steps.finish = [made] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QMutexLocker hold(&made->lock);
        made->printer = std::move(printer);
        return true;
    };
    steps.finishEndsAlone = true; // libcups' own wait cannot be stopped
    steps.finishLimitMs = printServiceTimeLimitMs();
    const LongWorkEnd end = readRowsWithProgress(parent, printServiceLabel(),
                                                 *numberedRowsHere(0), [](int, const QVector<QVariant> &) { return true; },
                                                 steps);
    outcome = end == LongWorkEnd::Failed ? PrintOutcome::failed(printServiceWords()) : PrintOutcome{end, {}};
    if (end != LongWorkEnd::Done)
        return nullptr;
    const QMutexLocker hold(&made->lock);
    return std::move(made->printer);
}
