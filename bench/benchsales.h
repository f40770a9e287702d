#pragma once
// The sales history the report benchmarks share: customers, goods,
// warehouses, handlers and sales-out bills of ten lines spread evenly over
// a span of days; and a built set kept between runs.
#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/programfolder.h"
#include "shell/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace bench {

// Names the template's layout, so a cached set is rebuilt when a table,
// view or index changes.
inline QString schemaKey(Shop &shop)
{
    QSqlQuery q(shop.db());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!q.exec(QStringLiteral("select coalesce(sql,'') from sqlite_master order by type, name")))
        qFatal("cannot read the layout");
    while (q.next())
        hash.addData(q.value(0).toString().toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Sales-out bills numbered from `first`, spread evenly over `days` days
// from `from`, ten lines each, 500 customers, 3 warehouses and 20 handlers
// in turn. A line costs 2 a piece (sold at 2.5); a bill's total is its
// lines' amounts and taxes.
inline void addSalesBills(Shop &shop, int bills, int first, const QString &from, int days, int goods)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    const qint64 before = qint64(shop.number(QStringLiteral("select coalesce(max(Autoid), 0) from B_Goodsout")));
    shop.run(QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<@bills-1) "
                            "insert into B_Goodsout(Billnum,Billdate,Indate,khnum,cknum,ygnum,czy) "
                            "select printf('XSCK%08d',n+@first), d, d||' 09:00:00', "
                            "printf('KH%04d', n%500+1), printf('CK%02d', n%3+1), printf('YG%02d', n%20+1), 'Admin' "
                            "from (select n, date('@from', '+'||(n*@days/@bills)||' days') as d from c)")
                 .replace(QStringLiteral("@bills"), QString::number(bills))
                 .replace(QStringLiteral("@first"), QString::number(first))
                 .replace(QStringLiteral("@from"), from)
                 .replace(QStringLiteral("@days"), QString::number(days)));
    shop.run(QStringLiteral("with recursive k(r) as (select 1 union all select r+1 from k where r<10) "
                            "insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,"
                            "Rebatesum,Tax,Taxsum,Untread,Unsums,CPrice,CUnitsum) "
                            "select B.Billnum, k.r, printf('SP%05d', (B.Autoid*7+k.r*13) % @goods + 1), B.cknum, "
                            "(B.Autoid+k.r)%9+1, 2.5, ((B.Autoid+k.r)%9+1)*2.5, 100, 0, 13, 0.325, 0, 0, "
                            "2, ((B.Autoid+k.r)%9+1)*2 "
                            "from B_Goodsout B, k where B.Autoid > @before")
                 .replace(QStringLiteral("@goods"), QString::number(goods))
                 .replace(QStringLiteral("@before"), QString::number(before)));
    shop.run(QStringLiteral("update B_Goodsout set Totsum = (select round(sum(Unitsum + Taxsum), 2) "
                            "from B_GoodsOutList L where L.Billnum = B_Goodsout.Billnum) where Autoid > %1")
                 .arg(before));
    db.commit();
}

// The customers, goods, warehouses, handlers and sales-out bills, their
// lines spread evenly over the 24 months before the end of 2026.
inline void buildSales(Shop &shop, int lines, int goods, int customers)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_kh(khnum,khname,snum) select printf('KH%04d',n), '客户'||n, "
                            "printf('%02d', n%5+1) from c")
                 .arg(customers));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods(Goodsnum,Goodsname,spec,units,snum,sortname,hw) "
                            "select printf('SP%05d',n), '商品'||n, '规格'||(n%7), '个', printf('%02d', n%9+1), "
                            "'类别'||(n%9+1), 'HW'||(n%3) from c")
                 .arg(goods));
    shop.run(QStringLiteral("insert into T_Storage(cknum,ckname) values('CK01','主仓库'),('CK02','分仓库'),('CK03','门店')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<20) "
                            "insert into T_Employee(ygnum,ygname) select printf('YG%02d',n), '员工'||n from c"));
    db.commit();
    addSalesBills(shop, lines / 10, 0, QStringLiteral("2025-01-01"), 730, goods);
    shop.run(QStringLiteral("analyze"));
}

// The set built by `build`, or with OLMET_BENCH_CACHE naming a folder, the
// copy an earlier run of the same name and layout kept there (building a
// full-size set takes longer than timing it); a set built is kept there.
// Returns the cached file used, empty when built.
inline QString buildOrReuse(Shop &shop, const QString &name, const std::function<void()> &build)
{
    const QString cacheFolder = qEnvironmentVariable("OLMET_BENCH_CACHE");
    const QString cached = cacheFolder.isEmpty()
                               ? QString()
                               : QDir(cacheFolder).filePath(QStringLiteral("%1-%2.qdb").arg(name, schemaKey(shop)));
    if (!cached.isEmpty() && QFile::exists(cached)) {
        closeAllConnections();
        const QString set = resolveProgramPath(loginContext().AccountSetPath);
        QFile::remove(set);
        if (!QFile::copy(cached, set) || !QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || !ConnectAccountSet())
            qFatal("cannot use the cached set %s", qPrintable(cached));
        return cached;
    }
    build();
    if (!cached.isEmpty()) {
        QDir().mkpath(cacheFolder);
        shop.run(QStringLiteral("vacuum into '%1'").arg(QString(cached).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    return {};
}

// The sales set the report benchmarks share (its year 2026 holds half the
// lines), seen at the year's end with two decimals everywhere; `name` begins
// what it prints. Its number of lines.
inline int openSalesYear(Shop &shop, const Options &o, const char *name, int customers = 500)
{
    const QDate today(2026, 12, 31);
    setClockOverride([today] { return QDateTime(today, QTime(10, 0)); });
    OpenSettingsRow();
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    const int lines = scaled(o, 1000000, 2000);
    const int goods = scaled(o, 5000, 50);
    const QString cached = buildOrReuse(shop, QStringLiteral("reports-%1").arg(lines),
                                        [&] { buildSales(shop, lines, goods, customers); });
    if (!cached.isEmpty())
        std::printf("%s: the set cached in %s\n", name, qPrintable(cached));
    return lines;
}

} // namespace bench
