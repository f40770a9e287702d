#pragma once
// What the grid printer's files share: the paper, and the PDF that pages go
// to first, written beside its place and moved there only when whole.
#include "platform/gridpageplan.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPrinter;
class QTemporaryFile;

// A4, our margins, the document's name.
void setUpGridPaper(QPrinter &printer, const QString &title);
QPageLayout::Orientation pageLayoutOrientation(PageOrientation orientation);

// A PDF for the pages, named and swept as the program's temporaries are
// (platform/temporaries.h); removed when it goes unless moved into place.
class PrintTemporary
{
public:
    PrintTemporary();
    ~PrintTemporary();
    // Beside `target` (a file to write), or for a printer's queue in the
    // program's own folder for print jobs (`target` empty). False when it
    // cannot be made.
    bool open(const QString &target, const QString &suffix = QStringLiteral("pdf"));
    QString fileName() const;
    // Replaces `target` by the finished file in one step; the file gets the
    // permissions of the one it replaces, or those of an ordinary new file.
    bool moveTo(const QString &target);

private:
    std::unique_ptr<QTemporaryFile> m_file;
};
