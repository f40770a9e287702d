/*
 * Builds, stores and registers statement reports. A description's movement statement is read row
 * by row into StatementMovement values by readMovements and movementFromRow. buildStatement then
 * classifies each movement with the description's rules, fills its columns and runs the balance,
 * placing the movements between header, opening and closing rows. writeStatement replaces the rows
 * of a per-connection temporary copy of the scratch table. partyStatement and accountStatement
 * describe the receivable, payable and account statements, and a registry created on first use
 * holds them, together with each registered family's descriptions, for lookup by caption.
 */
#include "tradequeries/statementreport.h"

#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QRegularExpression>

#include <list>

namespace {

// Every column and figure name is lower-cased before it is used as a hash key, so "Balancesum" and
// "balancesum" reach the same cell.
QString key(const QString &field) { return field.toLower(); }

// An empty rule key matches any value; otherwise case is ignored, so a rule "XSSK" matches a code
// "xssk".
bool matches(const QString &rule, const QString &value)
{
    return rule.isEmpty() || rule.compare(value, Qt::CaseInsensitive) == 0;
}

// Rounding::None passes the value through untouched; any other kind rounds to the decimals the
// report settings give that kind.
double rounded(const ReportDecimals &decimals, Rounding r, double x)
{
    return r == Rounding::None ? x : RoundDecimals(decimals.of(r), x);
}

// A figure the movement did not read counts as 0, so a balance rule naming an absent field neither
// raises nor lowers the balance.
double figure(const StatementMovement &m, const QString &field) { return m.figures.value(key(field), 0.0); }

} // namespace

// Rules are tried in list order and the first match wins, so a narrower rule must come before a
// broader one. A movement that no rule matches takes `otherwise`, which may be empty and then
// leaves its figure columns blank.
const QList<StatementTake> &StatementClassifier::takesFor(const StatementMovement &m) const
{
    for (const StatementRule &r : rules) {
        if (matches(r.code, m.code) && matches(r.kind, m.kind))
            return r.takes;
    }
    return otherwise;
}

