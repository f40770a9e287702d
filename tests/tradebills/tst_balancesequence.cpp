/*
 * Drives a SalesShop fixture through Steps random saves, edits and deletes of six bill kinds.
 * After each one that went through, it compares balanceLines() read from the live file with the
 * same lines read from a copy on which recalcEverything() ran. Sequence holds the generator, the
 * numbers of bills still saved per kind, and per-kind counts of saves, edits and deletes. Its save
 * and remove follow the window's order of check first, then write. recomputedOnACopy swaps the
 * shared main connection to the copy and back, so the live lines must be read before it runs.
 */
#include "platform/programfolder.h"
#include "salesshop.h"
#include "shell/logincontext.h"
#include "tradebills/purchasebills.h"
#include "tradebills/returnbills.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Saves, edits and deletes of the six trade bills in a seeded random order,
// with fractional and negative money; after every step that wrote, each
// stored party and account balance equals a full recomputation made on a
// copy of the file.
class tst_BalanceSequence : public QObject
{
    Q_OBJECT
private slots:
    // Fails at the first step whose stored lines differ from the recomputed ones; the message
    // names the step, the operation, and both line sets joined by " / ".
    void storedBalancesEqualAFullRecomputation();
};

namespace {

// Raise for a longer soak; a few hundred steps run in seconds.
constexpr int Steps = 300;
// The fixed seed makes a failing step number reproduce the same bills and amounts; changing it or
// Steps changes every bill drawn after.
constexpr quint32 Seed = 20240315;

// KindCount closes the enum, so it sizes Sequence::bills and done and bounds the random kind pick;
// kindNames must keep the same order.
enum Kind { SalesOrder, SalesOut, SalesReturn, PurchaseOrder, PurchaseIn, PurchaseReturn, KindCount };
const QStringList kindNames = {"sales order", "sales-out", "sales return",
                               "purchase order", "purchase-in", "purchase return"};

// Rounds to 15 significant digits with 'g', which drops trailing zeros: 12.345 prints as "12.345".
// Differences below the 15th digit are not compared.
QString figure(const QVariant &v) { return QString::number(v.toDouble(), 'g', 15); }

// Every party's two sides and BalSum and every account's balance, at 15
// significant digits, one line each.
QStringList balanceLines()
{
    // Each line starts with a prefixed key such as "kh K1", followed by the non-null figures of
    // that row.
    QStringList out;
    // Fixed query order plus order by on each key means equal data always gives equal lists. The
    // bank query pads with nulls so every query yields four columns.
    for (const char *sql : {"select 'kh '||khnum, YsSum, YusSum, BalSum from T_kh order by khnum",
                            "select 'gys '||gysnum, YfSum, YufSum, BalSum from T_gys order by gysnum",
                            "select 'bank '||num, balance, null, null from T_bankkey order by num"}) {
        SqlQuery q;
        // A failed query throws away what was gathered so far and returns one marker line in its
        // place.
        if (!q.open(QString::fromUtf8(sql)))
            return {QStringLiteral("<unreadable>")};
        for (bool more = q.first(); more; more = q.next()) {
            // Null columns are skipped, so an account line carries only its balance and a party
            // line with a null side comes out shorter.
            QString line = q.valueAt(q.at(), 0).toString();
            for (int c = 1; c < 4; ++c)
                if (!q.valueAt(q.at(), c).isNull())
                    line += ' ' + figure(q.valueAt(q.at(), c));
            out << line;
        }
    }
    return out;
}

// The shared connection lets go of the live file, a copy of it takes its
// place for a full recompute, then the live file comes back.
QStringList recomputedOnACopy()
{
    // The live path is the login context's account set path, resolved against the program folder.
    // The copy is placed in the same directory.
    const QString live = resolveProgramPath(loginContext().AccountSetPath);
    const QString copy = QFileInfo(live).absolutePath() + QStringLiteral("/recompute.qdb");
    // The data module's ADOsys connection, if a module exists, and the main connection are both
    // closed before the copy is taken.
    if (Tfdm *dm = fdm())
        dm->ADOsys.close();
    closeConnection(MainConnectionName);
    QStringList out;
    // A leftover copy is removed first because QFile::copy refuses to overwrite an existing file.
    QFile::remove(copy);
    // If the copy fails, the open is not attempted and only the marker line is returned.
    if (!QFile::copy(live, copy) || !openDataFile(MainConnectionName, copy))
        out << QStringLiteral("<no copy>");
    else if (!recalcEverything())
        out << QStringLiteral("<recompute failed>");
    else
        out = balanceLines();
    // The copy's connection is closed and the copy deleted whatever happened, so the next call
    // starts without one.
    closeConnection(MainConnectionName);
    QFile::remove(copy);
    // Reopening the live file and its settings row restores the state the test continues with. On
    // failure a marker is appended so the caller's comparison cannot pass.
    if (!openDataFile(MainConnectionName, live) || !OpenSettingsRow())
        out << QStringLiteral("<live file lost>");
    return out;
}

// Random bill generator and driver over one SalesShop. bills[k] holds the numbers of saved, not
// yet deleted bills of kind k. Edits, deletes and returns-from-source draw their bills from it.
class Sequence
{
public:
    SalesShop shop;
    QRandomGenerator rng{Seed};
    QStringList bills[KindCount];
    int done[KindCount][3] = {}; // saves, edits, deletes that went through

