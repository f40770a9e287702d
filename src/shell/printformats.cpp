/*
 * Creates print formats, each being a SysPrint row plus a template file copied from its title's
 * base template. addPrintFormat gets the next number, builds the stem, copies the base file to the
 * stem's path, then inserts the row, and removes the copy if the row fails.
 * addStandardPrintFormats runs addPrintFormat for every title in one transaction and deletes every
 * copied file when any title or the commit fails.
 */
#include "shell/printformats.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString printFormatStem(const QString &accountSetNum, const QString &key, int number)
{
    // Only the set number is trimmed: " 001 ", "Goodsin", 3 gives "001Goodsin3".
    return accountSetNum.trimmed() + key + QString::number(number);
}

QString reportFilePath(const QString &stem)
{
    // The clerk's own format from the books folder, else the base one from the
    // program folder; a new one goes into the books folder.
    return resolveProgramPath(QStringLiteral("Report/") + stem.trimmed() + QStringLiteral(".rmf"));
}

std::optional<int> nextPrintNumber(const QString &title, const QString &connectionName)
{
    SqlQuery q(connectionName);
    // Ascending order puts the highest number last: Prtnum 1, 2, 5 yields 6, and gaps are not
    // reused.
    if (!q.open(QStringLiteral("select Prtnum from SysPrint where Billname=? order by Prtnum"), {title.trimmed()}))
        return std::nullopt;
    if (q.isEmpty())
        return 1;
    q.last();
    return q.integer(QStringLiteral("Prtnum")) + 1;
}

std::optional<qint64> insertPrintFormat(const QString &title, int number, const QString &stem, const QString &name,
                                        const QString &rem, const QString &connectionName)
{
    // The commit is reached only after the new id has been read back and is positive.
    Transaction tx(connectionName);
    if (!ExecuteSQLOnConnection(connectionName,
                                QStringLiteral("insert into SysPrint(Billname,Prtnum,Prtname,Prtset,Rem) values(?,?,?,?,?)"),
                                {title.trimmed(), number, name, stem, rem}))
        return std::nullopt;
    SqlQuery q(connectionName);
    // last_insert_rowid() is per connection, so it reads back the row just inserted on this
    // connection.
    if (!q.open(QStringLiteral("select last_insert_rowid() as id")) || q.isEmpty())
        return std::nullopt;
    const qint64 autoid = q.value(QStringLiteral("id")).toLongLong();
    if (autoid <= 0 || !tx.commit())
        return std::nullopt;
    return autoid;
}

AddedPrintFormat addPrintFormat(const QString &accountSetNum, const QString &title, const QString &key,
                                const QString &name, const QString &rem, const QString &connectionName)
{
    AddedPrintFormat out;
    // The base template's stem is the bare key, for example Report/Goodsin.rmf.
    const QString base = reportFilePath(key);
    if (key.isEmpty() || !QFile::exists(base)) {
        out.status = AddPrintFormatStatus::BaseMissing;
        return out;
    }
    const std::optional<int> number = nextPrintNumber(title, connectionName);
    if (!number) {
        out.status = AddPrintFormatStatus::ReadFailed;
        return out;
    }
    const QString stem = printFormatStem(accountSetNum, key, *number);
    const QString target = reportFilePath(stem);
    // A leftover file of that name (a row deleted by hand, a set deleted
    // before) is replaced.
    if (QFile::exists(target)) {
        // QFile::copy refuses to overwrite an existing file, so the old one must go. It is made
        // writable first so that a read-only copy can still be removed.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(target);
    }
    // mkpath creates the Report folder on the first format of a books folder.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(base, target)) {
        out.status = AddPrintFormatStatus::CopyFailed;
        return out;
    }
    // The installed base may be read-only; the format is designed in place.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::optional<qint64> autoid = insertPrintFormat(title, *number, stem, name, rem, connectionName);
    if (!autoid) {
        // The status keeps its default WriteFailed, and autoid and file stay empty.
        QFile::remove(target);
        return out;
    }
    out.status = AddPrintFormatStatus::Added;
    out.autoid = *autoid;
    out.file = target;
    return out;
}

const QList<PrintFormatTitle> &printFormatTitles()
{
    // Built once on first use and shared by every caller.
    static const QList<PrintFormatTitle> titles = {
        {QStringLiteral("销售订单"), QStringLiteral("Goutorder")},
        {QStringLiteral("销售出库单"), QStringLiteral("Goodsout")},
        {QStringLiteral("销售退货单"), QStringLiteral("Goutback")},
        {QStringLiteral("采购订单"), QStringLiteral("Ginorder")},
        {QStringLiteral("采购入库单"), QStringLiteral("Goodsin")},
        {QStringLiteral("采购退货单"), QStringLiteral("Ginback")},
        {QStringLiteral("其他出库单"), QStringLiteral("Goodsothout")},
        {QStringLiteral("其他入库单"), QStringLiteral("Goodsothin")},
        {QStringLiteral("仓库调拨单"), QStringLiteral("Goodsothdb")},
        {QStringLiteral("库存盘点单"), QStringLiteral("Goodsothpd")},
        {QStringLiteral("商品调价单"), QStringLiteral("Goodsothtj")},
        {QStringLiteral("收款单"), QStringLiteral("BillGet")},
        {QStringLiteral("付款单"), QStringLiteral("Billpay")},
        {QStringLiteral("其他付款单"), QStringLiteral("othpay")},
        {QStringLiteral("其他收款单"), QStringLiteral("othGet")},
        {QStringLiteral("费用支出单"), QStringLiteral("othfare")},
        {QStringLiteral("资金调拨单"), QStringLiteral("othbankdb")},
        {QStringLiteral("应收款调整"), QStringLiteral("othYsktz")},
        {QStringLiteral("应付款调整"), QStringLiteral("othYfktz")},
        {QStringLiteral("账户资金调整"), QStringLiteral("othbanktz")},
        {QStringLiteral("核销单"), QStringLiteral("othhx")},
    };
    return titles;
}

// "采购入库单" becomes "标准采购入库单".
QString standardPrintFormatName(const QString &title) { return QStringLiteral("标准") + title.trimmed(); }

bool addStandardPrintFormats(const QString &accountSetNum, const QString &connectionName, QStringList *files)
{
    QStringList written;
    // Returns false so that each failure path can end with return takeBack().
    const auto takeBack = [&written] {
        for (const QString &f : std::as_const(written))
            QFile::remove(f);
        return false;
    };
    Transaction tx(connectionName);
    for (const PrintFormatTitle &t : printFormatTitles()) {
        const AddedPrintFormat added =
            addPrintFormat(accountSetNum, t.title, t.key, standardPrintFormatName(t.title), QString(), connectionName);
        // A program folder without a title's base template still makes
        // sets; 新增格式 names the missing file when a format is added.
        if (added.status == AddPrintFormatStatus::BaseMissing)
            continue;
        // ReadFailed, CopyFailed and WriteFailed all abort the whole run. A CopyFailed or
        // WriteFailed title has left no file of its own behind.
        if (added.status != AddPrintFormatStatus::Added)
            return takeBack();
        written << added.file;
    }
    if (!tx.commit())
        return takeBack();
    // The caller's list is written only on success.
    if (files)
        *files = written;
    return true;
}
