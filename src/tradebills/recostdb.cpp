#include "tradebills/recostdb.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace {

const QString failureText() { return QStringLiteral("核算过程遇到错误，请联系开发商"); }

double r6(double x) { return RoundDecimals(6, x); }

QString isoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString monthStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-01")); }

bool is(const QString &code, const char *expected)
{
    return code.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Dates are stored as yyyy-mm-dd; a stamp with a time still gives its day.
QDate storedDate(const QVariant &v)
{
    const QString s = v.toString();
    if (s.size() < 10)
        return QDate::fromString(s.trimmed(), Qt::ISODate);
    return QDate(QStringView(s).mid(0, 4).toInt(), QStringView(s).mid(5, 2).toInt(), QStringView(s).mid(8, 2).toInt());
}

// Runs a prepared statement and reads its first row; the rest is drained so
// that the statement holds no read open into the commit.
bool firstRow(SqlStatement &st, const QVariantList &params, QVariantList *row, int columns)
{
    if (!st.exec(params))
        return false;
    bool found = false;
    while (st.nextRow()) {
        if (!found && row) {
            row->clear();
            for (int c = 0; c < columns; ++c)
                row->append(st.value(c));
        }
        found = true;
    }
    if (!found && row)
        row->clear();
    return true;
}

// A run of RecostAllGoods writes in one transaction and gives each pair a
// savepoint of it: a pair that fails is rolled back alone and the pairs
// before it are committed when the run stops. Committing pair by pair would
// write every ledger page once for each pair with a row on it. Inside a
// caller's transaction the caller's guard decides, and the pairs nest in it.
class RunTransaction
{
public:
    RunTransaction()
    {
        if (Transaction::active())
            return;
        // A savepoint keeps the first copy of every page its pair changes;
        // kept in memory that is a copy, in a temporary file a write.
        QSqlQuery q(connection());
        if (q.exec(QStringLiteral("pragma temp_store")) && q.next())
            m_tempStore = q.value(0).toInt();
        q.exec(QStringLiteral("pragma temp_store=memory"));
        // A run reads the ledger pair by pair and writes it back: a page
        // cache that holds the pages between pairs saves reading them again.
        if (q.exec(QStringLiteral("pragma cache_size")) && q.next()) {
            m_cacheSize = q.value(0).toInt();
            q.exec(QStringLiteral("pragma cache_size=%1").arg(runCacheKiB));
        }
        m_own = connection().transaction();
    }
    ~RunTransaction() { commit(); }
    RunTransaction(const RunTransaction &) = delete;
    RunTransaction &operator=(const RunTransaction &) = delete;

    bool savepoints() const { return m_own; }
    // False when the pairs done could not be committed (then none is).
    bool commit()
    {
        bool ok = true;
        if (m_own) {
            m_own = false;
            QSqlDatabase db = connection();
            ok = db.commit();
            if (!ok)
                db.rollback();
        }
        if (m_tempStore >= 0) {
            static const char *const stores[] = {"default", "file", "memory"};
            QSqlQuery(connection()).exec(QStringLiteral("pragma temp_store=")
                                         + QLatin1String(stores[qBound(0, m_tempStore, 2)]));
            m_tempStore = -1;
        }
        if (m_cacheSize.has_value()) {
            QSqlQuery(connection()).exec(QStringLiteral("pragma cache_size=%1").arg(*m_cacheSize));
            m_cacheSize.reset();
        }
        return ok;
    }

private:
    static constexpr int runCacheKiB = -131072; // 128 MiB (a negative size counts KiB)
    bool m_own = false;
    int m_tempStore = -1;
    std::optional<int> m_cacheSize;
};

// All or nothing for one pair: a savepoint of the run, or a transaction.
class PairScope
{
public:
    explicit PairScope(const RunTransaction *run)
    {
        if (run && run->savepoints())
            m_savepoint = control(QStringLiteral("savepoint recost_pair"));
        else
            m_tx.emplace();
    }
    ~PairScope()
    {
        if (m_savepoint && !m_done)
            rollback();
    }
    PairScope(const PairScope &) = delete;
    PairScope &operator=(const PairScope &) = delete;

    bool ok() const { return m_tx || m_savepoint; }
    bool commit()
    {
        if (m_tx)
            return m_tx->commit();
        if (!m_savepoint)
            return false;
        m_done = true;
        if (control(QStringLiteral("release recost_pair")))
            return true;
        rollback();
        return false;
    }

private:
    // Savepoint control runs beside the counted statements: it is how the
    // re-costing's own statements are made all or nothing.
    static bool control(const QString &sql)
    {
        QSqlQuery q(connection());
        return q.exec(sql);
    }
    void rollback()
    {
        m_done = true;
        control(QStringLiteral("rollback to recost_pair"));
        control(QStringLiteral("release recost_pair"));
    }

    std::optional<Transaction> m_tx;
    bool m_savepoint = false;
    bool m_done = false;
};

// The prepared statements of one run, reused pair after pair.
class RecostSession
{
public:
    explicit RecostSession(const QDate &nowDate) : m_mons(monthStart(nowDate)) {}

    // leaveQueues runs first inside the pair's scope: the pair leaves the
    // queues with its re-costing, or stays in them.
    RecostOutcome recostPair(const QString &goods, const QString &warehouse, bool monthEnd, int year, int month,
                             const RunTransaction *run, const std::function<bool()> &leaveQueues);
    bool writeBackRowCost(const RecostLedgerRow &row, const QString &billCode, double cost);
    // The order of a pass over queued pairs (indexes into pairs): the
    // pairs that sent a queued pair goods at the same price come before it,
    // as far as this run has seen them; otherwise queue order.
    QVector<int> passOrder(const QVector<QString> &pairs) const;
    static QString pairKey(const QString &goods, const QString &warehouse)
    {
        return goods.trimmed().toUpper() + QLatin1Char('\n') + warehouse.trimmed().toUpper();
    }

private:
    bool readPair(const QString &goods, const QString &warehouse, RecostInput &input);
    bool writeLedgerRow(const RecostInput &input, const RecostRowWrite &w);
    bool writeLine(const RecostInput &input, const RecostRowWrite &w);
    bool storeWaiting(const QVector<WaitingRow> &rows, bool monthTable);

    QString m_mons;
    // Same-price transfers that changed a receiving row in this run:
    // issuing pair -> receiving pairs.
    QHash<QString, QSet<QString>> m_receivers;
    // OutPrice and Outsum of the pair's rows as read.
    struct StoredBillPrice
    {
        double price = 0, sum = 0;
    };
    QVector<StoredBillPrice> m_billPrice;
    qsizetype m_rowsHint = 0;
    // TempHsBill may hold rows: the list of the last pair committed, or
    // anything before the first pair. Emptied only when it may hold some.
    bool m_waitingKept = true;

    SqlStatement m_opening{QStringLiteral(
        "select Lastquan, Lastsums, Lastprice from V_MonOverGoods where Mons=? and Goodsnum=? and Cknum=? "
        "order by Mons desc, Autoid desc limit 1")};
    SqlStatement m_clearWaiting{QStringLiteral("delete from TempHsBill")};
    // Costing order; Autoid settles equal stamps the same way every time.
    SqlStatement m_ledger{QStringLiteral(
        "select Autoid, Billnum, Rownum, Goodsnum, Cknum, Billdate, InQuantity, Incbsum, IncbPrice, OutQuantity, "
        "OutcbPrice, Outcbsum, Colum1, OthIotype, OldBillnum, OldRownum, OutPrice, Outsum from V_GoodsAllList "
        "where Goodsnum=? and Cknum=? and SetAcc=0 order by Billdate, Indate, Rownum, Autoid")};
    SqlStatement m_monthCost{QStringLiteral(
        "select cbprice from T_GoodsMoncb where goodsnum=? and cbdate>=? and cbdate<? order by Autoid limit 1")};
    SqlStatement m_soldLine{QStringLiteral(
        "select OutcbPrice from V_GoodsAllList where Billnum=? and Rownum=? order by Autoid limit 1")};
    // Rows and lines that already carry their cost are not rewritten (the
    // ledger rows are compared as read).
    SqlStatement m_outCost{QStringLiteral("update V_GoodsAllList set OutcbPrice=?, Outcbsum=? where Autoid=?")};
    SqlStatement m_outCostAndPrice{QStringLiteral(
        "update V_GoodsAllList set OutcbPrice=?, Outcbsum=?, OutPrice=?, Outsum=? where Autoid=?")};
    SqlStatement m_salesOutLine{QStringLiteral(
        "update B_GoodsOutList set CPrice=?, CUnitsum=? where Billnum=? and Goodsnum=? and Cknum=? and Rownum=? "
        "and (CPrice is not ? or CUnitsum is not ?)")};
    SqlStatement m_returnLine{QStringLiteral(
        "update B_GOutBackList set CPrice=?, CUnitsum=? where Billnum=? and Goodsnum=? and Cknum=? and Rownum=? "
        "and (CPrice is not ? or CUnitsum is not ?)")};
    SqlStatement m_otherOutLine{QStringLiteral(
        "update B_OthGoodsOutlist set Price=?, Unitsum=? where Billnum=? and Goodsnum=? and Cknum=? and Rownum=? "
        "and (Price is not ? or Unitsum is not ?)")};
    SqlStatement m_otherOutTotal{QStringLiteral(
        "update B_OthGoodsOut set totsum=coalesce((select sum(Unitsum) from B_OthGoodsOutList where Billnum=?),0) "
        "where Billnum=?")};
    // The line's Unitsum is its stored price times its stored quantity, read
    // before this update sets the price.
    SqlStatement m_stockTakeLine{QStringLiteral(
        "update B_OthGoodsPdList set Price=?, PdPrice=?, Unitsum=Round(Price*Quantity,6), MoreUnitsum=? "
        "where Billnum=? and Goodsnum=? and Cknum=? and Rownum=?")};
    SqlStatement m_stockTakeTotal{QStringLiteral(
        "update B_OthGoodsPd set totsum=coalesce((select sum(Unitsum) from B_OthGoodsPdList where Billnum=?),0), "
        "Moresum=coalesce((select sum(MoreUnitsum) from B_OthGoodsPdList where Billnum=?),0) where Billnum=?")};
    SqlStatement m_transferLine{QStringLiteral(
        "update B_OthGoodsdbList set Price=?, Unitsum=? where Billnum=? and Goodsnum=? and Rownum=? "
        "and (Price is not ? or Unitsum is not ?)")};
    SqlStatement m_samePriceTransferLine{QStringLiteral(
        "update B_OthGoodsdbList set Price=?, Unitsum=?, InPrice=?, InUnitsum=? where Billnum=? and Goodsnum=? "
        "and Rownum=? and (Price is not ? or Unitsum is not ? or InPrice is not ? or InUnitsum is not ?)")};
    // Names the receiving pair when its row took a new cost.
    SqlStatement m_receivingRow{QStringLiteral(
        "update V_GoodsAllList set IncbPrice=?, Incbsum=?, InPrice=?, Insum=? where Billnum=? and Goodsnum=? "
        "and Colum1='R' and Rownum=? "
        "and (IncbPrice is not ? or Incbsum is not ? or InPrice is not ? or Insum is not ?) "
        "returning Goodsnum, Cknum")};
    SqlStatement m_queueChanged{QStringLiteral(
        "insert into Oth_GoodsEdit2 (Goodsnum, Cknum) select ?, ? "
        "where not exists (select 1 from Oth_GoodsEdit2 where Goodsnum=? and Cknum=?)")};
    SqlStatement m_transferTotal{QStringLiteral(
        "update B_OthGoodsdb set OutSum=coalesce((select sum(Unitsum) from B_OthGoodsdbList where Billnum=?),0), "
        "Insum=coalesce((select sum(InUnitsum) from B_OthGoodsdbList where Billnum=?),0) where Billnum=?")};
    SqlStatement m_insertWaiting{QStringLiteral(
        "insert into TempHsBill (billnum, Goodsnum, Cknum, Rownum, Outquan, oldoutprice, oldoutsum, cbprice, cbsum, "
        "Ishs, colum1, colum2) values (?,?,?,?,?,?,?,?,?,?,?,?)")};
    SqlStatement m_insertMonthPending{QStringLiteral(
        "insert into TempMonHsbill (Billnum, goodsnum, cknum, Rownum, outquan, oldoutprice, oldoutsum, cbprice, "
        "cbsum, colum1, colum2) values (?,?,?,?,?,?,?,?,?,?,?)")};
    SqlStatement m_stock{QStringLiteral(
        "update Stockpile set Quantity=?, Price=?, Unitsum=? where Goodsnum=? and Cknum=? "
        "and (Quantity is not ? or Price is not ? or Unitsum is not ?)")};
};

bool RecostSession::readPair(const QString &goods, const QString &warehouse, RecostInput &input)
{
    QVariantList opening;
    if (!firstRow(m_opening, {m_mons, goods, warehouse}, &opening, 3))
        return false;
    if (!opening.isEmpty())
        input.opening = {opening[0].toDouble(), opening[1].toDouble(), opening[2].toDouble()};
    if (m_waitingKept && !m_clearWaiting.exec({}))
        return false;
    if (!m_ledger.exec({goods, warehouse}))
        return false;
    m_billPrice.clear();
    // Room for as many rows as the last pair had: the rows are built in
    // place instead of being moved on as the list grows.
    input.rows.reserve(m_rowsHint);
    while (m_ledger.nextRow()) {
        RecostLedgerRow &r = input.rows.emplaceBack();
        r.autoid = m_ledger.value(0).toLongLong();
        r.billnum = m_ledger.value(1).toString().trimmed();
        r.rownum = m_ledger.value(2).toInt();
        r.goodsnum = m_ledger.value(3).toString();
        r.cknum = m_ledger.value(4).toString();
        r.billdate = storedDate(m_ledger.value(5));
        r.inQuantity = m_ledger.value(6).toDouble();
        r.incbsum = m_ledger.value(7).toDouble();
        r.incbPrice = m_ledger.value(8).toDouble();
        r.outQuantity = m_ledger.value(9).toDouble();
        r.outcbPrice = m_ledger.value(10).toDouble();
        r.outcbsum = m_ledger.value(11).toDouble();
        r.colum1 = m_ledger.value(12).toString().trimmed();
        r.othIotype = m_ledger.value(13).toString().trimmed();
        r.oldBillnum = m_ledger.value(14).toString().trimmed();
        r.oldRownum = m_ledger.value(15).toInt();
        m_billPrice.append({m_ledger.value(16).toDouble(), m_ledger.value(17).toDouble()});
    }
    m_rowsHint = input.rows.size();
    return true;
}

bool RecostSession::writeLedgerRow(const RecostInput &input, const RecostRowWrite &w)
{
    const RecostLedgerRow &r = input.rows[w.row];
    if (!w.ledger)
        return true;
    const StoredBillPrice &stored = m_billPrice[w.row];
    if (w.outcbPrice == r.outcbPrice && w.outcbsum == r.outcbsum
        && (!w.billPrice || (w.outPrice == stored.price && w.outsum == stored.sum)))
        return true;
    return w.billPrice ? m_outCostAndPrice.exec({w.outcbPrice, w.outcbsum, w.outPrice, w.outsum, r.autoid})
                       : m_outCost.exec({w.outcbPrice, w.outcbsum, r.autoid});
}

bool RecostSession::writeLine(const RecostInput &input, const RecostRowWrite &w)
{
    const RecostLedgerRow &r = input.rows[w.row];
    switch (w.line) {
    case RecostRowWrite::Line::None:
        return true;
    case RecostRowWrite::Line::WriteBack:
        return writeBackRowCost(r, billCodeOf(r.billnum), w.lineCost);
    case RecostRowWrite::Line::ReturnLine:
        return m_returnLine.exec(
            {w.linePrice, w.lineSum, r.billnum, r.goodsnum, r.cknum, r.rownum, w.linePrice, w.lineSum});
    }
    return true;
}

bool RecostSession::writeBackRowCost(const RecostLedgerRow &r, const QString &billCode, double x)
{
    const QString bill = r.billnum.trimmed();
    const QString goods = r.goodsnum.trimmed();
    const QString warehouse = r.cknum.trimmed();
    const double price = r6(x);
    const double amount = r6(x * r.outQuantity);
    if (is(billCode, "XSCK"))
        return m_salesOutLine.exec({price, amount, bill, goods, warehouse, r.rownum, price, amount});
    if (is(billCode, "XSTH")) {
        const double back = r6(x * -r.outQuantity);
        return m_returnLine.exec({price, back, bill, goods, warehouse, r.rownum, price, back});
    }
    if (is(billCode, "QTCK"))
        return m_otherOutLine.exec({price, amount, bill, goods, warehouse, r.rownum, price, amount})
               && m_otherOutTotal.exec({bill, bill});
    if (is(billCode, "CKPD") && is(r.colum1.trimmed(), "K"))
        return m_stockTakeLine.exec({price, price, -amount, bill, goods, warehouse, r.rownum})
               && m_stockTakeTotal.exec({bill, bill, bill});
    if (is(billCode, "CKDB") && is(r.colum1.trimmed(), "C")) {
        if (!is(r.othIotype.trimmed(), "T"))
            return m_transferLine.exec({price, amount, bill, goods, r.rownum, price, amount})
                   && m_transferTotal.exec({bill, bill, bill});
        if (!m_samePriceTransferLine.exec(
                {price, amount, price, amount, bill, goods, r.rownum, price, amount, price, amount}))
            return false;
        // The receiving pair is re-costed again only when its incoming cost
        // moved, so transfers back and forth settle instead of re-queueing
        // each other pass after pass.
        QVariantList pair;
        const QVariantList receiving = {price, amount, price, amount, bill, goods, r.rownum,
                                        price, amount, price, amount};
        if (!firstRow(m_receivingRow, receiving, &pair, 2))
            return false;
        if (!pair.isEmpty()) {
            if (!m_queueChanged.exec({pair[0], pair[1], pair[0], pair[1]}))
                return false;
            m_receivers[pairKey(goods, warehouse)].insert(pairKey(pair[0].toString(), pair[1].toString()));
        }
        return m_transferTotal.exec({bill, bill, bill});
    }
    return true;
}

bool RecostSession::storeWaiting(const QVector<WaitingRow> &rows, bool monthTable)
{
    for (const WaitingRow &w : rows) {
        const QString date = w.colum2.isValid() ? isoDate(w.colum2) : QString();
        QVariantList values = {w.billnum, w.goodsnum, w.cknum, w.rownum, w.outquan, w.oldoutprice, w.oldoutsum,
                               w.cbprice, w.cbsum};
        if (!monthTable)
            values << (w.costed ? 1 : 0);
        values << w.colum1 << date;
        if (!(monthTable ? m_insertMonthPending : m_insertWaiting).exec(values))
            return false;
    }
    return true;
}

RecostOutcome RecostSession::recostPair(const QString &goods, const QString &warehouse, bool monthEnd, int year,
                                        int month, const RunTransaction *run, const std::function<bool()> &leaveQueues)
{
    PairScope tx(run);
    if (!tx.ok() || (leaveQueues && !leaveQueues()))
        return RecostOutcome::Failed;

    RecostInput input;
    input.goodsnum = goods;
    input.monthEnd = monthEnd;
    input.year = year;
    input.month = month;
    if (!readPair(goods, warehouse, input))
        return RecostOutcome::Failed;
    ShowCostProgress(goods, warehouse, int(input.rows.size()), 1);
    if (input.rows.isEmpty()) {
        if (!tx.commit())
            return RecostOutcome::Failed;
        m_waitingKept = false;
        return RecostOutcome::Done;
    }

    bool readFailed = false;
    const MonthCostLookup monthCost = [&](const QString &g, int y, int m) -> std::optional<double> {
        const QDate from(y, m, 1);
        QVariantList row;
        if (!firstRow(m_monthCost, {g, isoDate(from), isoDate(from.addMonths(1))}, &row, 1)) {
            readFailed = true;
            return std::nullopt;
        }
        return row.isEmpty() ? std::nullopt : std::optional<double>(row[0].toDouble());
    };
    const SoldLineCostLookup soldLine = [&](const QString &bill, int line) -> std::optional<double> {
        QVariantList row;
        if (!firstRow(m_soldLine, {bill, line}, &row, 1)) {
            readFailed = true;
            return std::nullopt;
        }
        return row.isEmpty() ? std::nullopt : std::optional<double>(row[0].toDouble());
    };
    const RecostResult result = replayPair(input, monthCost, soldLine);
    if (result.failed || readFailed)
        return RecostOutcome::Failed;

    // The ledger rows first, in file order, while their pages are at hand;
    // then the bill lines in the order the replay gave the costs.
    QVector<int> byFileOrder(result.writes.size());
    std::iota(byFileOrder.begin(), byFileOrder.end(), 0);
    std::sort(byFileOrder.begin(), byFileOrder.end(), [&](int a, int b) {
        return input.rows[result.writes[a].row].autoid < input.rows[result.writes[b].row].autoid;
    });
    for (int k : byFileOrder)
        if (!writeLedgerRow(input, result.writes[k]))
            return RecostOutcome::Failed;
    for (const RecostRowWrite &w : result.writes)
        if (!writeLine(input, w))
            return RecostOutcome::Failed;
    if (!storeWaiting(result.waiting, false) || !storeWaiting(result.monthPending, true))
        return RecostOutcome::Failed;
    if (result.stock) {
        const RecostStock &s = *result.stock;
        if (!m_stock.exec({s.quantity, s.price, s.amount, goods, warehouse, s.quantity, s.price, s.amount}))
            return RecostOutcome::Failed;
    }
    if (!tx.commit())
        return RecostOutcome::Failed;
    m_waitingKept = !result.waiting.isEmpty();
    return RecostOutcome::Done;
}

QVector<int> RecostSession::passOrder(const QVector<QString> &pairs) const
{
    const size_t n = size_t(pairs.size());
    QHash<QString, int> indexOf;
    for (size_t i = 0; i < n; ++i)
        indexOf.insert(pairs[i], int(i));
    std::vector<std::vector<int>> receivers(n);
    std::vector<int> senders(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (const QString &r : m_receivers.value(pairs[i])) {
            const int j = indexOf.value(r, -1);
            if (j >= 0 && size_t(j) != i) {
                receivers[i].push_back(j);
                ++senders[size_t(j)];
            }
        }
    QVector<int> order;
    std::vector<bool> placed(n, false);
    std::set<int> ready;
    for (size_t i = 0; i < n; ++i)
        if (senders[i] == 0)
            ready.insert(int(i));
    size_t next = 0; // a pair of a loop of transfers, when nothing else is ready
    while (size_t(order.size()) < n) {
        if (ready.empty()) {
            while (placed[next])
                ++next;
            ready.insert(int(next));
        }
        const int i = *ready.begin();
        ready.erase(ready.begin());
        if (placed[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        order.append(i);
        for (int j : receivers[size_t(i)])
            if (--senders[size_t(j)] == 0 && !placed[size_t(j)])
                ready.insert(j);
    }
    return order;
}

QDate currentMonth() { return SettingDate(QStringLiteral("NowDate")); }

} // namespace

RecostOutcome RecostGoods(const QString &goods, const QString &warehouse, const QString &year, const QString &month,
                          bool monthEnd)
{
    const QDate now = currentMonth();
    if (!now.isValid())
        return RecostOutcome::NotStarted;
    RecostSession session(now);
    const RecostOutcome outcome =
        session.recostPair(goods, warehouse, monthEnd, year.trimmed().toInt(), month.trimmed().toInt(), nullptr, {});
    if (outcome == RecostOutcome::Failed)
        ShowInfo(failureText());
    return outcome;
}

RecostOutcome RecostAllGoods(const QString &mode)
{
    const QDate now = currentMonth();
    if (!now.isValid())
        return RecostOutcome::NotStarted;
    RunTransaction run;
    // The pairs done stay done; the queues keep every pair not yet done.
    auto fail = [&run] {
        run.commit();
        ShowInfo(failureText());
        return RecostOutcome::Failed;
    };
    RecostSession session(now);
    const bool queuedOnly = mode == QLatin1String("edit");

    SqlQuery pairs;
    if (!pairs.open(queuedOnly ? QStringLiteral("select Autoid, goodsnum, cknum from Oth_GoodsEdit order by Autoid")
                               : QStringLiteral("select Autoid, Goodsnum, Cknum from Stockpile order by Autoid")))
        return fail();
    SqlStatement leaveById(QStringLiteral("delete from Oth_GoodsEdit where Autoid=?"));
    SqlStatement leaveByPair(QStringLiteral("delete from Oth_GoodsEdit where goodsnum=? and cknum=?"));
    // A pair re-costed now no longer waits for a changed incoming cost
    // either; a change after its re-costing queues it again.
    SqlStatement leaveChangedByPair(QStringLiteral("delete from Oth_GoodsEdit2 where Goodsnum=? and Cknum=?"));
    for (int i = 0; i < pairs.recordCount(); ++i) {
        const QVariant id = pairs.valueAt(i, 0);
        const QString goods = pairs.valueAt(i, 1).toString();
        const QString warehouse = pairs.valueAt(i, 2).toString();
        const auto leave = [&] {
            return (queuedOnly ? leaveById.exec({id}) : leaveByPair.exec({goods, warehouse}))
                   && leaveChangedByPair.exec({goods, warehouse});
        };
        if (session.recostPair(goods.trimmed(), warehouse.trimmed(), false, 0, 0, &run, leave) != RecostOutcome::Done)
            return fail();
    }
    // Every stock row is done: pairs queued without one leave the queue too.
    if (!queuedOnly && pairs.recordCount() > 0 && !ExecuteSQL(QStringLiteral("delete from Oth_GoodsEdit")))
        return fail();

    // Pairs whose incoming cost changed, pass after pass until none is left,
    // at most as many passes as there are stock rows. A pass takes a pair
    // after the queued pairs that send it goods, so a chain of same-price
    // transfers settles in one pass once the run has seen its links.
    SqlQuery count;
    if (!count.open(QStringLiteral("select count(*) from Stockpile")))
        return fail();
    const int passes = qMax(1, count.valueAt(0, 0).toInt());
    SqlStatement leaveChanged(QStringLiteral("delete from Oth_GoodsEdit2 where Autoid=?"));
    for (int pass = 0; pass < passes; ++pass) {
        SqlQuery changed;
        if (!changed.open(QStringLiteral("select Autoid, Goodsnum, Cknum from Oth_GoodsEdit2 order by Autoid")))
            return fail();
        if (changed.isEmpty())
            break;
        QVector<QString> queued;
        for (int i = 0; i < changed.recordCount(); ++i)
            queued.append(RecostSession::pairKey(changed.valueAt(i, 1).toString(), changed.valueAt(i, 2).toString()));
        for (int i : session.passOrder(queued)) {
            const QVariant id = changed.valueAt(i, 0);
            const auto leave = [&] { return leaveChanged.exec({id}); };
            if (session.recostPair(changed.valueAt(i, 1).toString().trimmed(),
                                   changed.valueAt(i, 2).toString().trimmed(), false, 0, 0, &run, leave)
                != RecostOutcome::Done)
                return fail();
        }
    }
    if (!run.commit()) {
        ShowInfo(failureText());
        return RecostOutcome::Failed;
    }
    return RecostOutcome::Done;
}

bool WriteBackRowCost(const RecostLedgerRow &row, const QString &billCode, double cost)
{
    RecostSession session{QDate()};
    Transaction tx;
    return session.writeBackRowCost(row, billCode, cost) && tx.commit();
}

RecostOutcome CloseGoodsMonth(const QString &goods, const QString &warehouse, const QString &year,
                              const QString &month)
{
    const QDate now = currentMonth();
    if (!now.isValid())
        return RecostOutcome::NotStarted;
    const QDate from(year.trimmed().toInt(), month.trimmed().toInt(), 1);
    if (!from.isValid())
        return RecostOutcome::Failed;

    Transaction tx;
    SqlQuery q;
    if (!q.open(QStringLiteral("select Lastquan, Lastsums from V_MonOverGoods where Mons=? and Goodsnum=? and Cknum=? "
                               "order by Mons desc, Autoid desc limit 1"),
                {monthStart(now), goods, warehouse}))
        return RecostOutcome::Failed;
    const double A0 = q.isEmpty() ? 0 : q.number(QStringLiteral("Lastquan"));
    const double S0 = q.isEmpty() ? 0 : q.number(QStringLiteral("Lastsums"));

    if (!q.open(QStringLiteral("select coalesce(sum(OutQuantity),0) as Outquan, coalesce(sum(Outcbsum),0) as outsum, "
                               "coalesce(sum(InQuantity),0) as inquan, coalesce(sum(Incbsum),0) as insum "
                               "from V_GoodsAllList where Goodsnum=? and Cknum=? and Billdate>=? and Billdate<? "
                               "and SetAcc=0"),
                {goods, warehouse, isoDate(from), isoDate(from.addMonths(1))}))
        return RecostOutcome::Failed;
    const double qty = A0 + q.number(QStringLiteral("inquan")) - q.number(QStringLiteral("Outquan"));
    const double sum = S0 + q.number(QStringLiteral("insum")) - q.number(QStringLiteral("outsum"));
    const double price = qty != 0 ? sum / qty : 0;

    // Six decimals for the quantity, as the stock row keeps it.
    const QVariantList figures = {RoundDecimals(6, qty), RoundDecimals(6, sum), RoundDecimals(6, price),
                                  isoDate(CurrentDate())};
    const QString next = monthStart(now.addDays(31));
    if (!q.open(QStringLiteral("select Autoid from V_MonOverGoods where Mons=? and Goodsnum=? and Cknum=?"),
                {next, goods, warehouse}))
        return RecostOutcome::Failed;
    const bool ok = q.isEmpty()
                        ? ExecuteSQL(QStringLiteral("insert into V_MonOverGoods (Mons, Goodsnum, Cknum, Lastquan, "
                                                    "Lastsums, Lastprice, overdate) values (?,?,?,?,?,?,?)"),
                                     QVariantList{next, goods, warehouse} + figures)
                        : ExecuteSQL(QStringLiteral("update V_MonOverGoods set Lastquan=?, Lastsums=?, Lastprice=?, "
                                                    "overdate=? where Mons=? and Goodsnum=? and Cknum=?"),
                                     figures + QVariantList{next, goods.trimmed(), warehouse.trimmed()});
    if (!ok || !tx.commit())
        return RecostOutcome::Failed;
    return RecostOutcome::Done;
}

void RecostAllGoodsCommand()
{
    if (AskUser(2, QStringLiteral("是否重新核算商品成本？"), QStringLiteral("确认提示")) != 1)
        return;
    if (RecostAllGoods(QStringLiteral("all")) == RecostOutcome::Failed)
        return;
    ShowInfo(QStringLiteral("商品成本核算完成！"));
}