    // Gives suppliers S1 and S2 and customers K1 and K2 opening figures with fractions and
    // negatives. It then adds 0.3 to every account's opening balance.
    Sequence()
    {
        shop.f.exec(QStringLiteral("insert into T_gys(gysnum,gysname,Qcyf,Qcyuf) values"
                                   "('S1','供应商一',12.345,0.7),('S2','供应商二',-0.1,0.2)"));
        shop.f.exec(QStringLiteral("update T_kh set Qcys=0.1, Qcyus=0.2 where khnum='K1'"));
        shop.f.exec(QStringLiteral("update T_kh set Qcys=-3.33, Qcyus=0 where khnum='K2'"));
        shop.f.exec(QStringLiteral("update T_bankkey set orgbalance=orgbalance+0.3"));
        // Short stock is asked about (and answered 是); accounts may go below zero.
        shop.f.exec(QStringLiteral("update SysSetup set fkc=1, Colum5=0 where Autoid=1"));
        // Rereads the settings row after the SysSetup update, so the values just written are the
        // ones the checks see.
        OpenSettingsRow();
    }

    // n units of 1/10^decimals between lo and hi: what a clerk types.
    double amount(double lo, double hi, int decimals = 2)
    {
        // Only decimals == 4 gives scale 10000; any other value falls back to 100.
        const double scale = decimals == 4 ? 10000 : 100;
        // The bounds are rounded inward to whole units. For example, lo 0.01 and hi 4 at 4
        // decimals give a = 100 and b = 40000.
        const qint64 a = qint64(std::ceil(lo * scale)), b = qint64(std::floor(hi * scale));
        // If the range holds one unit or none, the lower bound is returned, so amount(0, 0) gives
        // 0. Otherwise a uniform count in [a, b] is divided by scale.
        return b <= a ? a / scale : double(a + qint64(rng.bounded(quint64(b - a + 1)))) / scale;
    }
    // True with probability percent/100, since bounded(100) is uniform over 0..99.
    bool chance(int percent) { return int(rng.bounded(100)) < percent; }
    template<typename T>
    T pick(const QList<T> &list) { return list[int(rng.bounded(quint32(list.size())))]; }

