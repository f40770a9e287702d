#include "period/monthend.h"

#include "masterdata/masterrecords.h"
#include "period/monthcost.h"
#include "period/storedfigures.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sqlfunctions.h"
#include "tradebills/balances.h"
#include "tradebills/recostdb.h"
#include "tradebills/stockengine.h"

#include <QSqlQuery>

#include <array>

namespace {

const QString moduleName = QStringLiteral("月度结账");

QString iso(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// "UnitsSum(case when k in ('A','B') then col end)": the sum of one column
// in units over the rows of the given bill kinds (k is substr(Billnum,1,4)).
QString kindSum(const QStringList &kinds, const QString &column)
{
    QStringList quoted;
    for (const QString &k : kinds)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return QStringLiteral("UnitsSum(case when k in (%1) then %2 end)").arg(quoted.join(QLatin1Char(',')), column);
}

// The month's rows of a ledger with their bill kind.
QString monthRows(const QString &table, const QString &columns)
{
    return QStringLiteral("(select substr(Billnum,1,4) as k, %1 from %2 where Billdate>=? and Billdate<?)")
        .arg(columns, table);
}

const QStringList sales = {QStringLiteral("XSCK"), QStringLiteral("XSTH")};
QStringList one(const char *kind) { return {QLatin1String(kind)}; }

// 1 when the statement finds a row, 0 when none, -1 when it failed.
int anyRow(const QString &sql, const QVariantList &params = {})
{
    SqlQuery q;
    if (!q.open(sql, params))
        return -1;
    return q.isEmpty() ? 0 : 1;
}

// Snapshot figures are summed in whole units of 10^-6 (ledger amounts carry
// at most 6 decimals), exact at any size (UnitsSum, UnitsAdd, UnitsSub), so
// a month that opens from the previous month's closing figures stores,
// digit for digit, what the sums over the whole history give. A figure the
// books store (an opening, a balance) converts checked: out of range it
// fails the statement, and with it the close. A snapshot figure is a total
// (a month's movements, all accounts, all goods, a goods item over its
// warehouses): it passes the range with figures that are each within it,
// so it is stored at its size, the double nearest to it (to the cent up to
// 7e13), and read back so (WideUnits) when the next month opens from it.
QString units(const QString &expr) { return QStringLiteral("ToUnits(%1)").arg(expr); }
QString money(const QString &expr) { return QStringLiteral("WideMoney(%1)").arg(expr); }
QString openedFrom(const QString &expr) { return QStringLiteral("WideUnits(%1)").arg(expr); }
QString sumOf(const QString &column) { return QStringLiteral("UnitsSum(%1)").arg(column); }
// a + b + ... and a - b - ... of units; NULL counts 0.
QString plus(const QStringList &terms) { return QStringLiteral("UnitsAdd(%1)").arg(terms.join(QStringLiteral(", "))); }
QString minus(const QStringList &terms) { return QStringLiteral("UnitsSub(%1)").arg(terms.join(QStringLiteral(", "))); }

// Where the month's openings come from: the previous month's snapshot rows
// (ym set) or, without them, the opening data and every row before the month.
struct Openings
{
    QString ym; // the previous month, when its rows of the table are there
    bool fromPrevious() const { return !ym.isEmpty(); }
};

// The previous month's rows of a snapshot table count only when that month
// was closed in this set (after the month of the start of use). Nothing
// when the read failed.
std::optional<Openings> openingsOf(const char *table, const MonthPeriod &p)
{
    if (!reopenAllowed(p.first, SettingDate(QStringLiteral("StartDate"))))
        return Openings{};
    const QString previous = p.previous.toString(QStringLiteral("yyyy-MM"));
    const int found = anyRow(QStringLiteral("select 1 from %1 where YearMon=? limit 1").arg(QLatin1String(table)),
                               {previous});
    if (found < 0)
        return std::nullopt;
    return Openings{found == 1 ? previous : QString()};
}

// "left join <table> pv on ...": the previous month's row of the key, or
// none at all on the full path.
QString previousRow(const Openings &o, const QString &table, const QString &condition, QVariantList &params)
{
    if (!o.fromPrevious())
        return QStringLiteral(" left join %1 pv on 0 ").arg(table);
    params << o.ym;
    return QStringLiteral(" left join %1 pv on pv.YearMon=? and %2 ").arg(table, condition);
}

// The rows before the month: all of them on the full path, else only those
// of the keys the previous month has no row for (a key added since). The
// "+" keeps the date index out of it, the key's index finds the few rows.
QString beforeMonth(const Openings &o, const QString &keyColumn, const QString &missingKeys, QVariantList &params,
                    const QString &F)
{
    params << F;
    if (!o.fromPrevious())
        return QStringLiteral("Billdate<?");
    params << o.ym;
    return QStringLiteral("+Billdate<? and %1 in (%2)").arg(keyColumn, missingKeys);
}

// Each party's two stored sides at the month's end, customers [0] and
// suppliers [1]: what the next close opens their balances from.
using ClosingSides = std::array<PartySides, 2>;

// The seven snapshots of the month, each replacing the month's rows.
bool writeSnapshots(const MonthPeriod &p, const ClosingSides &closing, const MonthEndStep &step)
{
    const QString ym = p.yearMonth();
    const QString F = iso(p.first);
    const QString N = iso(p.next);
    const QString today = iso(CurrentDate());
    const auto stepped = [&step](bool ok) {
        if (ok && step)
            step();
        return ok;
    };
    // Read before the deletes: a reclose of the same month finds the rows
    // of the month before it, never its own.
    const std::optional<Openings> wl = openingsOf("V_MonWl", p), all = openingsOf("V_MonAllSums", p),
                                  goods = openingsOf("V_MonGoods", p), zj = openingsOf("V_MonZj", p);
    if (!wl || !all || !goods || !zj)
        return false;
    for (const char *table : {"V_MonAllSums", "V_MonWl", "V_MonGoods", "V_MonJyzk", "V_MonYwSums", "V_MonXsSums",
                              "V_MonZj"})
        if (!ExecuteSQL(QStringLiteral("delete from %1 where YearMon=?").arg(QLatin1String(table)), {ym}))
            return false;

    // Receivables and payables by party, from the openings and the money
    // ledger without the rows kept out of the balances; no discount counts.
    for (const bool supplier : {false, true}) {
        const QString master = supplier ? QStringLiteral("T_gys") : QStringLiteral("T_kh");
        const QString code = supplier ? QStringLiteral("gysnum") : QStringLiteral("khnum");
        const QString other = supplier ? QStringLiteral("khnum") : QStringLiteral("gysnum");
        const QString last = supplier ? QStringLiteral("lastpay") : QStringLiteral("LastGet");
        const QString partyRows = QStringLiteral("(select %1 as party, %2 as g, %3 as p from V_BankAllList "
                                                 "where %1<>'' and NoAccount=0 and %4 group by %1)")
                                      .arg(code, sumOf(QStringLiteral("Getsum")), sumOf(QStringLiteral("Paysum")));
        const QString missing = QStringLiteral("select t.%1 from %2 t where not exists (select 1 from V_MonWl v "
                                               "where v.YearMon=? and v.%3='' and v.%1=t.%1)")
                                    .arg(code, master, other);
        QVariantList params = {ym, today};
        const QString pv = previousRow(*wl, QStringLiteral("V_MonWl"),
                                       QStringLiteral("pv.%1='' and pv.%2=t.%2").arg(other, code), params);
        const QString history = partyRows.arg(beforeMonth(*wl, code, missing, params, F));
        params << F << N;
        const QString month = partyRows.arg(QStringLiteral("Billdate>=? and Billdate<?"));
        // A customer owes the opening receivable less the advance, less what
        // he paid, plus what he was charged; a supplier the other way round.
        const QString opening =
            supplier ? minus({plus({units(QStringLiteral("coalesce(t.Qcyf,0)")), QStringLiteral("h.g")}),
                              units(QStringLiteral("coalesce(t.Qcyuf,0)")), QStringLiteral("h.p")})
                     : minus({plus({units(QStringLiteral("coalesce(t.Qcys,0)")), QStringLiteral("h.p")}),
                              units(QStringLiteral("coalesce(t.Qcyus,0)")), QStringLiteral("h.g")});
        const QString columns = supplier ? QStringLiteral("FirPay, Nowpay, Yespay, lastpay")
                                         : QStringLiteral("FirGet, NowGet, YesGet, LastGet");
        const QString sql =
            QStringLiteral("insert into V_MonWl (YearMon, khnum, gysnum, %1, OverDate) "
                           "select ?, %2, %3, %4, %5, %6, %7, ? from ("
                           "select t.%8 as code, case when pv.Autoid is not null then %9 else %10 end as fir, "
                           "coalesce(m.%11,0) as nowv, coalesce(m.%12,0) as yes from %13 t %14 "
                           "left join %15 h on h.party=t.%8 left join %16 m on m.party=t.%8 order by t.%8)")
                .arg(columns, supplier ? QStringLiteral("''") : QStringLiteral("code"),
                     supplier ? QStringLiteral("code") : QStringLiteral("''"), money(QStringLiteral("fir")),
                     money(QStringLiteral("nowv")), money(QStringLiteral("yes")),
                     money(minus({plus({QStringLiteral("fir"), QStringLiteral("nowv")}), QStringLiteral("yes")})), code,
                     openedFrom(QStringLiteral("coalesce(pv.%1,0)").arg(last)), opening)
                .arg(supplier ? QStringLiteral("g") : QStringLiteral("p"), supplier ? QStringLiteral("p") : QStringLiteral("g"),
                     master, pv, history, month);
        if (!ExecuteSQL(sql, params))
            return false;
        // A statement prepared once for the many parties.
        SqlStatement keep(QStringLiteral("update V_MonWl set LastOweSum=?, LastPreSum=? where YearMon=? and "
                                         "%1=? and %2=''")
                              .arg(code, other));
        const PartySides &sides = closing[supplier ? 1 : 0];
        for (auto it = sides.cbegin(); it != sides.cend(); ++it) {
            const std::optional<double> owed = it->side[0].money(), prepaid = it->side[1].money();
            if (!owed || !prepaid || !keep.exec({*owed, *prepaid, ym, it.key()}))
                return false;
        }
        if (!stepped(true))
            return false;
    }

    // The totals: stock and money before the month and at its end, and the
    // parties' figures just written.
    {
        QVariantList params = {ym, today};
        QString stockOpening, bankOpening;
        if (all->fromPrevious()) {
            stockOpening = QStringLiteral("(select %1 from V_MonAllSums where YearMon=?)")
                               .arg(openedFrom(QStringLiteral("coalesce(Storagesum,0)")));
            bankOpening = QStringLiteral("(select %1 from V_MonAllSums where YearMon=?)")
                              .arg(openedFrom(QStringLiteral("coalesce(Banksum,0)")));
            params << all->ym << all->ym;
        } else {
            stockOpening = plus({QStringLiteral("(select %1 from FirstStockpile)").arg(sumOf(QStringLiteral("FirSum"))),
                                 QStringLiteral("(select %1 from V_GoodsAllList where Billdate<?)")
                                     .arg(minus({sumOf(QStringLiteral("Incbsum")), sumOf(QStringLiteral("Outcbsum"))}))});
            bankOpening = plus({QStringLiteral("(select %1 from T_bankkey)").arg(sumOf(QStringLiteral("Orgbalance"))),
                                QStringLiteral("(select %1 from V_BankAllList where banknum<>'' and Billdate<?)")
                                    .arg(minus({sumOf(QStringLiteral("Getsum")), sumOf(QStringLiteral("Paysum"))}))});
            params << F << F;
        }
        params << F << N << F << N << ym;
        const QString sql = QStringLiteral(
            "insert into V_MonAllSums (YearMon, FirStoragesum, Storagesum, FirBanksum, Banksum, FirNotGetsum, "
            "NotGetsum, FirNotPaysum, NotPaysum, OverDate) "
            "select ?, %1, %2, %3, %4, %5, %6, %7, %8, ? from "
            "(select %9 as fs, %10 as fb) o, "
            "(select %11 as i, %12 as o from V_GoodsAllList where Billdate>=? and Billdate<?) st, "
            "(select %13 as g, %14 as p from V_BankAllList where banknum<>'' and Billdate>=? and Billdate<?) bk, "
            "(select %15 as fg, %16 as lg, %17 as fp, %18 as lp from V_MonWl where YearMon=?) wl")
                                .arg(money(QStringLiteral("o.fs")),
                                     money(minus({plus({QStringLiteral("o.fs"), QStringLiteral("st.i")}),
                                                  QStringLiteral("st.o")})),
                                     money(QStringLiteral("o.fb")),
                                     money(minus({plus({QStringLiteral("o.fb"), QStringLiteral("bk.g")}),
                                                  QStringLiteral("bk.p")})),
                                     money(QStringLiteral("wl.fg")), money(QStringLiteral("wl.lg")),
                                     money(QStringLiteral("wl.fp")), money(QStringLiteral("wl.lp")), stockOpening)
                                .arg(bankOpening, sumOf(QStringLiteral("Incbsum")), sumOf(QStringLiteral("Outcbsum")),
                                     sumOf(QStringLiteral("Getsum")), sumOf(QStringLiteral("Paysum")),
                                     sumOf(QStringLiteral("FirGet")), sumOf(QStringLiteral("LastGet")),
                                     sumOf(QStringLiteral("FirPay")), sumOf(QStringLiteral("lastpay")));
        if (!stepped(ExecuteSQL(sql, params)))
            return false;
    }

    // Goods items over all warehouses: opening, month and closing.
    {
        QVariantList params = {ym, today};
        const QString pv = previousRow(*goods, QStringLiteral("V_MonGoods"), QStringLiteral("pv.Goodsnum=t.Goodsnum"),
                                       params);
        const QString missing = QStringLiteral("select t.Goodsnum from T_Goods t where not exists (select 1 from "
                                               "V_MonGoods v where v.YearMon=? and v.Goodsnum=t.Goodsnum)");
        const QString goodsRows =
            QStringLiteral("(select Goodsnum, %1 as iq, %2 as oq, %3 as isum, %4 as os "
                           "from V_GoodsAllList where %5 group by Goodsnum)")
                .arg(sumOf(QStringLiteral("InQuantity")), sumOf(QStringLiteral("OutQuantity")),
                     sumOf(QStringLiteral("Incbsum")), sumOf(QStringLiteral("Outcbsum")));
        const QString history = goodsRows.arg(beforeMonth(*goods, QStringLiteral("Goodsnum"), missing, params, F));
        params << F << N;
        const QString month = goodsRows.arg(QStringLiteral("Billdate>=? and Billdate<?"));
        const QString sql =
            QStringLiteral(
                "insert into V_MonGoods (YearMon, Goodsnum, FirQuan, Firsums, InQuan, InSums, OutQuan, OutSums, "
                "LastQuan, LastSums, OverDate) "
                "select ?, Goodsnum, %1, %2, %3, %4, %5, %6, %7, %8, ? from ("
                "select t.Goodsnum as Goodsnum, "
                "case when pv.Autoid is not null then %9 else %10 end as fq, "
                "case when pv.Autoid is not null then %11 else %12 end as fs, "
                "coalesce(m.iq,0) as iq, coalesce(m.isum,0) as isum, coalesce(m.oq,0) as oq, coalesce(m.os,0) as os "
                "from T_Goods t %13 "
                "left join (select Goodsnum, %14 as q, %15 as s from FirstStockpile group by Goodsnum) o "
                "on o.Goodsnum=t.Goodsnum left join %16 h on h.Goodsnum=t.Goodsnum "
                "left join %17 m on m.Goodsnum=t.Goodsnum order by t.Goodsnum)")
                .arg(money(QStringLiteral("fq")), money(QStringLiteral("fs")), money(QStringLiteral("iq")),
                     money(QStringLiteral("isum")), money(QStringLiteral("oq")), money(QStringLiteral("os")),
                     money(minus({plus({QStringLiteral("fq"), QStringLiteral("iq")}), QStringLiteral("oq")})),
                     money(minus({plus({QStringLiteral("fs"), QStringLiteral("isum")}), QStringLiteral("os")})),
                     openedFrom(QStringLiteral("coalesce(pv.LastQuan,0)")))
                .arg(minus({plus({QStringLiteral("o.q"), QStringLiteral("h.iq")}), QStringLiteral("h.oq")}),
                     openedFrom(QStringLiteral("coalesce(pv.LastSums,0)")),
                     minus({plus({QStringLiteral("o.s"), QStringLiteral("h.isum")}), QStringLiteral("h.os")}), pv,
                     sumOf(QStringLiteral("FirQuantity")), sumOf(QStringLiteral("FirSum")), history, month);
        if (!stepped(ExecuteSQL(sql, params)))
            return false;
    }

    // Operating status: one pass over the month's rows of each ledger.
    const QString goodsMonth = monthRows(QStringLiteral("V_GoodsAllList"),
                                         QStringLiteral("InQuantity, Insum, Incbsum, OutQuantity, Outsum, Outcbsum"));
    const QString bankMonth = monthRows(QStringLiteral("V_BankAllList"), QStringLiteral("Getsum, Paysum"));
    const QStringList transfers = {QStringLiteral("YSTZ"), QStringLiteral("YFTZ")};
    const auto difference = [](const QString &a, const QString &b) { return minus({a, b}); };
    const QString jyzkGoods =
        QStringList{difference(kindSum(sales, "Outsum"), kindSum(sales, "Insum")) + " as xssr",
                    difference(kindSum(sales, "Outcbsum"), kindSum(sales, "Incbsum")) + " as xscb",
                    kindSum(one("QTRK"), "Incbsum") + " as qtrk", kindSum(one("SPTJ"), "Incbsum") + " as sptj",
                    difference(kindSum(one("CKDB"), "Incbsum"), kindSum(one("CKDB"), "Outcbsum")) + " as ckdb",
                    kindSum(one("CKPD"), "Incbsum") + " as ckpd", kindSum(one("CKPD"), "Outcbsum") + " as pdout",
                    kindSum(one("QTCK"), "Outcbsum") + " as qtck"}
            .join(QStringLiteral(", "));
    const QString jyzkBank =
        QStringList{kindSum(one("QTSK"), "Getsum") + " as othget", kindSum(transfers, "Paysum") + " as sfin",
                    kindSum(transfers, "Getsum") + " as sfout", kindSum(one("ZJTZ"), "Getsum") + " as zjin",
                    kindSum(one("ZJTZ"), "Paysum") + " as zjout", kindSum(one("QTFK"), "Paysum") + " as othpay",
                    kindSum(one("FYZC"), "Paysum") + " as fareout"}
            .join(QStringLiteral(", "));
    const QStringList jyzkFigures = {
        plus({"xssr", "qtrk", "sptj", "ckdb", "ckpd", "othget", "sfin", "zjin"}),
        "xssr",
        "xscb",
        plus({"qtrk", "sptj", "ckdb", "ckpd"}),
        plus({"qtck", "pdout"}),
        "othpay",
        "fareout",
        plus({"sfout", "zjout"}),
        plus({"xscb", "qtck", "pdout", "othpay", "fareout"}),
        minus({"xssr", "xscb"}),
    };
    QStringList jyzkValues;
    for (const QString &figure : jyzkFigures)
        jyzkValues << money(figure);
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonJyzk (YearMon, Getsums, Xssr, Xscb, Ckin, Ckout, Othpay, FareOut, Cwout, "
                           "PaySums, Lr, OverDate) "
                           "select ?, %1, ? from (select %2 from %3) g, (select %4 from %5) b")
                .arg(jyzkValues.join(QStringLiteral(", ")), jyzkGoods, goodsMonth, jyzkBank, bankMonth),
            {ym, today, F, N, F, N})))
        return false;

    // Business amounts by bill kind.
    const QString ywGoods =
        QStringList{
            kindSum(one("CGRK"), "Insum") + " as a1",
            kindSum(one("CGTH"), "Outsum") + " as a2",
            kindSum(one("XSCK"), "Outsum") + " as a3",
            kindSum(one("XSCK"), "Outcbsum") + " as a4",
            kindSum(one("XSTH"), "Insum") + " as a5",
            kindSum(one("XSTH"), "Incbsum") + " as a6",
            minus({plus({kindSum(sales, "Outsum"), kindSum(sales, "Incbsum")}), kindSum(sales, "Outcbsum"),
                   kindSum(sales, "Insum")})
                + " as a7",
            kindSum(one("QTRK"), "Incbsum") + " as a8",
            kindSum(one("QTCK"), "Outcbsum") + " as a9",
            kindSum(one("CKPD"), "Incbsum") + " as a14",
            kindSum(one("CKPD"), "Outcbsum") + " as a15",
            difference(kindSum(one("CKDB"), "Incbsum"), kindSum(one("CKDB"), "Outcbsum")) + " as a16",
            kindSum(one("SPTJ"), "Incbsum") + " as a17",
        }
            .join(QStringLiteral(", "));
    const QString ywBank =
        QStringList{
            difference(kindSum(one("XSSK"), "Getsum"), kindSum(one("XSSK"), "Paysum")) + " as a10",
            difference(kindSum(one("JHFK"), "Paysum"), kindSum(one("JHFK"), "Getsum")) + " as a11",
            kindSum(one("QTSK"), "Getsum") + " as a12",
            kindSum(one("QTFK"), "Paysum") + " as a13",
            kindSum(one("FYZC"), "Paysum") + " as a18",
            difference(kindSum(one("YSTZ"), "Paysum"), kindSum(one("YSTZ"), "Getsum")) + " as a19",
            difference(kindSum(one("YFTZ"), "Getsum"), kindSum(one("YFTZ"), "Paysum")) + " as a20",
            difference(kindSum(one("ZJTZ"), "Getsum"), kindSum(one("ZJTZ"), "Paysum")) + " as a21",
        }
            .join(QStringLiteral(", "));
    QStringList ywValues;
    for (int i = 1; i <= 21; ++i)
        ywValues << money(QStringLiteral("a%1").arg(i));
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonYwSums (YearMon, Insums, Inbacksums, Outsums, OutCbsums, Outbacksums, "
                           "Outbackcb, lrsums, othinsums, othoutsums, Getsums, Paysums, OthGetsums, OthPaysums, Pdin, "
                           "Pdout, Dbsums, Tjsums, Faresums, tzgetsums, tzpaysums, tzzjsums, OverDate) "
                           "select ?, %1, ? from (select %2 from %3) g, (select %4 from %5) b")
                .arg(ywValues.join(QStringLiteral(", ")), ywGoods, goodsMonth, ywBank, bankMonth),
            {ym, today, F, N, F, N})))
        return false;

    // Sales and their returns.
    const QString xs = QStringLiteral("select %1 as xq, %2 as xs, %3 as xc, %4 as tq, %5 as ts, %6 as tc "
                                      "from %7 where k in ('XSCK','XSTH')")
                           .arg(sumOf(QStringLiteral("OutQuantity")), sumOf(QStringLiteral("Outsum")),
                                sumOf(QStringLiteral("Outcbsum")), sumOf(QStringLiteral("InQuantity")),
                                sumOf(QStringLiteral("Insum")), sumOf(QStringLiteral("Incbsum")), goodsMonth);
    // A total past 64 bits is never 0.
    if (!stepped(ExecuteSQL(
            QStringLiteral("insert into V_MonXsSums (YearMon, Xsquan, Xssums, Xscbsums, thQuan, thsums, thCbsums, "
                           "sjsums, sjcbsums, lrsums, OverDate) "
                           "select ?, %1, %2, %3, %4, %5, %6, case when xs=0 and xc=0 then 0 else %7 end, %8, "
                           "case when xs=0 and xc=0 then 0 else %9 end, ? from (%10)")
                .arg(money(QStringLiteral("xq")), money(QStringLiteral("xs")), money(QStringLiteral("xc")),
                     money(QStringLiteral("tq")), money(QStringLiteral("ts")), money(QStringLiteral("tc")),
                     money(minus({QStringLiteral("xs"), QStringLiteral("ts")})),
                     money(minus({QStringLiteral("xc"), QStringLiteral("tc")})),
                     money(minus({plus({QStringLiteral("xs"), QStringLiteral("tc")}), QStringLiteral("xc"),
                                  QStringLiteral("ts")})))
                .arg(xs),
            {ym, today, F, N})))
        return false;

    // Settlement accounts.
    QVariantList params = {ym, today};
    const QString pv = previousRow(*zj, QStringLiteral("V_MonZj"), QStringLiteral("pv.banknum=t.num"), params);
    const QString missing = QStringLiteral("select t.num from T_bankkey t where not exists (select 1 from V_MonZj v "
                                           "where v.YearMon=? and v.banknum=t.num)");
    const QString accountRows = QStringLiteral("(select banknum, %1 as g, %2 as p from V_BankAllList "
                                               "where banknum<>'' and %3 group by banknum)")
                                    .arg(sumOf(QStringLiteral("Getsum")), sumOf(QStringLiteral("Paysum")));
    const QString history = accountRows.arg(beforeMonth(*zj, QStringLiteral("banknum"), missing, params, F));
    params << F << N;
    const QString month = accountRows.arg(QStringLiteral("Billdate>=? and Billdate<?"));
    return stepped(ExecuteSQL(
        QStringLiteral("insert into V_MonZj (YearMon, banknum, FirSums, NowGet, NowPay, LastSums, OverDate) "
                       "select ?, num, %1, %2, %3, %4, ? from ("
                       "select t.num as num, case when pv.Autoid is not null then %5 else %6 end as fir, "
                       "coalesce(m.g,0) as ng, coalesce(m.p,0) as np from T_bankkey t %7 "
                       "left join %8 h on h.banknum=t.num left join %9 m on m.banknum=t.num order by t.num)")
            .arg(money(QStringLiteral("fir")), money(QStringLiteral("ng")), money(QStringLiteral("np")),
                 money(minus({plus({QStringLiteral("fir"), QStringLiteral("ng")}), QStringLiteral("np")})),
                 openedFrom(QStringLiteral("coalesce(pv.LastSums,0)")),
                 minus({plus({units(QStringLiteral("coalesce(t.Orgbalance,0)")), QStringLiteral("h.g")}),
                        QStringLiteral("h.p")}),
                 pv, history, month),
        params));
}

