/*
 * Keeps a table from bill code to window opener and opens a bill by the first four characters of
 * its number; only codes on the fixed list can be registered.
 */
#include "tradebills/openbill.h"

#include <QHash>

namespace {

QHash<QString, BillOpener> &openers()
{
    // A function-local static is built on first use, so openers registered during other files'
    // static initialization find the table ready.
    static QHash<QString, BillOpener> table;
    return table;
}

} // namespace

const QStringList &openableBillCodes()
{
    static const QStringList codes = {
        QStringLiteral("CGRK"), QStringLiteral("CGDD"), QStringLiteral("CGTH"), QStringLiteral("XSCK"),
        QStringLiteral("XSDD"), QStringLiteral("XSTH"), QStringLiteral("QTCK"), QStringLiteral("QTRK"),
        QStringLiteral("CKPD"), QStringLiteral("CKDB"), QStringLiteral("SPTJ"), QStringLiteral("JHFK"),
        QStringLiteral("XSSK"), QStringLiteral("QTFK"), QStringLiteral("QTSK"), QStringLiteral("FYZC"),
        QStringLiteral("ZJDB"), QStringLiteral("YFTZ"), QStringLiteral("YSTZ"), QStringLiteral("ZJTZ")};
    return codes;
}

void registerBillOpener(const QString &code, BillOpener opener)
{
    // A code outside the list, including one that differs only in case, is dropped silently.
    if (!openableBillCodes().contains(code))
        return;
    if (opener)
        openers().insert(code, std::move(opener));
    else
        openers().remove(code);
}

bool OpenBillByNumber(const QString &owner, const QString &number)
{
    // Fewer than four characters cannot hold a code.
    if (number.size() < 4)
        return false;
    const auto it = openers().constFind(number.left(4));
    if (it == openers().constEnd())
        return false;
    (*it)(owner, number, 0);
    return true;
}