// Each movement row carries the balance after it, starting from `opening.opening`, while the
// closing row takes `opening.closing`. The two need not agree when the movements do not add up to
// the closing balance.
QList<StatementRow> buildStatement(const StatementDescription &d, const StatementOpening &opening,
                                   const QList<StatementMovement> &movements, const QString &headerText,
                                   const QString &start, const QString &end, const ReportDecimals &decimals)
{
    const StatementBalanceRule &b = d.balance;
    const QString text = key(d.frame.textColumn), date = key(d.frame.dateColumn);
    const bool stock = !b.quantityColumn.isEmpty();
    // Divides amount by quantity and rounds to the price decimals; every caller checks first that
    // the quantity is non-zero.
    auto averagePrice = [&](double amount, double quantity) {
        return rounded(decimals, b.priceRounding, amount / quantity);
    };

    QList<StatementRow> rows;
    // The header row fills only the text cell; every other column is written NULL.
    if (d.frame.headerRow) {
        StatementRow header{StatementRowKind::Header, {}};
        header.cells.insert(text, headerText);
        rows << header;
    }

    // Example: an opening of 500 with quantity 4 writes a price of 125, rounded to price decimals;
    // a quantity of 0 writes a price of 0 instead of dividing.
    StatementRow first{StatementRowKind::Opening, {}};
    first.cells.insert(date, start);
    first.cells.insert(text, d.frame.openingText);
    first.cells.insert(key(b.column), opening.opening);
    if (stock) {
        first.cells.insert(key(b.quantityColumn), opening.openingQuantity);
        if (!b.priceColumn.isEmpty())
            first.cells.insert(key(b.priceColumn),
                               opening.openingQuantity != 0 ? averagePrice(opening.opening, opening.openingQuantity) : 0.0);
    }
    rows << first;

    // The balance continues from the value the row shows, as the next row reads it back.
    double amount = opening.opening, quantity = opening.openingQuantity;
    // Sums for the closing row, keyed by the take's column and not by its figure; a column that no
    // take fills has no entry and totals 0.
    QHash<QString, double> totals;
    for (const StatementMovement &m : movements) {
        // A movement row starts from the copied cells; a take or the balance writing the same
        // column overwrites the copy.
        StatementRow row{StatementRowKind::Movement, m.cells};
        for (const StatementTake &t : d.classifier.takesFor(m)) {
            const double v = t.sign * figure(m, t.figure);
            // With `whenNotZero`, a zero value leaves the cell NULL instead of 0; the total below
            // is counted either way.
            if (!t.whenNotZero || v != 0)
                row.cells.insert(key(t.column), v);
            const QString counted = t.counted.isEmpty() ? t.figure : t.counted;
            // When `counted` is set, the total adds that figure instead. A take of column Decsum
            // from Paysum with counted Getsum shows Paysum in the cell but adds Getsum to the
            // Decsum total.
            totals[key(t.column)] += (t.countedSign ? t.countedSign : t.sign) * figure(m, counted);
        }
        // Example: balance 100, Paysum 30 and Getsum 10, with raise Paysum and lower Getsum, give
        // s = 120. The rounded value is both written and carried into the next row.
        const double s = amount + figure(m, b.raise) - figure(m, b.lower);
        amount = rounded(decimals, b.rounding, s);
        row.cells.insert(key(b.column), amount);
        if (stock) {
            // Quantity runs the same way. The price uses this row's unrounded s and q, so it can
            // differ slightly from the shown amount divided by the shown quantity.
            const double q = quantity + figure(m, b.quantityRaise) - figure(m, b.quantityLower);
            quantity = rounded(decimals, b.quantityRounding, q);
            row.cells.insert(key(b.quantityColumn), quantity);
            if (!b.priceColumn.isEmpty())
                row.cells.insert(key(b.priceColumn), q != 0 ? averagePrice(s, q) : 0.0);
        }
        rows << row;
    }

    // Each configured total is rounded as that total asks; with no movements every total is 0.
    StatementRow last{StatementRowKind::Closing, {}};
    last.cells.insert(date, end);
    last.cells.insert(text, d.frame.closingText);
    for (const StatementTotal &t : d.totals)
        last.cells.insert(key(t.column), rounded(decimals, t.rounding, totals.value(key(t.column), 0.0)));
    // A closing price divides an amount total by a quantity total. It is written only when the
    // quantity total is non-zero; otherwise the cell stays NULL.
    for (const StatementClosingPrice &p : d.closingPrices) {
        const double q = totals.value(key(p.quantityColumn), 0.0);
        if (q != 0)
            last.cells.insert(key(p.column), rounded(decimals, p.rounding, totals.value(key(p.amountColumn), 0.0) / q));
    }
    // Written after the totals, so a total configured on the balance column would be overwritten
    // here.
    last.cells.insert(key(b.column), opening.closing);
    if (stock) {
        last.cells.insert(key(b.quantityColumn), opening.closingQuantity);
        // A closing quantity of 0 leaves the price cell NULL.
        if (!b.priceColumn.isEmpty() && opening.closingQuantity != 0)
            last.cells.insert(key(b.priceColumn), averagePrice(opening.closing, opening.closingQuantity));
    }
    rows << last;
    return rows;
}

// Each copy places a field, unchanged, under its lower-cased column. The code is the first four
// characters of the trimmed bill number: " XSSK0012" gives "XSSK". Without a kind field `kind`
// stays empty, so only rules with an empty kind can match.
StatementMovement movementFromRow(const StatementDescription &d, const SqlQuery &row)
{
    StatementMovement m;
    for (const auto &[column, field] : d.copies)
        m.cells.insert(key(column), row.value(field));
    m.code = row.text(d.billNumberField).trimmed().left(4);
    if (!d.kindField.isEmpty())
        m.kind = row.text(d.kindField).trimmed();
    for (const QString &f : d.figureFields)
        m.figures.insert(key(f), row.number(f));
    // The hook runs last, so it sees the copied cells and figures and can overwrite them.
    if (d.finishMovement)
        d.finishMovement(row, m);
    return m;
}

bool readMovements(const StatementDescription &d, const QString &sql, const QVariantList &params,
                   QList<StatementMovement> &movements)
{
    // Emptied first, so a failed query leaves the caller with no movements rather than those of a
    // previous run.
    movements.clear();
    SqlQuery q(MainConnectionName);
    if (!OpenSQL(q, sql, params))
        return false;
    // An empty result gives an empty list and true.
    for (q.first(); !q.eof(); q.next())
        movements << movementFromRow(d, q);
    return true;
}