// The balances the close stores: a party's two sides and an account's
// balance from the previous month's closing figures and the rows from the
// month's first day on, or from all the rows where the previous month has
// no figures of it. Gives each party's sides at the month's end: those
// stored less the rows dated after the month and the undated ones.
bool recalcBalances(const MonthPeriod &p, ClosingSides &closing)
{
    Transaction tx;
    const std::optional<Openings> zj = openingsOf("V_MonZj", p), wl = openingsOf("V_MonWl", p);
    if (!zj || !wl)
        return false;
    QMap<QString, double> openings;
    if (zj->fromPrevious()) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select banknum, LastSums from V_MonZj where YearMon=?"), {zj->ym}))
            return false;
        for (int i = 0; i < q.recordCount(); ++i)
            openings.insert(q.valueAt(i, 0).toString(), q.valueAt(i, 1).toDouble());
    }
    // A row of a month closed before the sides were kept has them NULL.
    ClosingSides partyOpenings;
    if (wl->fromPrevious()) {
        SqlQuery q;
        if (!q.open(QStringLiteral("select khnum, gysnum, %1, %2 from V_MonWl where YearMon=? and "
                                   "LastOweSum is not null and LastPreSum is not null")
                        .arg(openedFrom(QStringLiteral("LastOweSum")), openedFrom(QStringLiteral("LastPreSum"))),
                    {wl->ym}))
            return false;
        for (int i = 0; i < q.recordCount(); ++i) {
            const QString customer = q.valueAt(i, 0).toString(), supplier = q.valueAt(i, 1).toString();
            if (customer.isEmpty() == supplier.isEmpty())
                continue;
            PartyTotals &s =
                partyOpenings[supplier.isEmpty() ? 0 : 1][partyKey(supplier.isEmpty() ? customer : supplier)];
            s.side[0] = unitsOfSql(q.valueAt(i, 2));
            s.side[1] = unitsOfSql(q.valueAt(i, 3));
        }
    }
    for (const int kind : {0, 1}) {
        PartySides stored, later;
        if (!RecalcPartiesFrom(kind == 1, iso(p.first), partyOpenings[kind], stored)
            || !ReadPartySharesFrom(kind == 1, iso(p.next), QString(), later))
            return false;
        PartySides &c = closing[kind];
        c.clear();
        // At the month's end a side can lie past the range (rows dated
        // later brought it back): it is kept at its size.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const PartyTotals after = later.value(it.key());
            for (int side = 0; side < 2; ++side) {
                UnitsTotal atMonthEnd = it->side[side];
                atMonthEnd -= after.side[side];
                c[it.key()].side[side] = atMonthEnd;
            }
        }
    }
    return RecalcAccountsFrom(iso(p.first), openings) && tx.commit();
}

