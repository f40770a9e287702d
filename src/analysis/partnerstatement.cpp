/*
 * Builds the partner statement for one customer or one supplier. partnerStatement describes the
 * statement table: its columns, how each movement fills the increase and decrease columns, and the
 * running Lastsums balance. partnerMovementStatement writes the SQL that reads the movements, and
 * readPartnerOpening takes the frame figures from the party's ledger balance.
 * buildPartnerStatement runs these steps in one transaction. The bill-total and goods-line forms
 * write to different tables, and building one form empties the other form's table.
 */
#include "analysis/partnerstatement.h"

#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"
#include "tradequeries/openingbalances.h"
#include "tradequeries/reportdescription.h"

namespace {

ReportColumn gridColumn(const char *field, const char *title, int width = 80, Rounding r = Rounding::None)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, r, false};
}

// Pairs a statement column with the figure it takes from every movement row; it is used below for
// the classifier's default rule.
StatementTake always(const char *column, const char *figure)
{
    return {QString::fromLatin1(column), QString::fromLatin1(figure), 1, false, {}, 0};
}

} // namespace

StatementDescription partnerStatement(bool supplier, bool goodsLines)
{
    // raise and lower name the ledger fields that move the balance up and down, and up and down
    // name the columns they land in. For a supplier, Getsum goes to Getsums and Paysum goes to
    // YesGet. For a customer, Paysum goes to Paysums and Getsum goes to Yespay.
    const char *raise = supplier ? "Getsum" : "Paysum";
    const char *lower = supplier ? "Paysum" : "Getsum";
    const char *up = supplier ? "Getsums" : "Paysums";
    const char *down = supplier ? "YesGet" : "Yespay";
    StatementDescription d;
    d.caption = PartnerStatement::Caption;
    d.windowClass = QStringLiteral("TFindzj_WldzListfrm");
    d.table = goodsLines ? QStringLiteral("TempwldzMx") : QStringLiteral("Tempwldz");
    d.columns = {QStringLiteral("Billdate"), QStringLiteral("Billnum"), QStringLiteral("Billtype"),
                 QStringLiteral("Listtype")};
    if (goodsLines)
        d.columns << QStringLiteral("goodsnum") << QStringLiteral("goodsname") << QStringLiteral("Quantity")
                  << QStringLiteral("Price");
    d.columns << QString::fromLatin1(up) << QString::fromLatin1(down) << QStringLiteral("Lastsums")
              << QStringLiteral("zy") << QStringLiteral("pjnum") << QStringLiteral("ygname") << QStringLiteral("bmname");
    // Every column except the two movement columns and Lastsums is copied as it stands from the
    // movement row; those three are filled by the take rules and the balance instead.
    for (const QString &c : d.columns) {
        if (c != QLatin1String(up) && c != QLatin1String(down) && c != QLatin1String("Lastsums"))
            d.copies.append({c, c});
    }
    d.figureFields = {QStringLiteral("Paysum"), QStringLiteral("Getsum")};
    // With no other rule, every movement puts its raise figure in the up column and its lower
    // figure in the down column.
    d.classifier.otherwise = {always(up, raise), always(down, lower)};
    // The running balance in Lastsums moves by raise and lower on each row, and it is left
    // unrounded.
    d.balance.column = QStringLiteral("Lastsums");
    d.balance.raise = QString::fromLatin1(raise);
    d.balance.lower = QString::fromLatin1(lower);
    d.balance.rounding = Rounding::None;
    // Only the customer's statement by bill totals rounds its closing sums.
    const Rounding totals = !supplier && !goodsLines ? Rounding::Amount : Rounding::None;
    d.totals = {{QString::fromLatin1(up), totals}, {QString::fromLatin1(down), totals}};
    d.frame.textColumn = QStringLiteral("Billnum");
    d.frame.dateColumn = QStringLiteral("Billdate");
    d.frame.headerRow = true;
    d.frame.openingText = supplier ? QStringLiteral("期初应付余额") : QStringLiteral("期初应收余额");
    d.frame.closingText = supplier ? QStringLiteral("期末应付余额") : QStringLiteral("期末应收余额");
    d.frameColour = -1;
    d.gridColumns = {gridColumn("Billdate", "日期"), gridColumn("Billnum", "单据编号", 110),
                     gridColumn("Billtype", "单据类型"), gridColumn("Listtype", "明细类型")};
    if (goodsLines)
        d.gridColumns << gridColumn("goodsnum", "商品编码") << gridColumn("goodsname", "商品名称", 120)
                      << gridColumn("Quantity", "数量", 70, Rounding::Quantity)
                      << gridColumn("Price", "单价", 70, Rounding::Price);
    d.gridColumns << gridColumn(up, supplier ? "应付增加" : "应收增加", 90, Rounding::Amount)
                  << gridColumn(down, supplier ? "应付减少" : "应收减少", 90, Rounding::Amount)
                  << gridColumn("Lastsums", supplier ? "应付余额" : "应收余额", 90, Rounding::Amount)
                  << gridColumn("zy", "摘要", 120) << gridColumn("bmname", "部门") << gridColumn("ygname", "经办人");
    return d;
}