namespace {

// A statement's rows are rebuilt at every query: they go to this
// connection's own copy of the scratch table, which shadows the file's, so
// writing them flushes nothing to the books' disk.
bool useSessionScratch(const QString &table)
{
    SqlQuery q;
    if (!q.open(QStringLiteral("select count(*) as n from sqlite_temp_master where type='table' and name=?"), {table}))
        return false;
    // A temporary table of that name already exists for this session and is used as it is.
    if (q.value(QStringLiteral("n")).toInt() > 0)
        return true;
    // Otherwise the file's own CREATE TABLE text is the template; a missing table or an empty
    // result gives false.
    if (!q.open(QStringLiteral("select sql from main.sqlite_master where type='table' and name=?"), {table})
        || q.isEmpty())
        return false;
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString ddl = q.text(QStringLiteral("sql"));
    // A definition that does not begin with CREATE TABLE, after leading spaces, is refused rather
    // than rewritten.
    if (!createTable.match(ddl).hasMatch())
        return false;
    // The template's own definition: the table's name and columns as the file has them.
    ddl.replace(createTable, QStringLiteral("CREATE TEMP TABLE "));
    // Created on the main connection; a temporary table lasts as long as that connection does.
    return execStatement(MainConnectionName, ddl);
}

} // namespace

bool writeStatement(const StatementDescription &d, const QList<StatementRow> &rows)
{
    // The temporary copy is made before the transaction starts, so a failure here returns before
    // any delete.
    if (!useSessionScratch(d.table))
        return false;
    // One placeholder per column: three columns give "?,?,?".
    QStringList marks;
    for (int i = 0; i < d.columns.size(); ++i)
        marks << QStringLiteral("?");
    // The delete and every insert share one transaction; each early return leaves it uncommitted.
    Transaction tx;
    // The unqualified name reaches the temporary copy, because SQLite resolves the temp schema
    // before the main one.
    if (!execStatement(MainConnectionName, QStringLiteral("delete from ") + d.table))
        return false;
    // Table and columns are the description's own names; only values are bound.
    SqlStatement insert(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(d.table, d.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const StatementRow &row : rows) {
        QVariantList values;
        // Only the described columns are bound; a cell the row holds under any other name is not
        // written.
        for (const QString &c : d.columns)
            values << row.cells.value(key(c)); // absent: NULL, an empty cell
        if (!insert.exec(values))
            return false;
    }
    return tx.commit();
}

bool clearStatement(const StatementDescription &d)
{
    // Runs outside a transaction and does not create the temporary copy first, so it empties
    // whichever table the name resolves to on the main connection.
    return execStatement(MainConnectionName, QStringLiteral("delete from ") + d.table);
}

QString stockBillType(const QString &ioType, const QString &otherIoType)
{
    // Both parts are trimmed; ("XS ", "") gives "XS" and ("XS", " TH ") gives "XS-TH".
    const QString other = otherIoType.trimmed();
    return other.isEmpty() ? ioType.trimmed() : ioType.trimmed() + QLatin1Char('-') + other;
}

namespace {

ReportColumn gridColumn(const char *field, const char *title, int width = 80, Rounding r = Rounding::None)
{
    // The field is read as Latin-1 and the title as UTF-8, which the Chinese titles need; width
    // defaults to 80 and rounding to none.
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, r, false};
}

StatementTake take(const char *column, const char *figure, int sign = 1, bool whenNotZero = false)
{
    // No separate counted figure and countedSign 0, so the total adds the same figure with the
    // same sign.
    return {QString::fromLatin1(column), QString::fromLatin1(figure), sign, whenNotZero, {}, 0};
}

QList<QPair<QString, QString>> sameNames(const QStringList &fields)
{
    // Each name is paired with itself, so the scratch column and the statement field share that
    // name.
    QList<QPair<QString, QString>> copies;
    for (const QString &f : fields)
        copies.append({f, f});
    return copies;
}

} // namespace

