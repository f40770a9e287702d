// PDF output: a temporary of our own under Qt's PDF engine, which does not
// report a write that failed while it ends the file (fonts, cross-reference
// table, trailer): the file is checked before anything relies on it.
#include "platform/windows/printing/checkedpdf.h"

#include "platform/temporaries.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Where a printer's job is written before it goes to the queue.
QString printJobFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/print");
    QDir().mkpath(folder);
    return folder;
}

// Whether the file ends as a PDF ends: "startxref", its offset, "%%EOF".
bool endsAsPdf(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    const qint64 tail = std::min<qint64>(size, 1024);
    if (!file.seek(size - tail))
        return false;
    const QByteArray end = file.read(tail);
    const qsizetype xref = end.lastIndexOf("startxref");
    return xref >= 0 && end.indexOf("%%EOF", xref) > xref;
}

} // namespace

// The temporary, counting what was written into it: the file is whole when
// it holds that much.
class CheckedPdf::File : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    qint64 written = 0;

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 n = QTemporaryFile::writeData(data, length);
        if (n > 0)
            written += n;
        return n;
    }
};

CheckedPdf::CheckedPdf() = default;

CheckedPdf::~CheckedPdf()
{
    m_writer.reset(); // before its file
}

PrintOutcome CheckedPdf::open(const QString &target, const PdfPaper &paper)
{
    m_target = target.isEmpty() ? QString() : resolvedTarget(target);
    const QString beside = toQueue() ? printJobFolder() + QStringLiteral("/job.pdf") : m_target;
    if (!toQueue() && QFileInfo(m_target).isDir())
        return PrintOutcome::failed(printPlaceWords(target, false));
    // Named and swept as the export's are: what a killed print left in the
    // folder goes now, and the folder is remembered for the next start.
    const QString folder = QFileInfo(beside).absolutePath();
    removeStaleTemporaries(folder);
    rememberTemporaryFolder(folder);
    const QString suffix = toQueue() ? QStringLiteral("pdf") : QFileInfo(m_target).suffix();
    m_file = std::make_unique<File>(
        temporaryBeside(beside, QStringLiteral("print"), suffix.isEmpty() ? QStringLiteral("pdf") : suffix));
    if (!m_file->open()) {
        m_file.reset();
        return PrintOutcome::failed(printPlaceWords(toQueue() ? beside : target, toQueue()));
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setPageLayout(paper.layout);
    m_writer->setResolution(paper.resolution);
    m_writer->setTitle(paper.title);
    return {};
}

PrintOutcome CheckedPdf::check()
{
    const PrintOutcome cut = PrintOutcome::failed(printCutWords(toQueue()));
    if (!m_file)
        return cut;
    // Everything the engine wrote went through the file: a failed write
    // stays in its error.
    const qint64 written = m_file->written;
    bool whole = m_file->isOpen() && m_file->error() == QFileDevice::NoError && m_file->flush();
#ifdef Q_OS_UNIX
    whole = whole && ::fsync(m_file->handle()) == 0;
#endif
    m_file->close();
    whole = whole && m_file->error() == QFileDevice::NoError;
    whole = whole && QFileInfo(m_file->fileName()).size() == written && endsAsPdf(m_file->fileName(), written);
    m_checked = whole;
    return whole ? PrintOutcome{} : cut;
}

PrintOutcome CheckedPdf::place()
{
    if (!m_checked || toQueue())
        return PrintOutcome::failed(printCutWords(toQueue()));
    m_writer.reset();
    if (!replaceWithFinished(m_file->fileName(), m_target))
        return PrintOutcome::failed(printPlaceWords(m_target, false));
    m_file->setAutoRemove(false);
    return {};
}

QString CheckedPdf::fileName() const { return m_file ? m_file->fileName() : QString(); }
