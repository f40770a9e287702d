/*
 * Computes eighteen coded income, expense and profit items for a date range and for the whole
 * ledger, and writes them into Tempworklist. Two lists of raw sums, one over the goods ledger and
 * one over the money ledger, each become one SQL pass returning every sum over all rows and over
 * the range. readOperatingRawSums stores them through member pointers into a period and a whole
 * OperatingSums, which operatingItems turns into item values. QueryOperatingStatus runs recost,
 * reset, read and write in that order; operatingRowsStatement reads the rows back.
 */
#include "analysis/operatinganalysis.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "tradebills/recostdb.h"

namespace {

// One raw sum: the column summed over the rows of its kinds.
struct OperatingRawSum
{
    // Suffix of the SQL aliases all_<name> and in_<name>, and the key the result is read back by.
    const char *name;
    QStringList kinds;
    const char *column;
    // The member the sum lands in, in both the period and the whole structure.
    double OperatingSums::*target;
};

// Sales and sales cost each cover XSCK and XSTH rows in one figure.
const QList<OperatingRawSum> &operatingGoodsSums()
{
    static const QList<OperatingRawSum> sums{
        {"salesOut", {"XSCK", "XSTH"}, "Outsum", &OperatingSums::salesOut},
        {"salesCost", {"XSCK", "XSTH"}, "Outcbsum", &OperatingSums::salesCost},
        {"otherIn", {"QTRK"}, "Incbsum", &OperatingSums::otherIn},
        {"takeIn", {"CKPD"}, "Incbsum", &OperatingSums::takeIn},
        {"takeOut", {"CKPD"}, "Outcbsum", &OperatingSums::takeOut},
        {"transferIn", {"CKDB"}, "Incbsum", &OperatingSums::transferIn},
        {"transferOut", {"CKDB"}, "Outcbsum", &OperatingSums::transferOut},
        {"priceAdjust", {"SPTJ"}, "Incbsum", &OperatingSums::priceAdjust},
        {"otherOut", {"QTCK"}, "Outcbsum", &OperatingSums::otherOut},
    };
    return sums;
}

// The party adjustments read YSTZ and YFTZ rows together into one Paysum and one Getsum figure.
const QList<OperatingRawSum> &operatingMoneySums()
{
    static const QList<OperatingRawSum> sums{
        {"otherGet", {"QTSK"}, "Getsum", &OperatingSums::otherGet},
        {"otherPay", {"QTFK"}, "Paysum", &OperatingSums::otherPay},
        {"fees", {"FYZC"}, "Paysum", &OperatingSums::fees},
        {"partyAdjPay", {"YSTZ", "YFTZ"}, "Paysum", &OperatingSums::partyAdjPay},
        {"partyAdjGet", {"YSTZ", "YFTZ"}, "Getsum", &OperatingSums::partyAdjGet},
        {"fundAdjGet", {"ZJTZ"}, "Getsum", &OperatingSums::fundAdjGet},
        {"fundAdjPay", {"ZJTZ"}, "Paysum", &OperatingSums::fundAdjPay},
    };
    return sums;
}

// Every sum twice, over all rows ("all_" + name) and over the range ("in_" +
// name), in one pass over the rows of the ledger's kinds; the range is a
// flag bound once.
ReportStatement operatingSumsStatement(const QString &ledger, const QList<OperatingRawSum> &sums, const QDate &start,
                              const QDate &end)
{
    // Columns and kinds are collected without duplicates, so the inner select lists Outsum once
    // and the where clause tests each kind once.
    QStringList terms, columns, kinds;
    for (const OperatingRawSum &s : sums) {
        const QString kind = billKindRanges(s.kinds);
        const QString column = QString::fromLatin1(s.column);
        // Without an else, other rows yield null, which sum skips; coalesce turns a sum over no
        // rows into 0. salesOut becomes all_salesOut over every XSCK and XSTH row of any date, and
        // in_salesOut over those in the range.
        terms << QStringLiteral("coalesce(sum(case when %1 then %2 end),0) as all_%3")
                     .arg(kind, column, QString::fromLatin1(s.name))
              << QStringLiteral("coalesce(sum(case when inRange and %1 then %2 end),0) as in_%3")
                     .arg(kind, column, QString::fromLatin1(s.name));
        if (!columns.contains(column))
            columns << column;
        for (const QString &k : s.kinds)
            if (!kinds.contains(k))
                kinds << k;
    }
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // The inner select has no date filter; the range only sets inRange, so the all_ sums include
    // rows after end. The two bound dates serve that flag alone.
    return {QStringLiteral("select ") + terms.join(QStringLiteral(", "))
                + QStringLiteral(" from (select Billnum, (Billdate>=? and Billdate<=?) as inRange, ")
                + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + ledger + QStringLiteral(" where ")
                + billKindRanges(kinds) + QLatin1Char(')'),
            {start.toString(iso), end.toString(iso)}};
}

bool readOperatingRawSums(const ReportStatement &st, const QList<OperatingRawSum> &sums, OperatingSums &period, OperatingSums &whole)
{
    SqlQuery q;
    const ReadResult r = readFirstRow(q, st.sql, st.params);
    // A failed read shows the query's error; a read that finds no row sets every figure of this
    // list to 0.
    if (r == ReadResult::Failed) {
        ShowReadFailure(q);
        return false;
    }
    for (const OperatingRawSum &s : sums) {
        const QString name = QString::fromLatin1(s.name);
        // Each list writes only its own members, so the goods and money passes fill separate
        // fields of the same two structures.
        whole.*s.target = r == ReadResult::Found ? q.number(QStringLiteral("all_") + name) : 0.0;
        period.*s.target = r == ReadResult::Found ? q.number(QStringLiteral("in_") + name) : 0.0;
    }
    return true;
}

} // namespace