    // Rebate stays 100 unless a 25% chance draws 70..100. Tax is 13 or 0. source and row tie the
    // line to the bill and row it comes from. CalcTradeRowAmount gets quantity, price, rebate and
    // tax to set the line's figures.
    TradeBillLine line(const QString &goods, double qty, double price, const QString &source = {}, int row = 0)
    {
        TradeBillLine l;
        l.line.goodsnum = goods;
        l.line.goodsname = goods + QStringLiteral("名");
        l.line.Rebate = chance(25) ? amount(70, 100) : 100;
        l.line.Tax = chance(25) ? 13 : 0;
        l.ordernum = source;
        l.orderRow = row;
        CalcTradeRowAmount(l.line, qty, price, l.line.Rebate, l.line.Tax);
        return l;
    }
    // Gives an unlinked line of G1 or G2, with quantity 0.01..4 and price 0.01..120, both in steps
    // of 0.0001.
    TradeBillLine freeLine() { return line(pick<QString>({"G1", "G2"}), amount(0.01, 4, 4), amount(0.01, 120, 4)); }
    QVector<TradeBillLine> freeLines()
    {
        QVector<TradeBillLine> lines;
        // Adds one to three lines, since bounded(3) gives 0..2.
        for (int n = 1 + int(rng.bounded(3)); n > 0; --n)
            lines << freeLine();
        return lines;
    }
    // Lines of a saved bill to return from, some of each line's quantity.
    QVector<TradeBillLine> linesFrom(const QString &lineTable, const QString &billnum)
    {
        QVector<TradeBillLine> lines;
        SqlQuery q;
        // Each stored line is kept with 60% chance. It gets a quantity between 0.01 and the stored
        // quantity at 4 decimals, the stored price, and the bill number and Rownum as its source.
        // The result may be empty.
        q.open(QStringLiteral("select goodsnum, Rownum, Quantity, Price from %1 where Billnum=? order by Rownum")
                   .arg(lineTable),
               {billnum});
        for (bool more = q.first(); more; more = q.next())
            if (chance(60))
                lines << line(q.text(QStringLiteral("goodsnum")).trimmed(),
                              amount(0.01, q.number(QStringLiteral("Quantity")), 4), q.number(QStringLiteral("Price")),
                              billnum, q.integer(QStringLiteral("Rownum")));
        return lines;
    }
    // Money with the bill: mostly within the total, sometimes negative.
    double moneyWith(double total)
    {
        // Three times in ten, no money goes with the bill.
        if (chance(30))
            return 0;
        // Draws from -|total|/2 - 5 up to |total|. For example, total 40 gives -25..40, in steps
        // of 0.01 or 0.0001.
        return amount(-qAbs(total) / 2 - 5, qAbs(total), chance(50) ? 2 : 4);
    }
    QString customer() { return pick<QString>({"K1", "K2"}); }
    QString supplier() { return pick<QString>({"S1", "S2"}); }
    QString account() { return pick<QString>({"A1", "A2"}); }