// Sets or clears the closed mark on the month's rows of every closed-month table.
bool markMonth(const QDate &from, const QDate &to, bool closed)
{
    const std::optional<QStringList> tables = ClosedMonthTables();
    if (!tables)
        return false;
    for (const QString &t : *tables)
        if (!ExecuteSQL(QStringLiteral("update %1 set SetAcc=? where Billdate>=? and Billdate<? and SetAcc<>?").arg(t),
                        {closed ? 1 : 0, iso(from), iso(to), closed ? 1 : 0}))
            return false;
    return true;
}

// Rows read whole before the loops that write.
struct StockPair
{
    QString goods, warehouse;
};
std::optional<QVector<StockPair>> stockPairs(bool negativeOnly)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select Goodsnum, Cknum from Stockpile %1 order by Goodsnum, Autoid")
                    .arg(negativeOnly ? QStringLiteral("where Quantity<0 or Unitsum<0 or Price<0") : QString())))
        return std::nullopt;
    QVector<StockPair> pairs;
    for (int i = 0; i < q.recordCount(); ++i)
        pairs.append({q.valueAt(i, 0).toString().trimmed(), q.valueAt(i, 1).toString().trimmed()});
    return pairs;
}

enum class Stage { Ok, Refused, Failed, FailedShown };