QList<double> operatingItems(const OperatingSums &s)
{
    const double sales = s.salesOut;
    const double otherIn = s.otherIn, takeIn = s.takeIn, transfer = s.transferIn - s.transferOut;
    const double priceAdjust = s.priceAdjust;
    const double stockIncome = otherIn + takeIn + transfer + priceAdjust;
    const double otherGet = s.otherGet;
    // A receivable rises and a payable falls in Paysum, money added in Getsum.
    const double adjustIn = s.partyAdjPay + s.fundAdjGet;
    const double cost = s.salesCost;
    const double stockExpense = s.otherOut + s.takeOut;
    const double adjustOut = s.partyAdjGet + s.fundAdjPay;
    // Items 01 and 10 are the income and expense totals built from their sub-totals, and 18 is
    // sales less cost only. With salesOut 1000 and salesCost 700, item 18 is 300; transferIn 80
    // and transferOut 50 give 30 for item 06.
    return {sales + stockIncome + otherGet + adjustIn,                 // 01
            sales,                                                     // 02
            stockIncome,                                               // 03
            otherIn,                                                   // 04
            takeIn,                                                    // 05
            transfer,                                                  // 06
            priceAdjust,                                               // 07
            otherGet,                                                  // 08
            adjustIn,                                                  // 09
            cost + stockExpense + s.otherPay + s.fees + adjustOut,     // 10
            cost,                                                      // 11
            stockExpense,                                              // 12
            s.otherOut,                                                // 13
            s.takeOut,                                                 // 14
            s.otherPay,                                                // 15
            s.fees,                                                    // 16
            adjustOut,                                                 // 17
            sales - cost};                                             // 18
}

// Zero-pads to two digits: index 0 gives "01" and index 17 gives "18", the codes matched in
// Tempworklist's items column.
QString operatingItemCode(int index) { return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

bool operatingItemHasDetail(const QString &code)
{
    // Totals and the profit have no detail: " 5" trims to 5 and has one, while "03", "abc" or a
    // number outside 1..ItemCount do not.
    static const QStringList totals{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("09"),
                                    QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("17"),
                                    QStringLiteral("18")};
    bool number = false;
    const int n = code.trimmed().toInt(&number);
    return number && n >= 1 && n <= OperatingAnalysis::ItemCount && !totals.contains(operatingItemCode(n - 1));
}

ReportStatement operatingGoodsStatement(const QDate &start, const QDate &end)
{
    return operatingSumsStatement(QStringLiteral("V_GoodsAllList"), operatingGoodsSums(), start, end);
}

ReportStatement operatingMoneyStatement(const QDate &start, const QDate &end)
{
    return operatingSumsStatement(QStringLiteral("V_BankAllList"), operatingMoneySums(), start, end);
}

bool readOperatingSums(const QDate &start, const QDate &end, OperatingSums &period, OperatingSums &whole)
{
    // Both structures are zeroed first so fields no pass sets stay 0; the money pass runs only
    // after the goods pass succeeds.
    period = {};
    whole = {};
    return readOperatingRawSums(operatingGoodsStatement(start, end), operatingGoodsSums(), period, whole)
           && readOperatingRawSums(operatingMoneyStatement(start, end), operatingMoneySums(), period, whole);
}

bool resetOperatingItems()
{
    // Zeroing every row first means a failed read leaves zeros in place of an earlier query's
    // figures.
    return ExecuteSQL(QStringLiteral("update Tempworklist set Sums=0, AllSums=0"));
}

bool writeOperatingItems(const QList<double> &period, const QList<double> &whole)
{
    Transaction tx;
    SqlStatement update(QStringLiteral("update Tempworklist set AllSums=?, Sums=? where items=?"));
    // A missing list entry reads as 0 through QList::value; the first failed update returns before
    // the commit.
    for (int i = 0; i < OperatingAnalysis::ItemCount; ++i) {
        if (!update.exec({whole.value(i), period.value(i), operatingItemCode(i)}))
            return false;
    }
    return tx.commit();
}

bool QueryOperatingStatus(const QDate &start, const QDate &end)
{
    // Sales cost and stock figures read cost amounts: bring them up to date.
    if (RecostAllGoods(QStringLiteral("edit")) == RecostOutcome::Failed)
        return false;
    OperatingSums period, whole;
    // The reset precedes the reads and writes, and a failure in any of the three shows the same
    // message.
    if (!resetOperatingItems() || !readOperatingSums(start, end, period, whole)
        || !writeOperatingItems(operatingItems(period), operatingItems(whole))) {
        ShowMsg(3, 1, OperatingAnalysis::Failure);
        return false;
    }
    return true;
}

ReportStatement operatingRowsStatement(int decimals)
{
    // Both Round placeholders take the same decimals; items is trimmed before display and
    // ordering.
    return {QStringLiteral("select trim(items) as items, Itemsname, Round(Sums,?) as Sums, Round(AllSums,?) as AllSums "
                           "from Tempworklist order by items"),
            {decimals, decimals}};
}
