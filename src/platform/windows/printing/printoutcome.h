#pragma once
// How a print ended, and the words a failed one shows the clerk. Every print
// path (a grid's, a print format's, to a file or to a printer's queue)
// answers one, so a caller and a test can read why it failed.
#include "platform/windows/longwork.h"

#include <QString>

#include <functional>

class QWidget;

struct PrintOutcome
{
    LongWorkEnd end = LongWorkEnd::Done;
    QString words; // why it failed, for the clerk; empty unless it failed

    static PrintOutcome failed(const QString &words) { return {LongWorkEnd::Failed, words}; }
    explicit operator bool() const { return end == LongWorkEnd::Done; }
    friend bool operator==(const PrintOutcome &outcome, LongWorkEnd end) { return outcome.end == end; }
};

// The words of each failure. `toQueue`: the pages were for a printer, so
// nothing was printed rather than nothing saved.
QString printCutWords(bool toQueue);                          // a write failed, or the file is not whole
// No file can be made at `path` (a PDF's place, or the print jobs' folder):
// the path is a folder, its folder is missing, a link there loops, the file
// there is read-only, or no file can be made there.
QString printPlaceWords(const QString &path, bool toQueue);
QString printReadWords(bool toQueue);                         // the rows could not be read
QString printQueueRefusedWords(const QString &printer, const QString &reason);
QString printServiceWords();                                 // the print service stopped or not answering

// Shows a failed outcome's words over `parent` (nothing for one that did
// not fail). The program routes them to its own message (ShowInfo); without
// that a plain warning box shows them.
void showPrintFailure(QWidget *parent, const PrintOutcome &outcome);
// An empty function restores the plain box.
void setPrintFailureShower(std::function<void(const QString &words)> shower);
