// PDF output of a grid: the pages written beside the file and moved there
// when whole, so that after 取消 or a failure no file is at the path and a
// file that was there is kept.
#include "platform/windows/gridprinter.h"
#include "platform/windows/gridprintoutput.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// Where a printer's job is written before it goes to the queue.
QString printJobFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/print");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void setUpGridPaper(QPrinter &printer, const QString &title)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(GridPrinter::marginMm, GridPrinter::marginMm, GridPrinter::marginMm,
                                     GridPrinter::marginMm),
                           QPageLayout::Millimeter);
    printer.setDocName(title);
}

QPageLayout::Orientation pageLayoutOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PrintTemporary::PrintTemporary() = default;
PrintTemporary::~PrintTemporary() = default;

bool PrintTemporary::open(const QString &target, const QString &suffix)
{
    QString beside = target;
    if (target.isEmpty())
        beside = printJobFolder() + QStringLiteral("/job.pdf");
    else if (QFileInfo(target).isDir())
        return false;
    // Named and swept as the export's are: what a killed print left in the
    // folder goes now, and the folder is remembered for the next start.
    const QString folder = QFileInfo(beside).absolutePath();
    removeStaleTemporaries(folder);
    rememberTemporaryFolder(folder);
    m_file = std::make_unique<QTemporaryFile>(
        temporaryBeside(beside, QStringLiteral("print"), suffix.isEmpty() ? QStringLiteral("pdf") : suffix));
    if (!m_file->open()) {
        m_file.reset();
        return false;
    }
    m_file->close();
    return true;
}

QString PrintTemporary::fileName() const { return m_file ? m_file->fileName() : QString(); }

bool PrintTemporary::moveTo(const QString &target)
{
    if (!m_file)
        return false;
    const QFileDevice::Permissions permissions =
        QFile::exists(target) ? QFile::permissions(target)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther;
    std::error_code error; // rename(2) replaces the file in one step
    std::filesystem::rename(QFile::encodeName(m_file->fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        return false;
    m_file->setAutoRemove(false);
    QFile::setPermissions(target, permissions);
    return true;
}

bool GridPrinter::printToPdf(const QString &path, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpGridPaper(printer, m_title);
    return print(&printer, parent);
}