    SalesOrderBill salesOrder(const QString &billnum)
    {
        SalesOrderBill b;
        b.billnum = billnum;
        b.billdate = QStringLiteral("2024-03-15");
        b.fhdate = QStringLiteral("2024-03-20");
        b.khnum = customer();
        b.khname = b.khnum;
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account();
        b.lines = freeLines();
        b.advance = moneyWith(totalAmount(b.lines));
        b.advanceText = QString::number(b.advance);
        return b;
    }
    SalesOutBill salesOut(const QString &billnum)
    {
        QVector<TradeBillLine> lines;
        // Four times in ten, if a sales order is saved, its lines from salesOutFromOrder are
        // recalculated with a quantity between 0.01 and the order line's quantity.
        if (chance(40) && !bills[SalesOrder].isEmpty()) {
            const SalesOutFromOrder from = salesOutFromOrder(pick(bills[SalesOrder]));
            for (TradeBillLine l : from.lines) {
                CalcTradeRowAmount(l.line, amount(0.01, l.line.Quantity, 4), l.line.Price, l.line.Rebate, l.line.Tax);
                lines << l;
            }
        }
        // Free lines are added when no order gave lines, or with a 30% chance on top of order
        // lines.
        if (lines.isEmpty() || chance(30))
            lines << freeLines();
        // The fixture builds the header from the lines, a random customer and a random account.
        // billnum is set afterwards and is empty for a new bill.
        SalesOutBill b = SalesShop::salesOut(lines, 0, 0, customer(), account());
        b.billnum = billnum;
        const double total = totalAmount(b.lines);
        b.received = moneyWith(total);
        // A discount is drawn only 25% of the time, up to a quarter of the unpaid rest and never
        // below 0. For example, total 100 and received 20 give 0..20, while received above total
        // gives 0.
        b.discount = chance(25) ? amount(0, qMax(0.0, (total - b.received) / 4)) : 0;
        b.receivedText = QString::number(b.received);
        b.discountText = QString::number(b.discount);
        return b;
    }
    PurchaseOrderBill purchaseOrder(const QString &billnum)
    {
        PurchaseOrderBill b;
        b.billnum = billnum;
        b.billdate = QStringLiteral("2024-03-15");
        b.dhdate = QStringLiteral("2024-03-20");
        b.gysnum = supplier();
        b.gysname = b.gysnum;
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account();
        b.lines = freeLines();
        b.advance = moneyWith(totalAmount(b.lines));
        b.advanceText = QString::number(b.advance);
        return b;
    }
    PurchaseInBill purchaseIn(const QString &billnum)
    {
        PurchaseInBill b;
        b.billnum = billnum;
        b.billdate = QStringLiteral("2024-03-15");
        b.gysnum = supplier();
        b.gysname = b.gysnum;
        b.cknum = QStringLiteral("C1");
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account();
        b.billRebate = QStringLiteral("100");
        // Uses the same scheme as salesOut: sometimes lines from a saved purchase order with
        // reduced quantities, plus free lines when needed.
        if (chance(40) && !bills[PurchaseOrder].isEmpty()) {
            const PurchaseInFromOrder from = purchaseInFromOrder(pick(bills[PurchaseOrder]));
            for (TradeBillLine l : from.lines) {
                CalcTradeRowAmount(l.line, amount(0.01, l.line.Quantity, 4), l.line.Price, l.line.Rebate, l.line.Tax);
                b.lines << l;
            }
        }
        if (b.lines.isEmpty() || chance(30))
            b.lines << freeLines();
        const double total = totalAmount(b.lines);
        b.paid = moneyWith(total);
        b.discount = chance(25) ? amount(0, qMax(0.0, (total - b.paid) / 4)) : 0;
        b.paidText = QString::number(b.paid);
        b.discountText = QString::number(b.discount);
        return b;
    }
    ReturnBill returnBill(Kind kind, const QString &billnum)
    {
        const bool sales = kind == SalesReturn;
        ReturnBill b;
        b.billnum = billnum;
        b.billdate = QStringLiteral("2024-03-15");
        b.cknum = QStringLiteral("C1");
        b.ckname = QStringLiteral("C1库");
        b.ygnum = QStringLiteral("Y1");
        b.banknum = account();
        // A sales return draws its source from saved sales-out bills and a purchase return from
        // purchase-in bills. The party is then that bill's khnum or gysnum, trimmed.
        const QStringList &sources = bills[sales ? SalesOut : PurchaseIn];
        if (chance(50) && !sources.isEmpty()) {
            const QString source = pick(sources);
            b.lines = linesFrom(sales ? QStringLiteral("B_GoodsOutList") : QStringLiteral("B_Goodsinlist"), source);
            b.party = shop.value(sales ? QStringLiteral("select khnum from B_Goodsout where Billnum=?")
                                       : QStringLiteral("select gysnum from B_Goodsin where Billnum=?"),
                                 {source})
                          .toString()
                          .trimmed();
        }
        // A random party is used when no source was drawn or the lookup gave nothing.
        if (b.party.isEmpty())
            b.party = sales ? customer() : supplier();
        if (b.lines.isEmpty() || chance(30))
            b.lines << freeLines();
        b.partyName = b.party;
        b.refund = moneyWith(totalAmount(b.lines));
        b.refundText = QString::number(b.refund);
        return b;
    }

