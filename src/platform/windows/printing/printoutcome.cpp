/*
 * Builds the clerk-facing words for each print failure and shows a failed outcome. Every message
 * but the queue-refusal and service ones ends with notDone, so the same failure reads as nothing
 * printed or nothing saved. printPlaceWords picks the most specific reason it can find, and
 * showPrintFailure sends the words to a settable shower or else a warning box.
 */
#include "platform/windows/printing/printoutcome.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// A function-local static, so the shower is set before first use whatever the order of static
// initialisation; empty until setPrintFailureShower.
std::function<void(const QString &)> &shower()
{
    static std::function<void(const QString &)> f;
    return f;
}

QString notDone(bool toQueue) { return toQueue ? QStringLiteral("没有打印。") : QStringLiteral("没有保存。"); }

} // namespace

QString printCutWords(bool toQueue)
{
    return QStringLiteral("打印失败：文件没能写完整（磁盘可能已满），") + notDone(toQueue);
}

QString printPlaceWords(const QString &path, bool toQueue)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    // The checks run from most specific to least: a folder at the path, then a missing folder,
    // then replaceRefusal, else the generic message.
    if (target.isDir())
        return QStringLiteral("打印失败：“%1”是一个文件夹，请另取一个文件名。").arg(QDir::toNativeSeparators(path));
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("打印失败：文件夹“%1”不存在，").arg(QDir::toNativeSeparators(folder.filePath()))
               + notDone(toQueue);
    switch (replaceRefusal(resolvedTarget(path))) {
    case ReplaceRefusal::LinkLoop:
        return QStringLiteral("打印失败：“%1”是一个绕回自身的链接，不指向任何文件，").arg(QDir::toNativeSeparators(path))
               + notDone(toQueue);
    case ReplaceRefusal::ReadOnly:
        return QStringLiteral("打印失败：文件“%1”是只读的，不能替换，").arg(QDir::toNativeSeparators(path))
               + notDone(toQueue);
    case ReplaceRefusal::None:
        break;
    }
    return QStringLiteral("打印失败：不能在“%1”中写文件，").arg(QDir::toNativeSeparators(folder.filePath()))
           + notDone(toQueue);
}

QString printReadWords(bool toQueue) { return QStringLiteral("打印失败：要打印的行没能读出，") + notDone(toQueue); }

QString printQueueRefusedWords(const QString &printer, const QString &reason)
{
    // A blank reason adds no brackets, so the message never ends in empty parentheses.
    const QString why = reason.trimmed().isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason.trimmed());
    return QStringLiteral("打印失败：打印机“%1”不接受打印任务%2。").arg(printer, why);
}

QString printServiceWords() { return QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。"); }

void showPrintFailure(QWidget *parent, const PrintOutcome &outcome)
{
    // Done and Cancelled outcomes, or a failed one with empty words, show nothing.
    if (outcome.end != LongWorkEnd::Failed || outcome.words.isEmpty())
        return;
    if (shower())
        shower()(outcome.words);
    else
        QMessageBox::warning(parent, QStringLiteral("打印"), outcome.words);
}

void setPrintFailureShower(std::function<void(const QString &words)> shower_) { shower() = std::move(shower_); }
