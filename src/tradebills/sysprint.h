#pragma once
#include "shell/printformats.h"

#include <QString>

// The print formats of the account set (table SysPrint): the file names,
// numbers and the rows of the list are shared with the set manager
// (shell/printformats.h); what only the bill kinds know stays here.

// True when a Prtset names a format file: ASCII letters and digits only and
// none of the base templates' keys (those are never designed or deleted).
bool isFormatStem(const QString &prtset);

// The writes of the format list; each is one transaction and false when it
// did not land.
bool renamePrintFormat(qint64 autoid, const QString &name, const QString &rem);
bool deletePrintFormatRow(qint64 autoid);