QString partnerHeaderText(const PartnerStatementQuery &query)
{
    return (query.supplier ? QStringLiteral("供应商：") : QStringLiteral("客户：")) + query.name;
}

ReportStatement partnerMovementStatement(const PartnerStatementQuery &query, const ReportDecimals &decimals)
{
    // The party column depends on the side: gysnum for a supplier, khnum for a customer. The <>''
    // test means an empty query code matches no rows.
    const QString party = query.supplier ? QStringLiteral("gysnum") : QStringLiteral("khnum");
    // ISO date texts are compared as text against Billdate, and both end days are included.
    const QString s = query.start.toString(Qt::ISODate), e = query.end.toString(Qt::ISODate);
    const int n = decimals.amount, q = decimals.quantity, p = decimals.price;
    // The decrease counts the discount, as the balance does.
    const QString money = query.supplier
                              ? QStringLiteral("Round(Paysum+coalesce(yhsum,0),?) as Paysum, Round(Getsum,?) as Getsum")
                              : QStringLiteral("Round(Paysum,?) as Paysum, Round(Getsum+coalesce(yhsum,0),?) as Getsum");
    // The bill-total form reads money rows only. Its parameters follow placeholder order: two
    // amount decimals for the two Round calls, then the code, the start and the end.
    if (!query.goodsLines) {
        return {QStringLiteral("select Billdate, Billnum, billtype as Billtype, PayGettype as Listtype, %1, zy, pjnum, "
                               "ygname, bmname from Q_BankAlllist where %2=? and %2<>'' and NoAccount=0 and Billdate>=? and "
                               "Billdate<=? order by Billdate, Indate")
                    .arg(money, party),
                {n, n, query.code, s, e}};
    }
    // Goods rows as the bill lines show them, returns with positive figures
    // on the decreasing side; then the party's money rows of the listed kinds.
    const QString goods = QStringLiteral(
        "select Billdate, Billnum, 0 as part, Rownum as line, Iotype as Billtype, '' as Listtype, Goodsnum as goodsnum, "
        "goodsname, %1 as Quantity, Round(%2,?) as Price, %3 as Paysum, %4 as Getsum, zy, pjnum, ygname, bmname "
        "from Q_GoodsAlllist where %5=? and %5<>'' and Billdate>=? and Billdate<=? and %6");
    // Money rows get part 1 and goods rows part 0, so within one bill number the goods lines sort
    // first. The empty texts and the zero quantity and price keep the union's columns aligned with
    // the goods select.
    const QString cash = QStringLiteral(
        "select Billdate, Billnum, 1, Rownum, billtype, PayGettype, '', '', 0, 0, %1, zy, pjnum, ygname, bmname "
        "from Q_BankAlllist where %2=? and %2<>'' and NoAccount=0 and Billdate>=? and Billdate<=? and %3");
    QString sql;
    QVariantList params;
    // Supplier: purchase stock-in (CGRK) puts Insum on the Getsum side, and purchase returns
    // (CGTH) put a negated quantity and Insum on the Paysum side. The money rows come from JHFK
    // and YFTZ.
    if (query.supplier) {
        sql = goods.arg(QStringLiteral("Round(InQuantity,?)"), QStringLiteral("InPrice"), QStringLiteral("0"),
                        QStringLiteral("Round(Insum,?)"), party, billKindRanges({QStringLiteral("CGRK")}))
              + QStringLiteral(" union all ")
              + goods.arg(QStringLiteral("-Round(InQuantity,?)"), QStringLiteral("InPrice"),
                          QStringLiteral("-Round(Insum,?)"), QStringLiteral("0"), party, billKindRanges({QStringLiteral("CGTH")}))
              + QStringLiteral(" union all ")
              + cash.arg(money, party, billKindRanges({QStringLiteral("JHFK"), QStringLiteral("YFTZ")}));
    } else {
        // The customer's form also takes purchase rows that name the customer.
        sql = goods.arg(QStringLiteral("Round(OutQuantity,?)"), QStringLiteral("OutPrice"), QStringLiteral("Round(Outsum,?)"),
                        QStringLiteral("0"), party,
                        billKindRanges({QStringLiteral("XSCK"), QStringLiteral("CGRK"), QStringLiteral("CGTH")}))
              + QStringLiteral(" union all ")
              + goods.arg(QStringLiteral("-Round(OutQuantity,?)"), QStringLiteral("OutPrice"), QStringLiteral("0"),
                          QStringLiteral("-Round(Outsum,?)"), party, billKindRanges({QStringLiteral("XSTH")}))
              + QStringLiteral(" union all ")
              + cash.arg(money, party,
                         billKindRanges({QStringLiteral("XSSK"), QStringLiteral("JHFK"), QStringLiteral("YSTZ"),
                                QStringLiteral("YFTZ")}));
    }
    // part and line keep each bill's goods lines in Rownum order, ahead of the money rows with the
    // same number.
    sql += QStringLiteral(" order by Billdate, Billnum, part, line");
    // Each goods select takes the quantity, price and amount decimals, then the code, start and
    // end; only one of %3 and %4 holds a Round, so there is one amount placeholder. The money
    // select that follows takes two amount decimals, then the code, start and end.
    for (int i = 0; i < 2; ++i)
        params << q << p << n << query.code << s << e;
    params << n << n << query.code << s << e;
    return {sql, params};
}