// Steps 5 and 6 of the close: the month's automatic cost rows of an
// earlier run, the costs the re-costing could not find, the carry into
// the next month and the pairs carried at a negative price.
Stage costAndCarry(const MonthPeriod &p, const Transaction &tx)
{
    const QString F = iso(p.first);
    const QString N = iso(p.next);
    if (!ExecuteSQL(QStringLiteral("delete from TempMonHsBill")))
        return Stage::Failed;
    // A deleted automatic row leaves its amount in the stock row until the
    // pair is re-costed.
    SqlQuery autoRows;
    if (!autoRows.open(QStringLiteral("select distinct Goodsnum, Cknum from V_GoodsAllList where Billnum=? and "
                                      "Billdate>=? and Billdate<? and colum1=?"),
                       {monthAutoAdjustBill, F, N, monthAutoAdjustMark}))
        return Stage::Failed;
    for (int i = 0; i < autoRows.recordCount(); ++i)
        if (!FlagGoodsEdited(autoRows.valueAt(i, 0).toString(), autoRows.valueAt(i, 1).toString()))
            return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("delete from V_GoodsAllList where Billnum=? and Billdate>=? and Billdate<? "
                                   "and colum1=?"),
                    {monthAutoAdjustBill, F, N, monthAutoAdjustMark}))
        return Stage::Failed;

    const int stock = anyRow(QStringLiteral("select 1 from Stockpile limit 1"));
    if (stock < 0)
        return Stage::Failed;
    if (stock == 0)
        return Stage::Ok;

    const std::optional<QVector<StockPair>> negative = stockPairs(true);
    if (!negative)
        return Stage::Failed;
    for (const StockPair &s : *negative)
        if (RecostGoods(s.goods, s.warehouse, p.year(), p.month(), true) != RecostOutcome::Done)
            return Stage::FailedShown;
    const int missing = anyRow(QStringLiteral("select 1 from TempMonHsbill limit 1"));
    if (missing < 0)
        return Stage::Failed;
    if (missing == 1) {
        if (!EditMonthCostPrices(QStringLiteral("cb"), p.year(), p.month())) {
            if (!tx.ok())
                return Stage::FailedShown;
            ShowInfo(QStringLiteral("有商品缺少成本价格，无法完成本期结算！ 终止结账！"));
            return Stage::Refused;
        }
    }

    const std::optional<QVector<StockPair>> all = stockPairs(false);
    if (!all)
        return Stage::Failed;
    for (const StockPair &s : *all)
        if (CloseGoodsMonth(s.goods, s.warehouse, p.year(), p.month()) != RecostOutcome::Done)
            return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("delete from TempMonHsBill")))
        return Stage::Failed;
    if (!ExecuteSQL(QStringLiteral("insert into TempMonHsBill (Goodsnum, Cknum, Outquan, oldoutprice, oldoutsum) "
                                   "select trim(Goodsnum), trim(Cknum), Lastquan, Lastprice, Lastsums "
                                   "from V_MonOverGoods where Mons=? and Lastprice<0 order by Autoid"),
                    {N}))
        return Stage::Failed;
    const int abnormal = anyRow(QStringLiteral("select 1 from TempMonHsbill limit 1"));
    if (abnormal < 0)
        return Stage::Failed;
    // A cancelled entry leaves the negative price carried.
    if (abnormal == 1 && !EditMonthCostPrices(QString(), p.year(), p.month()) && !tx.ok())
        return Stage::FailedShown;
    return Stage::Ok;
}

