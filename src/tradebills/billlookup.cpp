/*
 * Turns a lookup's spec and the typed conditions into one SQL statement with bound values.
 * billLookupPanels decides from the trimmed title and partyPanels which condition panels show.
 * billLookupQuery consults it, so text in a hidden field adds nothing. Builder appends each
 * condition's text and its values in step, so the params line up with the placeholders in order.
 * The choice lists are fixed, and each starts with an empty item.
 */
#include "tradebills/billlookup.h"

namespace {

// Used both to show the invoice-type panel and to add the LS filter.
const QString SalesOut = QStringLiteral("销售出库单");

// The statement everything is appended to. A base statement runs as a
// derived table: its joins repeat party and handler columns, which would
// make a plain condition ambiguous.
QString baseOf(const BillLookupSpec &spec)
{
    // Every condition starts with " and", so "where 1=1" lets the first one attach. With a base
    // statement the result reads "select * from (<base>) as B where 1=1".
    if (spec.useBase)
        return QStringLiteral("select * from (") + spec.baseStatement + QStringLiteral(") as B where 1=1");
    return QStringLiteral("select * from ") + spec.view + QStringLiteral(" where 1=1");
}

QString likeEscaped(const QString &text)
{
    // The backslash is doubled first, so the backslashes added later for % and _ are not doubled
    // again; "5%_" becomes "5\%\_".
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}

class Builder
{
public:
    explicit Builder(const BillLookupSpec &spec) : sql(baseOf(spec)) {}