bool readPartnerOpening(const PartnerStatementQuery &query, int amountDecimals, StatementOpening &opening)
{
    // Reset first, so every early return leaves an opening and closing of 0 and 0.
    opening = {};
    // No code would sum every party: the statement shows one party or none.
    if (query.code.isEmpty())
        return true;
    const PartyBalance b = PartyBalanceAt(
        {query.supplier ? PartySide::Supplier : PartySide::Customer, query.start, query.end, query.code, false});
    // A failed read fails the whole build. A code with no master row is not an error; the frame
    // then shows zeros.
    if (b.read == ReadResult::Failed)
        return false;
    if (b.read == ReadResult::NotFound)
        return true;
    opening.opening = RoundDecimals(amountDecimals, b.opening());
    opening.closing = RoundDecimals(amountDecimals, b.closing());
    return true;
}

bool buildPartnerStatement(const PartnerStatementQuery &query, const ReportDecimals &decimals)
{
    // other is needed only to empty the table of the form that is not being built.
    const StatementDescription d = partnerStatement(query.supplier, query.goodsLines);
    const StatementDescription other = partnerStatement(query.supplier, !query.goodsLines);
    Transaction tx;
    StatementOpening opening;
    QList<StatementMovement> movements;
    const ReportStatement st = partnerMovementStatement(query, decimals);
    // The steps run in order: empty the other table, read the opening, read the movements, then
    // write. The first failure returns before any later step runs and before the commit.
    if (!clearStatement(other) || !readPartnerOpening(query, decimals.amount, opening)
        || !readMovements(d, st.sql, st.params, movements))
        return false;
    if (!writeStatement(d, buildStatement(d, opening, movements, partnerHeaderText(query),
                                          query.start.toString(Qt::ISODate), query.end.toString(Qt::ISODate),
                                          decimals)))
        return false;
    // The result of the commit decides the outcome, so a failed commit also reports false.
    return tx.commit();
}