void showFailure() { ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！")); }

// The cached settings row read again without a message of its own: the
// close and the reopen report a failure once, in their own words. Read
// before the question, nothing inside the transaction has to reopen it.
bool rereadSettingsRow()
{
    Tfdm *dm = fdm();
    return dm && dm->ADOsys.open(QStringLiteral("select * from SysSetup where Autoid=1"));
}

// The carry reads the month's rows pair by pair and the snapshots and
// marks read them again: a page cache that keeps them saves reading the
// file over and over. Set beside the counted statements.
template<typename Work>
auto withLargePageCache(Work work)
{
    QSqlQuery q(connection());
    std::optional<int> previous;
    if (q.exec(QStringLiteral("pragma cache_size")) && q.next())
        previous = q.value(0).toInt();
    q.exec(QStringLiteral("pragma cache_size=-262144")); // 256 MiB
    auto result = work();
    if (previous)
        QSqlQuery(connection()).exec(QStringLiteral("pragma cache_size=%1").arg(*previous));
    return result;
}

// Steps 2 to 11 of the close inside one transaction. Stage::Failed has
// shown nothing yet.
Stage closeInTransaction(const MonthPeriod &p, const MonthEndStep &step)
{
    Transaction tx;
    const auto refuse = [&tx](Stage s) {
        tx.fail();
        return s;
    };
    // A figure the books hold out of range (an earlier build, another tool)
    // would fail the close half way or be carried into the next month.
    const StoredFigureCheck stored = checkStoredFigures(
        PartyOpenings | PartyBalances | OpeningStock | LiveStock | MonthCarry, p.first);
    if (!stored.read)
        return refuse(Stage::Failed);
    if (!stored.refusal.isEmpty()) {
        ShowMsg(2, 1, stored.refusal);
        return refuse(Stage::Refused);
    }
    ShowWait(QStringLiteral("正在核算往来余额，请稍后...."), 1);
    ClosingSides closing;
    if (!recalcBalances(p, closing)) {
        tx.fail();
        // Rows that add up past the range: the balance they make is named.
        const StoredFigureCheck computed = checkComputedBalances();
        if (!computed.read || computed.refusal.isEmpty())
            return Stage::Failed;
        ShowMsg(2, 1, computed.refusal);
        return Stage::Refused;
    }
    ShowWait(QStringLiteral("正在核算商品成本，请稍后...."), 1);
    if (RecostAllGoods(QStringLiteral("edit")) != RecostOutcome::Done)
        return refuse(Stage::FailedShown);
    const int negative = anyRow(QStringLiteral("select 1 from Stockpile where Quantity<0 limit 1"));
    if (negative < 0)
        return refuse(Stage::Failed);
    if (negative == 1 && !SettingFlag(QStringLiteral("IsFstockover"))) {
        ShowInfo(QStringLiteral("当前库存存在负库存数据，系统禁止负库存结账！\r\r请检查即时库存表。"));
        return refuse(Stage::Refused);
    }
    if (const Stage s = costAndCarry(p, tx); s != Stage::Ok)
        return refuse(s);
    // The month's rows can bring a pair's stock past the range (rows an
    // earlier build or another tool wrote): it is not carried on.
    const StoredFigureCheck carried = checkStoredFigures(NextMonthCarry, p.first);
    if (!carried.read)
        return refuse(Stage::Failed);
    if (!carried.refusal.isEmpty()) {
        ShowMsg(2, 1, carried.refusal);
        return refuse(Stage::Refused);
    }

    ShowWait(QStringLiteral("正在结账，请稍后...."), 1);
    if (step)
        step();
    if (!writeSnapshots(p, closing, step) || !markMonth(p.first, p.next, true))
        return refuse(Stage::Failed);
    if (step)
        step();
    if (!ExecuteSQL(QStringLiteral("update SysSetup set NowDate=? where Autoid=1"), {iso(p.next)})
        || !WriteLog(moduleName, QString(), iso(p.next) + QStringLiteral("月度结账")) || !tx.commit())
        return refuse(Stage::Failed);
    return Stage::Ok;
}

// Steps 3 to 8 of the reopen inside one transaction.
bool reopenInTransaction(const MonthPeriod &p, const MonthEndStep &step)
{
    Transaction tx;
    const QString previous = p.previous.toString(QStringLiteral("yyyy-MM"));
    if (step)
        step();
    if (!markMonth(p.previous, p.first, false))
        return false;
    if (step)
        step();
    // The automatic cost rows go, and their pairs wait for re-costing so
    // that the stock loses their amounts.
    SqlQuery autoRows;
    if (!autoRows.open(QStringLiteral("select distinct Goodsnum, Cknum from V_GoodsAllList where Billnum=? and "
                                      "Billdate>=? and Billdate<? and colum1=?"),
                       {monthAutoAdjustBill, iso(p.previous), iso(p.first), monthAutoAdjustMark}))
        return false;
    for (int i = 0; i < autoRows.recordCount(); ++i)
        if (!FlagGoodsEdited(autoRows.valueAt(i, 0).toString(), autoRows.valueAt(i, 1).toString()))
            return false;
    if (!ExecuteSQL(QStringLiteral("delete from V_GoodsAllList where Billnum=? and Billdate>=? and Billdate<? "
                                   "and colum1=?"),
                    {monthAutoAdjustBill, iso(p.previous), iso(p.first), monthAutoAdjustMark})
        || !ExecuteSQL(QStringLiteral("delete from V_MonOverGoods where Mons>=? and Mons<?"),
                       {iso(p.first), iso(p.next)}))
        return false;
    for (const char *table :
         {"V_MonAllSums", "V_MonGoods", "V_MonJyzk", "V_MonWl", "V_MonXsSums", "V_MonYwSums", "V_MonZj"}) {
        if (!ExecuteSQL(QStringLiteral("delete from %1 where YearMon=?").arg(QLatin1String(table)), {previous}))
            return false;
        if (step)
            step();
    }
    return ExecuteSQL(QStringLiteral("update SysSetup set NowDate=? where Autoid=1"), {iso(p.previous)})
           && WriteLog(moduleName, QString(), iso(p.previous) + QStringLiteral("月度反结账")) && tx.commit();
}

} // namespace

