/*
 * Describes the receivable and payable summaries and answers the statement of one party. A summary
 * joins each master row (customer or supplier) to sums from the V_BankAllList ledger, split into
 * rows before the start and rows within the range. It then combines them into opening, period and
 * balance figures, and a row opens the matching statement report. For one party, readPartyOpening
 * takes its opening and closing from PartyBalanceAt and rounds them. partyMovementStatement builds
 * the SQL and bound values that list that party's ledger rows in the range.
 */
#include "tradequeries/partyreports.h"

#include "shell/sharedfunctions.h"
#include "tradequeries/openingbalances.h"

namespace {

ReportFigure partyFigure(const char *name, const QString &expression)
{
    return {QString::fromLatin1(name), expression, Rounding::Amount};
}

// Sum columns have width 80, amount rounding and the trailing flag set; text columns below leave
// the flag false.
ReportColumn partySumColumn(const char *field, const char *title)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), 80, Rounding::Amount, true};
}

ReportColumn partyTextColumn(const char *field, const char *title, int width = 80)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, Rounding::None, false};
}

// Every party listed; write-off bills (ZJHX) move an advance into the
// receivable or payable and are left out of both sums, as are rows off the
// books. A missing discount counts 0, so a party's receipts stay whole.
ReportDescription partySummary(bool supplier)
{
    // The prefix builds every party column name: "gys" + "num" gives gysnum, "kh" + "sortnum"
    // gives khsortnum.
    const QString party = supplier ? QStringLiteral("gys") : QStringLiteral("kh");
    ReportDescription r;
    r.caption = supplier ? PartyReport::PayableSummary : PartyReport::ReceivableSummary;
    r.windowClass = supplier ? QStringLiteral("TFind_yfkhzfrm") : QStringLiteral("TFind_yskhzfrm");
    r.dialogClass = supplier ? QStringLiteral("TFind_YfkHzContfrm") : QStringLiteral("TFind_YskHzcontfrm");
    r.shape = ReportShape::Balance;
    r.conditions = supplier ? QList<ConditionKind>{ConditionKind::SupplierName, ConditionKind::SupplierClass}
                            : QList<ConditionKind>{ConditionKind::CustomerName, ConditionKind::CustomerClass};
    r.panels.customer = !supplier;
    r.panels.supplier = supplier;
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = supplier ? StatementReport::Payables : StatementReport::Receivables;

    // m is a reference into r, so the assignments below fill r.balance.master directly.
    BalanceMaster &m = r.balance.master;
    m.table = supplier ? QStringLiteral("T_gys") : QStringLiteral("T_kh");
    m.key = party + QStringLiteral("num");
    m.name = party + QStringLiteral("name");
    m.classColumn = QStringLiteral("snum");
    m.classTable = supplier ? QStringLiteral("T_gyssort") : QStringLiteral("T_khsort");
    // A null master value counts as 0, so a supplier with Qcyf 500 and no Qcyuf opens at 500. The
    // aliases must match b.keys below, and "add" is quoted on both sides.
    m.columns = {QStringLiteral("M.%1num as %1num").arg(party), QStringLiteral("M.%1name as %1name").arg(party),
                 QStringLiteral("M.snum as %1sortnum").arg(party), QStringLiteral("C.Sortname as %1sort").arg(party),
                 QStringLiteral("M.lxman as lxman"), QStringLiteral("M.tel as Tel"),
                 QStringLiteral("M.\"add\" as \"add\""),
                 supplier ? QStringLiteral("coalesce(M.Qcyf,0) - coalesce(M.Qcyuf,0) as Opening")
                          : QStringLiteral("coalesce(M.Qcys,0) - coalesce(M.Qcyus,0) as Opening")};

    // GetSum1 and PaySum1 of each side: the discount goes with what lowers the balance.
    const QString discounted = QStringLiteral("coalesce(%1,0) + coalesce(yhsum,0)");
    // The discount joins the side that lowers the balance. A customer row with Getsum 100 and
    // yhsum 5 gives get = 105, while its pay is Paysum alone; a supplier's roles are swapped.
    const QString get = supplier ? QStringLiteral("coalesce(Getsum,0)") : discounted.arg(QStringLiteral("Getsum"));
    const QString pay = supplier ? discounted.arg(QStringLiteral("Paysum")) : QStringLiteral("coalesce(Paysum,0)");
    BalanceSource ledger;
    ledger.table = QStringLiteral("V_BankAllList");
    ledger.key = m.key;
    // Under plain text ordering, the range on Billnum holds exactly the numbers that start with
    // ZJHX. Rows with NoAccount set are left out as well.
    ledger.filter = QStringLiteral("NoAccount = 0 and not (Billnum >= 'ZJHX' and Billnum < 'ZJHY')");
    ledger.sums = {{QStringLiteral("FirGet"), get, BalanceSpan::BeforeStart, {}},
                   {QStringLiteral("FirPay"), pay, BalanceSpan::BeforeStart, {}},
                   {QStringLiteral("NowGet"), get, BalanceSpan::InRange, {}},
                   {QStringLiteral("NowPay"), pay, BalanceSpan::InRange, {}}};
    r.balance.sources = {ledger};

    ReportBasis b;
    b.dimension = supplier ? Dimension::SupplierCode : Dimension::CustomerCode;
    b.keys = {m.key, m.name, party + QStringLiteral("sortnum"), party + QStringLiteral("sort"), QStringLiteral("lxman"),
              QStringLiteral("Tel"), QStringLiteral("\"add\"")};
    b.order = m.key;
    b.title = r.caption + QLatin1Char(' '); // the print title ends in a blank
    b.gridName = QStringLiteral("DBGridEh1");
    if (supplier) {
        // A supplier's payable grows with Get. With Opening 1000, FirGet 300 and FirPay 200,
        // FirstSum is 1100. Then NowGet 50 and NowPay 80 give BalSum 1100 + 50 - 80 = 1070.
        b.figures = {partyFigure("FirstSum", QStringLiteral("Round(Opening + FirGet - FirPay, {n})")),
                     partyFigure("NowSum", QStringLiteral("Round(NowGet, {n})")),
                     partyFigure("NowOverSum", QStringLiteral("Round(NowPay, {n})")),
                     partyFigure("BalSum", QStringLiteral("Round(Opening + FirGet - FirPay - NowPay + NowGet, {n})"))};
        b.columns = {partyTextColumn("gysnum", "供应商编号"), partyTextColumn("gysname", "供应商名称", 140),
                     partySumColumn("Firstsum", "期初应付"),   partySumColumn("Nowsum", "本期应付"),
                     partySumColumn("Nowoversum", "本期已付"), partySumColumn("balsum", "应付余额"),
                     partyTextColumn("lxman", "联系人"),       partyTextColumn("tel", "电话"),
                     partyTextColumn("add", "地址", 160)};
    } else {
        // A customer's receivable grows with Pay. With Opening 500, FirGet 100 (discount included)
        // and FirPay 400, FirstSum is 800. Then NowPay 200 and NowGet 150 give BalSum 850, with
        // NowGet shown as received.
        b.figures = {partyFigure("FirstSum", QStringLiteral("Round(Opening - FirGet + FirPay, {n})")),
                     partyFigure("NowoverSum", QStringLiteral("Round(NowGet, {n})")),
                     partyFigure("NowSum", QStringLiteral("Round(NowPay, {n})")),
                     partyFigure("BalSum", QStringLiteral("Round(Opening - FirGet + FirPay + NowPay - NowGet, {n})"))};
        b.columns = {partyTextColumn("khnum", "客户编号"),     partyTextColumn("khname", "客户名称", 140),
                     partySumColumn("Firstsum", "期初应收"),   partySumColumn("Nowsum", "本期应收"),
                     partySumColumn("Nowoversum", "本期已收"), partySumColumn("Balsum", "应收余额"),
                     partyTextColumn("khsort", "客户类别"),    partyTextColumn("lxman", "联系人"),
                     partyTextColumn("Tel", "电话"),           partyTextColumn("add", "地址", 160)};
    }
    r.bases = {b};
    return r;
}

