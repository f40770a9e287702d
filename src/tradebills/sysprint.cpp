/*
 * Helpers for the SysPrint format list: a test of whether a Prtset value names a format file, and
 * two single-row writes. Each write commits in its own transaction.
 */
#include "sysprint.h"

#include "shell/dataaccess.h"
#include "tradebills/printdatasets.h"

bool isFormatStem(const QString &prtset)
{
    const QString s = prtset.trimmed();
    if (s.isEmpty())
        return false;
    // Only ASCII letters and digits pass; the test on unicode() > 127 also rejects non-ASCII
    // digits that isDigit accepts.
    for (const QChar c : s)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) || c.unicode() > 127)
            return false;
    // A stem equal to a base template's key, ignoring case, is refused.
    for (const PrintBillKind &k : printBillKinds())
        if (k.key.compare(s, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool renamePrintFormat(qint64 autoid, const QString &name, const QString &rem)
{
    Transaction tx;
    // The write and the commit are chained, so a failed update never commits.
    return ExecuteSQL(QStringLiteral("update SysPrint set Prtname=?, Rem=? where Autoid=?"), {name, rem, autoid})
           && tx.commit();
}

bool deletePrintFormatRow(qint64 autoid)
{
    Transaction tx;
    return ExecuteSQL(QStringLiteral("delete from SysPrint where Autoid=?"), {autoid}) && tx.commit();
}