std::optional<MonthPeriod> monthPeriodOf(const QDate &nowDate)
{
    if (!nowDate.isValid())
        return std::nullopt;
    MonthPeriod p;
    p.first = QDate(nowDate.year(), nowDate.month(), 1);
    p.next = p.first.addMonths(1);
    p.previous = p.first.addMonths(-1);
    return p;
}

bool reopenAllowed(const QDate &nowDate, const QDate &startDate)
{
    if (!nowDate.isValid() || !startDate.isValid())
        return false;
    return QDate(nowDate.year(), nowDate.month(), 1) > QDate(startDate.year(), startDate.month(), 1);
}

std::optional<QStringList> ClosedMonthTables()
{
    // Read without a message of its own: the close or reopen that asks
    // reports its failure once.
    SqlQuery q;
    if (!q.open(QStringLiteral("select m.name from sqlite_master m where m.type='table' "
                               "and exists (select 1 from pragma_table_info(m.name) p where lower(p.name)='billdate') "
                               "and exists (select 1 from pragma_table_info(m.name) p where lower(p.name)='setacc') "
                               "order by m.name")))
        return std::nullopt;
    QStringList tables;
    for (int i = 0; i < q.recordCount(); ++i) {
        const QString table = q.valueAt(i, 0).toString();
        if (PlainIdentifier(table))
            tables << table;
    }
    return tables;
}