// Gives the text form yyyy-MM-dd that partyMovementStatement binds for the two Billdate bounds.
QString partyIsoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

const QList<ReportDescription> &partyReports()
{
    static const QList<ReportDescription> reports = {partySummary(false), partySummary(true)};
    return reports;
}

bool readPartyOpening(bool supplier, const QString &code, const QDate &start, const QDate &end, int decimals,
                      StatementOpening &opening)
{
    // The reset means the early return for an empty code, and a failed read, both leave opening
    // and closing at 0.
    opening = {};
    // No code names no party: an empty one would sum every party.
    if (code.isEmpty())
        return true;
    PartyBalanceQuery q;
    q.side = supplier ? PartySide::Supplier : PartySide::Customer;
    q.start = start;
    q.end = end;
    q.party = code;
    const PartyBalance b = PartyBalanceAt(q);
    // Only Failed is an error. NotFound comes back with every figure at 0, so a party without a
    // master row opens and closes at 0 and the call still returns true.
    if (b.read == ReadResult::Failed)
        return false;
    opening.opening = RoundDecimals(decimals, b.opening());
    opening.closing = RoundDecimals(decimals, b.closing());
    return true;
}

ReportStatement partyMovementStatement(bool supplier, const QString &code, const QDate &start, const QDate &end,
                                       int decimals)
{
    const QString n = QString::number(decimals);
    // The discount goes with the decreasing side, as in the summary: Paysum + yhsum for a
    // supplier, Getsum + yhsum for a customer. Each value is rounded to the decimals given.
    const QString paysum = supplier ? QStringLiteral("Round(coalesce(Paysum,0) + coalesce(yhsum,0), %1) as Paysum")
                                    : QStringLiteral("Round(coalesce(Paysum,0), %1) as Paysum");
    const QString getsum = supplier ? QStringLiteral("Round(coalesce(Getsum,0), %1) as Getsum")
                                    : QStringLiteral("Round(coalesce(Getsum,0) + coalesce(yhsum,0), %1) as Getsum");
    const QString key = supplier ? QStringLiteral("gysnum") : QStringLiteral("khnum");
    // The .arg(key) call applies only to the from-clause literal; the %1 in the two sum
    // expressions has already been replaced by arg(n). Both date bounds are included, and the key
    // <> '' test stops an empty code from matching rows that have no party.
    const QString sql = QStringLiteral("select Billdate as billdate, Billnum as billnum, billtype, PayGettype as paygettype, "
                                       "zy, pjnum, ygname, bmname, ")
                        + paysum.arg(n) + QStringLiteral(", ") + getsum.arg(n)
                        + QStringLiteral(" from Q_BankAlllist where %1 = ? and %1 <> '' and NoAccount = 0"
                                         " and Billdate >= ? and Billdate <= ? order by Indate, Billnum")
                              .arg(key);
    // The bound values follow the order of the placeholders: party code, start date, end date.
    return {sql, {code, partyIsoDate(start), partyIsoDate(end)}};
}
