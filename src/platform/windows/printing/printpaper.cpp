#include "platform/windows/printing/printpaper.h"

#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"

#include <condition_variable>
#include <mutex>

namespace {

// A printer being made beside the window, shared by the maker's worker and
// every 打印 that waits for it.
struct PrinterMaking
{
    std::mutex mutex;
    std::condition_variable ended;
    bool made = false;
    int waiting = 0; // the 打印 presses waiting for it
    std::unique_ptr<QPrinter> printer; // made, for a press still waiting
};

// The printer being made, or made for no one yet; GUI thread only. A new
// 打印 meanwhile waits for it rather than making another: a print service
// that does not answer then holds one worker and one connection, however
// often 打印 is pressed.
std::shared_ptr<PrinterMaking> g_making;

} // namespace

QString printServiceLabel() { return QStringLiteral("正在连接打印服务......"); }

std::unique_ptr<QPrinter> makePrinterBeside(QWidget *parent, PrintOutcome &outcome)
{
    if (g_making) {
        std::lock_guard lock(g_making->mutex);
        if (g_making->made)
            g_making.reset(); // made while no press waited, and dropped
    }
    const bool starting = !g_making;
    if (starting)
        g_making = std::make_shared<PrinterMaking>();
    const std::shared_ptr<PrinterMaking> making = g_making;
    {
        std::lock_guard lock(making->mutex);
        ++making->waiting;
    }
    const auto stop = std::make_shared<bool>(false); // under the making's mutex
    LongWorkSteps steps;
    if (starting) {
        steps.finish = [making] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            std::lock_guard lock(making->mutex);
            making->made = true;
            // No press waits any more: the printer goes here, on its own thread.
            if (making->waiting > 0)
                making->printer = std::move(printer);
            making->ended.notify_all();
            return true;
        };
        steps.finishEndsAlone = true; // libcups' own wait cannot be stopped
    } else {
        steps.finish = [making, stop] {
            std::unique_lock lock(making->mutex);
            making->ended.wait(lock, [&] { return making->made || *stop; });
            return making->made;
        };
        steps.stopFinish = [making, stop] {
            std::lock_guard lock(making->mutex);
            *stop = true;
            making->ended.notify_all();
        };
    }
    steps.finishLimitMs = printServiceTimeLimitMs();
    const LongWorkEnd end = runWithProgress(parent, printServiceLabel(), steps);
    std::unique_ptr<QPrinter> printer;
    {
        std::lock_guard lock(making->mutex);
        --making->waiting;
        if (making->made) {
            // Made: this press takes it, whatever ended its wait.
            printer = std::move(making->printer);
            if (g_making == making)
                g_making.reset();
        }
    }
    if (end != LongWorkEnd::Done)
        printer.reset(); // 取消 or the time limit came first
    outcome = end == LongWorkEnd::Failed ? PrintOutcome::failed(printServiceWords()) : PrintOutcome{end, {}};
    if (end == LongWorkEnd::Done && !printer)
        outcome = PrintOutcome::failed(printServiceWords());
    return printer;
}