// One builder for both sides: `supplier` swaps the raising and lowering figures, the advance
// column, table, window class, caption, bill codes and titles.
StatementDescription partyStatement(bool supplier)
{
    // A customer's receivable rises by what it owes (Paysum) and falls by what
    // it paid with its discount (Getsum); a supplier's payable the other way.
    const char *raise = supplier ? "Getsum" : "Paysum";
    const char *lower = supplier ? "Paysum" : "Getsum";
    const char *advance = supplier ? "YufSum" : "YusSum";
    StatementDescription d;
    d.caption = supplier ? StatementReport::Payables : StatementReport::Receivables;
    d.windowClass = supplier ? QStringLiteral("TFind_yfklistfrm") : QStringLiteral("TFind_ysklistfrm");
    d.table = supplier ? QStringLiteral("TempYfklist") : QStringLiteral("TempYsklist");
    d.columns = QStringList{QStringLiteral("billnum"), QStringLiteral("billdate"), QStringLiteral("billtype"),
                            QStringLiteral("paygettype"), QString::fromLatin1(advance), QStringLiteral("Addsum"),
                            QStringLiteral("Decsum"), QStringLiteral("Balancesum"), QStringLiteral("zy"),
                            QStringLiteral("pjnum"), QStringLiteral("ygname"), QStringLiteral("bmname")};
    d.copies = sameNames({QStringLiteral("billdate"), QStringLiteral("billnum"), QStringLiteral("billtype"),
                          QStringLiteral("paygettype"), QStringLiteral("zy"), QStringLiteral("pjnum"),
                          QStringLiteral("ygname"), QStringLiteral("bmname")});
    d.kindField = QStringLiteral("Paygettype");
    d.figureFields = {QStringLiteral("Paysum"), QStringLiteral("Getsum")};
    StatementTake writeOff = take("Decsum", raise);
    // A write-off's two sides are equal; its decrease counts the lowering side.
    writeOff.counted = QString::fromLatin1(lower);
    // The first rule fills only the advance column from the lowering figure. For a customer, code
    // XSSK with kind 预收款 and Getsum 50 shows 50 under YusSum and lowers the balance by 50. The
    // second rule shows the lowering figure negated in the advance column and fills Decsum through
    // writeOff.
    d.classifier.rules = {
        {supplier ? QStringLiteral("JHFK") : QStringLiteral("XSSK"),
         supplier ? QStringLiteral("预付款") : QStringLiteral("预收款"), {take(advance, lower)}},
        {QStringLiteral("ZJHX"), supplier ? QStringLiteral("预付冲应付") : QStringLiteral("预收冲应收"),
         {take(advance, lower, -1), writeOff}},
    };
    // Any other movement fills Addsum from the raising figure and Decsum from the lowering one,
    // each left empty when 0.
    d.classifier.otherwise = {take("Addsum", raise, 1, true), take("Decsum", lower, 1, true)};
    d.balance.column = QStringLiteral("Balancesum");
    d.balance.raise = QString::fromLatin1(raise);
    d.balance.lower = QString::fromLatin1(lower);
    // The running balance is rounded to amount decimals at each row; the totals stay unrounded.
    d.balance.rounding = Rounding::Amount;
    d.totals = {{QString::fromLatin1(advance), Rounding::None},
                {QStringLiteral("Addsum"), Rounding::None},
                {QStringLiteral("Decsum"), Rounding::None}};
    d.frame.textColumn = QStringLiteral("billnum");
    d.frame.openingText = QStringLiteral("期初余额");
    d.frame.closingText = QStringLiteral("期末余额");
    d.gridColumns = {gridColumn("Billdate", "日期"),
                     gridColumn("Billnum", "单据编号", 110),
                     gridColumn("Billtype", "单据类型"),
                     gridColumn("Paygettype", "收支项目"),
                     gridColumn(advance, supplier ? "预付金额" : " 预收金额", 90, Rounding::Amount),
                     gridColumn("Addsum", supplier ? "应付增加" : "应收增加", 90, Rounding::Amount),
                     gridColumn("Decsum", supplier ? "应付减少" : "应收减少", 90, Rounding::Amount),
                     gridColumn("Balancesum", supplier ? "应付余额" : "应收余额", 90, Rounding::Amount),
                     gridColumn("zy", "摘要", 120),
                     gridColumn("pjnum", "票据编号"),
                     gridColumn("ygname", "业务员"),
                     gridColumn("bmname", "部门")};
    d.columnColours.insert(QStringLiteral("balancesum"), 13760508);
    return d;
}

