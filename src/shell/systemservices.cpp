/*
 * Tells whether a table has a column by running a select that returns no rows and reading its
 * field names, and writes the program's version values into its settings once per program version.
 */
#include "shell/systemservices.h"

#include "platform/programfolder.h"
#include "platform/programsettings.h"
#include "shell/dataaccess.h"

namespace {
const QString versionGroup = QStringLiteral("Version/");
} // namespace

bool TableHasColumn(const QString &table, const QString &column, bool *ok)
{
    QString identifier = table;
    // Doubled quotes keep any table name a single quoted identifier.
    identifier.replace('"', QStringLiteral("\"\""));
    SqlQuery q;
    // No rows needed: the statement's columns are known once it has run.
    const bool opened = q.open(QStringLiteral("select * from \"%1\" limit 0").arg(identifier));
    // *ok tells a table that could not be read apart from one that lacks the column.
    if (ok)
        *ok = opened;
    if (!opened)
        return false;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.fieldName(i) == column)
            return true;
    return false;
}

void WriteVersionRegistry()
{
    // A stored number equal to this version after trimming means the values are already written;
    // otherwise all of them are written again.
    if (programSetting(versionGroup + QStringLiteral("ProVerNum")).toString().trimmed() == ProgramVersionNumber)
        return;
    setProgramSetting(versionGroup + QStringLiteral("Provername"), QStringLiteral("TamselDorvik标准版"));
    setProgramSetting(versionGroup + QStringLiteral("Sysname"), DataFormatTag);
    setProgramSetting(versionGroup + QStringLiteral("ProVerNum"), ProgramVersionNumber);
    setProgramSetting(versionGroup + QStringLiteral("DBVerNum"), DataFileVersion);
    setProgramSetting(versionGroup + QStringLiteral("ProUpDate"), QStringLiteral("2013.09"));
    setProgramSetting(versionGroup + QStringLiteral("ProPath"), ProgramFolder());
}
