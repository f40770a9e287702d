#include "sysprint.h"

#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "tradebills/printdatasets.h"

QString printFormatStem(const QString &accountSetNum, const QString &key, int number)
{
    return accountSetNum.trimmed() + key + QString::number(number);
}

bool isFormatStem(const QString &prtset)
{
    const QString s = prtset.trimmed();
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) || c.unicode() > 127)
            return false;
    for (const PrintBillKind &k : printBillKinds())
        if (k.key.compare(s, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString reportFilePath(const QString &stem)
{
    return resolveProgramPath(QStringLiteral("Report/") + stem.trimmed() + QStringLiteral(".rmf"));
}

std::optional<int> nextPrintNumber(const QString &title)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select Prtnum from SysPrint where Billname=? order by Prtnum"), {title.trimmed()}))
        return std::nullopt;
    if (q.isEmpty())
        return 1;
    q.last();
    return q.integer(QStringLiteral("Prtnum")) + 1;
}

std::optional<qint64> insertPrintFormat(const QString &title, int number, const QString &stem, const QString &name,
                                        const QString &rem)
{
    Transaction tx;
    if (!ExecuteSQL(QStringLiteral("insert into SysPrint(Billname,Prtnum,Prtname,Prtset,Rem) values(?,?,?,?,?)"),
                    {title.trimmed(), number, name, stem, rem}))
        return std::nullopt;
    SqlQuery q;
    if (!q.open(QStringLiteral("select last_insert_rowid() as id")) || q.isEmpty())
        return std::nullopt;
    const qint64 autoid = q.value(QStringLiteral("id")).toLongLong();
    if (autoid <= 0 || !tx.commit())
        return std::nullopt;
    return autoid;
}

bool renamePrintFormat(qint64 autoid, const QString &name, const QString &rem)
{
    Transaction tx;
    return ExecuteSQL(QStringLiteral("update SysPrint set Prtname=?, Rem=? where Autoid=?"), {name, rem, autoid})
           && tx.commit();
}

bool deletePrintFormatRow(qint64 autoid)
{
    Transaction tx;
    return ExecuteSQL(QStringLiteral("delete from SysPrint where Autoid=?"), {autoid}) && tx.commit();
}