// Every movement takes the otherwise list: Getsum and Paysum go into their own columns and zeros
// show as 0. Getsum raises the balance and Paysum lowers it. No kind is read, and the balance
// keeps None rounding, so it runs unrounded.
StatementDescription accountStatement()
{
    StatementDescription d;
    d.caption = StatementReport::Account;
    d.windowClass = QStringLiteral("TFind_banklistfrm");
    d.table = QStringLiteral("Tempbanklist");
    d.columns = QStringList{QStringLiteral("billnum"), QStringLiteral("billdate"), QStringLiteral("billtype"),
                            QStringLiteral("paygettype"), QStringLiteral("Getsum"), QStringLiteral("Paysum"),
                            QStringLiteral("Balancesum"), QStringLiteral("zy"), QStringLiteral("pjnum"),
                            QStringLiteral("ygname"), QStringLiteral("bmname")};
    d.copies = sameNames({QStringLiteral("billdate"), QStringLiteral("billnum"), QStringLiteral("billtype"),
                          QStringLiteral("paygettype"), QStringLiteral("zy"), QStringLiteral("pjnum"),
                          QStringLiteral("ygname"), QStringLiteral("bmname")});
    d.figureFields = {QStringLiteral("Getsum"), QStringLiteral("Paysum")};
    d.classifier.otherwise = {take("Getsum", "Getsum"), take("Paysum", "Paysum")};
    d.balance.column = QStringLiteral("Balancesum");
    d.balance.raise = QStringLiteral("Getsum");
    d.balance.lower = QStringLiteral("Paysum");
    d.totals = {{QStringLiteral("Getsum"), Rounding::None}, {QStringLiteral("Paysum"), Rounding::None}};
    d.frame.textColumn = QStringLiteral("billnum");
    d.frame.openingText = QStringLiteral("期初余额");
    d.frame.closingText = QStringLiteral("期末余额");
    d.gridColumns = {gridColumn("billdate", "日期"),
                     gridColumn("billnum", "单据编号", 110),
                     gridColumn("billtype", "单据类型"),
                     gridColumn("paygettype", "收支项目"),
                     gridColumn("getsum", "收入金额", 90, Rounding::Amount),
                     gridColumn("paysum", "支出金额", 90, Rounding::Amount),
                     gridColumn("Balancesum", "账户余额", 90, Rounding::Amount),
                     gridColumn("zy", "摘要", 120),
                     gridColumn("pjnum", "票据编号"),
                     gridColumn("ygname", "业务员"),
                     gridColumn("bmname", "部门")};
    return d;
}

namespace {

// Names stop a family from being registered twice. std::list keeps each description at one
// address, so pointers from findStatement stay valid while later families are appended.
struct StatementRegistry
{
    QStringList names;
    std::list<StatementDescription> descriptions; // addresses stay put
};

StatementRegistry &statementRegistry()
{
    // Built on first use with the three trade-query statements under "tradequeries". They are
    // therefore present whichever call comes first, and that name cannot be registered again.
    static StatementRegistry registry = [] {
        StatementRegistry r;
        r.names << QStringLiteral("tradequeries");
        r.descriptions = {partyStatement(false), partyStatement(true), accountStatement()};
        return r;
    }();
    return registry;
}

} // namespace

void registerStatementFamily(const QString &name, const StatementFamily &family)
{
    StatementRegistry &r = statementRegistry();
    // A repeated name returns before `family` is called, so a family's function runs at most once
    // and its descriptions are never duplicated.
    if (r.names.contains(name))
        return;
    r.names << name;
    for (const StatementDescription &d : family())
        r.descriptions.push_back(d);
}

const StatementDescription *findStatement(const QString &caption)
{
    // Searches in registration order; when two descriptions share a caption, the earliest is
    // returned.
    for (const StatementDescription &d : statementRegistry().descriptions) {
        if (d.caption == caption)
            return &d;
    }
    return nullptr;
}