    const ReturnKind &returnKind(Kind kind) { return kind == SalesReturn ? salesReturnKind() : purchaseReturnKind(); }

    // The window's checks before an edit or a delete of a saved bill.
    bool changeAllowed(Kind kind, const QString &n, bool forDelete)
    {
        // Every kind first runs its change check. A delete also checks that the stored money can
        // be returned or reversed. The default branch covers both return kinds.
        switch (kind) {
        case SalesOrder:
            return CheckSalesOrderChange(n, forDelete)
                   && (!forDelete || CheckStoredAmountReturnable(QStringLiteral("B_Goutorder"), n));
        case SalesOut:
            return CheckSalesOutChange(n)
                   && (!forDelete || CheckStoredAmountReturnable(QStringLiteral("B_Goodsout"), n));
        case PurchaseOrder:
            return CheckPurchaseOrderChange(n, forDelete)
                   && (!forDelete || CheckStoredPaymentReversible(purchaseOrderKind().headerTable, n));
        case PurchaseIn:
            return CheckPurchaseInChange(n)
                   && (!forDelete || CheckStoredPaymentReversible(purchaseInKind().headerTable, n));
        default:
            return CheckReturnChange(returnKind(kind), n) && (!forDelete || CheckReturnDelete(returnKind(kind), n));
        }
    }

    // Checks, then the write, as the window saves. Empty when a check
    // refused; "<write failed>" when the write failed after the checks.
    QString save(Kind kind, const QString &billnum)
    {
        // An empty number means a new bill, so the action is 新增; otherwise it is 修改.
        const QString action = billnum.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改");
        // money is handed to each write and not read here afterwards.
        QString money;
        switch (kind) {
        case SalesOrder: {
            SalesOrderBill b = salesOrder(billnum);
            if (!CheckSalesOrderSave(b))
                return {};
            const bool written = WriteSalesOrderBill(b, QStringLiteral("销售订单"), action, money);
            return written ? b.billnum : QStringLiteral("<write failed>");
        }
        case SalesOut: {
            SalesOutBill b = salesOut(billnum);
            // Sales-out, purchase-in and return checks return an enum, and anything but Ok counts
            // as refused.
            if (CheckSalesOutSave(b) != SaveCheck::Ok)
                return {};
            const bool written = WriteSalesOutBill(b, QStringLiteral("销售出库单"), action, money);
            return written ? b.billnum : QStringLiteral("<write failed>");
        }
        case PurchaseOrder: {
            PurchaseOrderBill b = purchaseOrder(billnum);
            if (!CheckPurchaseOrderSave(b))
                return {};
            const bool written = WritePurchaseOrderBill(b, QStringLiteral("采购订单"), action, money);
            return written ? b.billnum : QStringLiteral("<write failed>");
        }
        case PurchaseIn: {
            PurchaseInBill b = purchaseIn(billnum);
            if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok)
                return {};
            const bool written = WritePurchaseInBill(b, QStringLiteral("采购入库单"), action, money);
            return written ? b.billnum : QStringLiteral("<write failed>");
        }
        default: {
            ReturnBill b = returnBill(kind, billnum);
            if (CheckReturnSave(returnKind(kind), b) != SaveCheck::Ok)
                return {};
            const QString caption = kind == SalesReturn ? QStringLiteral("销售退货单") : QStringLiteral("采购退货单");
            const bool written = WriteReturnBill(returnKind(kind), b, caption, action, money);
            return written ? b.billnum : QStringLiteral("<write failed>");
        }
        }
    }