MonthEndResult RunMonthClose(const MonthEndStep &step)
{
    if (!rereadSettingsRow()) {
        showFailure();
        return MonthEndResult::Failed;
    }
    const std::optional<MonthPeriod> period = monthPeriodOf(SettingDate(QStringLiteral("NowDate")));
    if (!period) {
        ShowMsg(2, 1, QStringLiteral("账套未启用，无法进行月度结账！"));
        return MonthEndResult::Refused;
    }
    const MonthPeriod &p = *period;
    if (!AskOkCancel(moduleName, QStringLiteral("确认要对") + p.yearMonth()
                                     + QStringLiteral("月的数据进行结账处理吗？月结后无法再录入该月数据！")))
        return MonthEndResult::Cancelled;

    const Stage stage = withLargePageCache([&] { return closeInTransaction(p, step); });
    // The settings row is a cached read: it follows the commit or the rollback.
    const bool reread = rereadSettingsRow();
    switch (stage) {
    case Stage::Ok:
        ShowMsg(2, 1, QStringLiteral("结账完成！ 当前业务月度期间：") + p.next.toString(QStringLiteral("yyyy-MM")));
        if (!reread)
            showFailure();
        return MonthEndResult::Done;
    case Stage::Refused:
        if (!reread)
            showFailure();
        return MonthEndResult::Refused;
    case Stage::Failed:
        showFailure();
        return MonthEndResult::Failed;
    case Stage::FailedShown:
        break;
    }
    return MonthEndResult::Failed;
}