    // The caller must pass exactly one value per placeholder in condition, or every later value
    // binds to the wrong placeholder.
    void add(const QString &condition, const QVariantList &values = {})
    {
        sql += condition;
        params += values;
    }
    // name or code equal to the trimmed text, when the field is shown and not empty
    void nameOrCode(bool shown, const QString &text, const QString &nameColumn, const QString &codeColumn)
    {
        // The same trimmed text is bound twice, so it matches either the name column or the code
        // column exactly.
        const QString t = text.trimmed();
        if (shown && !t.isEmpty())
            add(QStringLiteral(" and (%1=? or %2=?)").arg(nameColumn, codeColumn), {t, t});
    }
    void equals(bool shown, const QString &text, const QString &column)
    {
        const QString t = text.trimmed();
        if (shown && !t.isEmpty())
            add(QStringLiteral(" and %1=?").arg(column), {t});
    }
    void dates(const QDate &from, const QDate &to)
    {
        // Both bounds are inclusive and bound as yyyy-MM-dd text.
        add(QStringLiteral(" and Billdate>=? and Billdate<=?"),
            {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    void ownBills(const BillLookupUser &user)
    {
        if (user.ownBillsOnly)
            add(QStringLiteral(" and czy=?"), {user.name.trimmed()});
    }

    QString sql;
    QVariantList params;
};

// Excludes bills whose number ends in the two characters LS.
const QString NotLs = QStringLiteral(" and substr(billnum,-2)<>'LS'");

} // namespace

BillLookupPanels billLookupPanels(const BillLookupSpec &spec)
{
    const QString t = spec.title.trimmed();
    BillLookupPanels p;
    // A value of 2 shows both panels; 3, or any other value, shows neither.
    p.supplier = spec.partyPanels == 0 || spec.partyPanels == 2;
    p.customer = spec.partyPanels == 1 || spec.partyPanels == 2;
    p.invoiceType = t == QStringLiteral("采购入库单") || t == SalesOut;
    p.warehouse = spec.showWarehouse;
    p.getType = t == QStringLiteral("收款单");
    p.payType = t == QStringLiteral("付款单");
    p.outType = t == QStringLiteral("其他出库单");
    p.inType = t == QStringLiteral("其他入库单");
    p.transfer = t == QStringLiteral("仓库调拨单");
    p.writeOff = t == QStringLiteral("核销单");
    p.account = t == QStringLiteral("账户资金调整");
    p.accountTransfer = t == QStringLiteral("资金调拨单");
    // Each adjustment list is an empty item followed by the title's two types. "账户资金调整" also shows
    // the account panel above.
    if (t == QStringLiteral("应付款调整"))
        p.adjustmentTypes = {QString(), QStringLiteral("应付款增加"), QStringLiteral("应付款减少")};
    else if (t == QStringLiteral("应收款调整"))
        p.adjustmentTypes = {QString(), QStringLiteral("应收款增加"), QStringLiteral("应收款减少")};
    else if (t == QStringLiteral("账户资金调整"))
        p.adjustmentTypes = {QString(), QStringLiteral("资金增加"), QStringLiteral("资金减少")};
    p.adjustment = !p.adjustmentTypes.isEmpty();
    return p;
}

QStringList invoiceTypeItems()
{
    return {QString(), QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票"),
            QStringLiteral("专用发票")};
}
QStringList getTypeItems() { return {QString(), QStringLiteral("销售收款"), QStringLiteral("预收款"), QStringLiteral("预收退款")}; }
QStringList payTypeItems() { return {QString(), QStringLiteral("采购付款"), QStringLiteral("预付款"), QStringLiteral("预付退款")}; }
QStringList outTypeItems()
{
    return {QString(), QStringLiteral("其他出库"), QStringLiteral("借出"), QStringLiteral("借入还出"),
            QStringLiteral("赠出"), QStringLiteral("委托销售")};
}
QStringList inTypeItems()
{
    return {QString(), QStringLiteral("其他入库"), QStringLiteral("受赠"), QStringLiteral("借入"),
            QStringLiteral("借出还入"), QStringLiteral("委销入库")};
}
QStringList transferTypeItems() { return {QString(), QStringLiteral("同价调拨"), QStringLiteral("异价调拨")}; }
QStringList writeOffTypeItems() { return {QString(), QStringLiteral("预收冲应收"), QStringLiteral("预付冲应付")}; }

BillLookupSql billLookupFirstList(const BillLookupSpec &spec, const QDate &from, const QDate &to,
                                  const BillLookupUser &user)
{
    Builder b(spec);
    // The order of the calls fixes the params order. A base statement binds dates before the
    // owner. A plain view binds the LS filter, then the owner, then the dates. No LS filter is
    // added here when a base statement is used, even for sales out.
    if (spec.useBase) {
        b.dates(from, to);
        b.ownBills(user);
    } else {
        if (spec.title.trimmed() == SalesOut)
            b.add(NotLs);
        b.ownBills(user);
        b.dates(from, to);
    }
    // The opening list is always sorted by date, newest first.
    b.add(QStringLiteral(" order by billdate desc"));
    return {b.sql, b.params};
}

BillLookupSql billLookupQuery(const BillLookupSpec &spec, const BillLookupConditions &c, const BillLookupUser &user)
{
    const BillLookupPanels p = billLookupPanels(spec);
    const QString title = spec.title.trimmed();
    Builder b(spec);
    if (title == SalesOut)
        b.add(NotLs);
    const QString number = c.number.trimmed();
    // The number matches as a substring of billnum or pjnum. Wildcards in the typed text are
    // escaped so they match literally: "A_1" becomes the pattern "%A\_1%".
    if (!number.isEmpty()) {
        const QString pattern = QLatin1Char('%') + likeEscaped(number) + QLatin1Char('%');
        b.add(QStringLiteral(" and ((billnum like ? escape '\\') or (pjnum like ? escape '\\'))"), {pattern, pattern});
    }
    b.nameOrCode(p.customer, c.customer, QStringLiteral("khname"), QStringLiteral("khnum"));
    b.nameOrCode(p.supplier, c.supplier, QStringLiteral("gysname"), QStringLiteral("gysnum"));
    b.nameOrCode(p.warehouse, c.warehouse, QStringLiteral("ckname"), QStringLiteral("cknum"));
    b.equals(p.invoiceType, c.invoiceType, QStringLiteral("Invoicetype"));
    b.equals(p.getType, c.getType, QStringLiteral("Gettype"));
    b.equals(p.payType, c.payType, QStringLiteral("Paytype"));
    b.equals(p.inType, c.inType, QStringLiteral("intype"));
    b.equals(p.outType, c.outType, QStringLiteral("outtype"));
    b.equals(p.adjustment, c.adjustmentType, QStringLiteral("tztype"));
    b.nameOrCode(p.account, c.account, QStringLiteral("bankkey"), QStringLiteral("banknum"));
    b.nameOrCode(p.accountTransfer, c.outAccount, QStringLiteral("outbankname"), QStringLiteral("outbanknum"));
    b.nameOrCode(p.accountTransfer, c.inAccount, QStringLiteral("inbankname"), QStringLiteral("inbanknum"));
    b.equals(p.transfer, c.transferType, QStringLiteral("dbtype"));
    b.equals(p.transfer, c.inWarehouse, QStringLiteral("inckname"));
    b.equals(p.transfer, c.outWarehouse, QStringLiteral("outckname"));
    // The handler, summary and operator conditions apply whatever the title is.
    b.nameOrCode(true, c.handler, QStringLiteral("ygname"), QStringLiteral("ygnum"));
    // Without a base statement the department matches by name or code. With one, only 付款单 uses the
    // department, and only by name; other base statements ignore it.
    if (!spec.useBase)
        b.nameOrCode(true, c.department, QStringLiteral("bmname"), QStringLiteral("bmnum"));
    else if (title == QStringLiteral("付款单"))
        b.equals(true, c.department, QStringLiteral("bmname"));
    b.equals(true, c.summary, QStringLiteral("zy"));
    b.equals(true, c.operatorName, QStringLiteral("czy"));
    b.ownBills(user);
    b.dates(c.from, c.to);
    b.add(spec.useBase ? QStringLiteral(" order by billdate desc") : QStringLiteral(" order by billnum desc"));
    return {b.sql, b.params};
}

bool isLookupTotalColumn(const QString &colkey)
{
    // The key is trimmed and lower-cased first, so " TotSum " counts as a total column.
    static const QStringList totals = {QStringLiteral("totsum"),    QStringLiteral("quansum"), QStringLiteral("getsum"),
                                       QStringLiteral("pdquansum"), QStringLiteral("outsum"),  QStringLiteral("insum")};
    return totals.contains(colkey.trimmed().toLower());
}

// "预收冲应收" enables only the customer edit, and "预付冲应付" only the supplier edit. Any other text,
// including an empty one, keeps both enabled through the defaults.
PartyEnabled writeOffTypeParties(const QString &writeOffType)
{
    if (writeOffType == QStringLiteral("预收冲应收"))
        return {false, true};
    if (writeOffType == QStringLiteral("预付冲应付"))
        return {true, false};
    return {};
}