    // Returns the delete's result and runs no checks itself; the test calls changeAllowed first.
    bool remove(Kind kind, const QString &n)
    {
        switch (kind) {
        case SalesOrder:
            return DeleteSalesOrderBill(n, QStringLiteral("销售订单"));
        case SalesOut:
            return DeleteSalesOutBill(n, QStringLiteral("销售出库单"));
        case PurchaseOrder:
            return DeletePurchaseOrderBill(n, QStringLiteral("采购订单"));
        case PurchaseIn:
            return DeletePurchaseInBill(n, QStringLiteral("采购入库单"));
        case SalesReturn:
            return DeleteReturnBill(salesReturnKind(), n, QStringLiteral("销售退货单"));
        default:
            return DeleteReturnBill(purchaseReturnKind(), n, QStringLiteral("采购退货单"));
        }
    }
};

} // namespace

void tst_BalanceSequence::storedBalancesEqualAFullRecomputation()
{
    Sequence s;
    // Recomputes the constructor's opening figures once, so stored balances start out consistent.
    QVERIFY(recalcEverything());
    // Baseline: before any step, the live lines must already match a recomputed copy.
    QCOMPARE(recomputedOnACopy(), balanceLines());

    for (int step = 0; step < Steps; ++step) {
        ScriptedPrompter p(QList<int>(50, 1)); // every question answered 是
        // bounded(int) is uniform over 0..KindCount-1.
        const Kind kind = Kind(s.rng.bounded(int(KindCount)));
        QStringList &list = s.bills[kind];
        // With no saved bill of this kind, only a save is possible. Otherwise 0 and 1 both save,
        // giving saves half the weight.
        const int what = list.isEmpty() ? 0 : int(s.rng.bounded(4)); // 0, 1 save; 2 edit; 3 delete
        QString done;
        if (what <= 1) {
            const QString n = s.save(kind, {});
            // A refused check skips the step without a comparison, since nothing was written.
            if (n.isEmpty())
                continue;
            QVERIFY2(n != QLatin1String("<write failed>"),
                     qPrintable(QString("step %1: %2 save").arg(step).arg(kindNames[kind])));
            list << n;
            ++s.done[kind][0];
            done = "save of " + n;
        } else {
            // Keeps the index so a delete removes exactly this entry from the list.
            const int at = int(s.rng.bounded(quint32(list.size())));
            const QString n = list[at];
            // A refused edit or delete check skips the step, like a refused save.
            if (!s.changeAllowed(kind, n, what == 3))
                continue;
            if (what == 2) {
                const QString saved = s.save(kind, n);
                if (saved.isEmpty())
                    continue;
                // An edit must keep the bill's number.
                QVERIFY2(saved == n, qPrintable(QString("step %1: edit of %2 gave %3").arg(step).arg(n, saved)));
                ++s.done[kind][1];
                done = "edit of " + n;
            } else {
                QVERIFY2(s.remove(kind, n), qPrintable(QString("step %1: delete of %2").arg(step).arg(n)));
                list.removeAt(at);
                ++s.done[kind][2];
                done = "delete of " + n;
            }
        }
        // Stored lines are read first, because recomputedOnACopy closes and reopens the
        // connection.
        const QStringList stored = balanceLines();
        const QStringList recomputed = recomputedOnACopy();
        QVERIFY2(stored == recomputed, qPrintable(QString("step %1, %2:\nstored     %3\nrecomputed %4")
                                                      .arg(step)
                                                      .arg(done, stored.join(" / "), recomputed.join(" / "))));
    }

    // The sequence reached every bill and every operation.
    for (int k = 0; k < KindCount; ++k)
        for (int op = 0; op < 3; ++op)
            QVERIFY2(s.done[k][op] > 0, qPrintable(QString("%1: no %2 went through")
                                                       .arg(kindNames[k])
                                                       .arg(QStringList{"save", "edit", "delete"}[op])));
}

QTEST_MAIN(tst_BalanceSequence)
#include "tst_balancesequence.moc"