MonthEndResult RunMonthReopen(const MonthEndStep &step)
{
    if (!rereadSettingsRow()) {
        showFailure();
        return MonthEndResult::Failed;
    }
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    const std::optional<MonthPeriod> period = monthPeriodOf(now);
    if (!period) {
        ShowMsg(2, 1, QStringLiteral("账套未启用，无法进行月度结账！"));
        return MonthEndResult::Refused;
    }
    if (!reopenAllowed(now, SettingDate(QStringLiteral("StartDate")))) {
        ShowMsg(2, 1, QStringLiteral("当前月度期间已是启用月度，无法反结账！"));
        return MonthEndResult::Refused;
    }
    const MonthPeriod &p = *period;
    const QString previous = p.previous.toString(QStringLiteral("yyyy-MM"));
    if (!AskOkCancel(moduleName, QStringLiteral("确认要反结账到 ") + previous
                                     + QStringLiteral(" 期间吗？反结账后可继续添加修改该月数据！")))
        return MonthEndResult::Cancelled;

    const bool done = reopenInTransaction(p, step);
    const bool reread = rereadSettingsRow();
    if (!done) {
        showFailure();
        return MonthEndResult::Failed;
    }
    ShowInfo(QStringLiteral("反结账完成！ 当前业务月度期间：") + previous);
    if (!reread)
        showFailure();
    return MonthEndResult::Done;
}
