#include "masterdata/excelimport.h"

#include "masterdata/pinyin.h"
#include "platform/clock.h"
#include "platform/xlsxread.h"
#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/figuretext.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "shell/systemservices.h"

#include <QDate>
#include <QPair>
#include <QVariant>

#include <optional>

namespace {

const QString failureText = QStringLiteral("数据库连接错误！请重新登录！");

const QList<ImportTarget> &importTargets()
{
    static const QList<ImportTarget> targets = {
        {QStringLiteral("goods"), QStringLiteral("T_Goods"), QStringLiteral("Goodsnum"), QStringLiteral("Goodsname"),
         QStringLiteral("GS"), QStringLiteral("商品类别、单位、参考价格需重新设置！")},
        {QStringLiteral("kh"), QStringLiteral("T_kh"), QStringLiteral("khnum"), QStringLiteral("khname"),
         QStringLiteral("KH"), QStringLiteral("客户类别、等级需重新设置！")},
        {QStringLiteral("gys"), QStringLiteral("T_gys"), QStringLiteral("gysnum"), QStringLiteral("gysname"),
         QStringLiteral("SP"), QStringLiteral("供应商类别需重新设置！")},
    };
    return targets;
}

QString quotedIdentifier(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool isNumericField(const ImportField &f) { return f.coltype == QStringLiteral("数字"); }

// The columns and values of one record; a later value for a column replaces
// an earlier one, as a later assignment to a field would.
class RecordValues
{
public:
    void set(const QString &column, const QVariant &value)
    {
        for (auto &[c, v] : m_values) {
            if (c.compare(column, Qt::CaseInsensitive) == 0) {
                v = value;
                return;
            }
        }
        m_values.append({column, value});
    }

    bool insertInto(const QString &table) const
    {
        QStringList columns, marks;
        QVariantList params;
        for (const auto &[c, v] : m_values) {
            columns << quotedIdentifier(c);
            marks << QStringLiteral("?");
            params << v;
        }
        return ExecuteSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          params);
    }

private:
    QList<QPair<QString, QVariant>> m_values;
};

enum class RowOutcome { Imported, Missing, Skipped, Refused, Failed };

// A number field's cell. A numeric cell is a number already; a text cell is
// read as a typed figure, so "9,999" or "1e5" is never stored as another
// figure than the one it shows. Empty when it stands (*number set, 0 for an
// empty cell), else the words that refuse it.
QString readNumberCell(const XlsxReader &sheet, int row, int column, const QString &value, const QString &caption,
                       double *number)
{
    *number = 0;
    if (value.isEmpty())
        return {};
    if (sheet.isNumber(row, column)) {
        if (isTextPastRange(value))
            return figureRangeWords(caption);
        *number = IsNumber(value) ? value.toDouble() : 0.0;
        return {};
    }
    const FigureText f = ReadFigureText(value);
    switch (f.kind) {
    case FigureText::NotFigure:
        return FigureTextMessage(caption);
    case FigureText::OutOfRange:
        return figureRangeWords(caption);
    case FigureText::Figure:
        break;
    }
    *number = f.value;
    return {};
}

// One sheet row as a record of the target. A number field's cell that is no
// figure, or one past what a typed figure holds, gives Refused with the
// words in *refusal.
RowOutcome importRow(const ImportTarget &target, const XlsxReader &sheet, int row, const QList<ImportField> &fields,
                     const ImportOptions &options, MasterCodeSequence &codes, bool *overwrote, QString *refusal)
{
    *overwrote = false;
    RecordValues record;
    QString code, name;
    for (const ImportField &f : fields) {
        const bool paired = !f.indata.isEmpty();
        const int column = paired ? f.indatanum.toInt() : 0;
        const QString value = paired ? sheet.cell(row, column).trimmed() : QString();
        if (f.required && value.isEmpty())
            return RowOutcome::Missing;
        double number = 0;
        if (isNumericField(f)) {
            *refusal = readNumberCell(sheet, row, column, value, f.colname, &number);
            if (!refusal->isEmpty())
                return RowOutcome::Refused;
        }
        if (f.fieldname.compare(target.codeField, Qt::CaseInsensitive) == 0)
            code = value;
        if (f.fieldname.compare(target.nameField, Qt::CaseInsensitive) == 0)
            name = value;
        if (paired)
            record.set(f.fieldname, isNumericField(f) ? QVariant(number) : QVariant(value));
    }

    if (options.autoCodes) {
        QString newCode;
        if (!codes.next(newCode))
            return RowOutcome::Failed;
        record.set(target.codeField, newCode);
    } else {
        SqlQuery existing;
        if (!existing.open(QStringLiteral("select Autoid from %1 where %2=?").arg(target.table, target.codeField), {code}))
            return RowOutcome::Failed;
        if (!existing.isEmpty()) {
            if (!options.overwrite)
                return RowOutcome::Skipped;
            if (!ExecuteSQL(QStringLiteral("delete from %1 where Autoid=?").arg(target.table),
                            {existing.value(QStringLiteral("Autoid"))}))
                return RowOutcome::Failed;
            *overwrote = true;
        }
    }

    // Imported records stand uncategorised, as new records of the target do.
    record.set(QStringLiteral("snum"), QStringLiteral("00"));
    record.set(QStringLiteral("sortname"), QStringLiteral("未分类"));
    if (target.modname == QLatin1String("kh"))
        record.set(QStringLiteral("dj"), QStringLiteral("零售客户"));
    record.set(QStringLiteral("py"), GetPinyin(name.trimmed(), 2, 255));
    record.set(QStringLiteral("lrdate"), CurrentDate().toString(QStringLiteral("yyyy-MM-dd")));
    return record.insertInto(target.table) ? RowOutcome::Imported : RowOutcome::Failed;
}

// A cell of the sheet that refuses it: the words and the sheet row.
struct SheetRefusal
{
    QString words;
    int row = 0;
};

const QString importLabel = QStringLiteral("正在导入数据，请稍后...");

// The rows straight through, for a caller without a progress window (the
// wait window is shown before the work begins).
ImportRowsEnd runRowsHere(const QString &, int rows, const std::function<bool(int)> &step)
{
    for (int i = 0; i < rows && step(i); ++i) {
    }
    return ImportRowsEnd::Done;
}

enum class RowsWritten { Written, Refused, Failed, Cancelled };

// Stores the pairing and writes the records: one file whole or not at all.
// A number field's cell that is no figure, or one past the range, refuses
// the whole file (*refused says where); rows given up leave nothing either.
RowsWritten importRows(const ImportTarget &target, const XlsxReader &sheet, const QList<ImportField> &pairing,
                       const ImportOptions &options, ImportCounts *counts, std::optional<SheetRefusal> *refused)
{
    Transaction tx;
    for (const ImportField &f : pairing) {
        if (!ExecuteSQL(QStringLiteral("update Oth_indata set indata=?,indatanum=? where Autoid=?"),
                        {f.indata, f.indatanum, f.autoid}))
            return RowsWritten::Failed;
    }
    // The rows are written from the pairing as stored.
    const QList<ImportField> stored = LoadImportFields(target, options.autoCodes);
    if (!tx.ok())
        return RowsWritten::Failed;
    // Made inside the transaction: no other connection adds a code meanwhile.
    MasterCodeSequence codes(target.table, target.codeField, target.prefix);
    bool failed = false;
    const auto step = [&](int i) {
        const int row = options.startRow + 1 + i;
        bool overwrote = false;
        QString words;
        switch (importRow(target, sheet, row, stored, options, codes, &overwrote, &words)) {
        case RowOutcome::Imported:
            ++counts->imported;
            counts->overwritten += overwrote ? 1 : 0;
            return true;
        case RowOutcome::Missing:
            ++counts->missing;
            return true;
        case RowOutcome::Skipped:
            ++counts->skipped;
            return true;
        case RowOutcome::Refused:
            *refused = SheetRefusal{words, row};
            return false;
        case RowOutcome::Failed:
            break;
        }
        failed = true;
        return false;
    };
    const int rows = qMax(0, sheet.lastRow() - options.startRow);
    const ImportRowsEnd end =
        options.runRows ? options.runRows(importLabel, rows, step) : runRowsHere(importLabel, rows, step);
    if (end == ImportRowsEnd::Cancelled)
        return RowsWritten::Cancelled; // rolled back as the guard goes
    if (*refused)
        return RowsWritten::Refused;
    if (failed || end != ImportRowsEnd::Done || !tx.commit())
        return RowsWritten::Failed;
    return RowsWritten::Written;
}

} // namespace

const ImportTarget *FindImportTarget(const QString &modname)
{
    for (const ImportTarget &t : importTargets())
        if (t.modname == modname)
            return &t;
    return nullptr;
}

bool ClearImportWork()
{
    Transaction tx;
    ExecuteSQL(QStringLiteral("delete from Oth_Tempindata"));
    ExecuteSQL(QStringLiteral("update Oth_indata set indata='',indatanum='',Datas=''"));
    return tx.commit();
}

bool ClearSheetTitles() { return ExecuteSQL(QStringLiteral("delete from Oth_Tempindata")); }

QList<ImportField> LoadImportFields(const ImportTarget &target, bool autoCodes)
{
    QList<ImportField> out;
    SqlQuery q;
    const QString sql = autoCodes
                            ? QStringLiteral("select * from Oth_indata where Modname=? and Isnum=0 order by Autoid")
                            : QStringLiteral("select * from Oth_indata where Modname=? order by Autoid");
    if (!OpenSQL(q, sql, {target.modname}))
        return out;
    for (bool more = q.first(); more; more = q.next()) {
        ImportField f;
        f.autoid = q.value(QStringLiteral("Autoid")).toLongLong();
        f.fieldname = q.text(QStringLiteral("fieldname")).trimmed();
        f.colname = q.text(QStringLiteral("colname"));
        f.coltype = q.text(QStringLiteral("coltype"));
        f.rem = isNumericField(f) ? ImportNumberNote : q.text(QStringLiteral("rem"));
        f.required = q.flag(QStringLiteral("isMastIn"));
        f.isCode = q.flag(QStringLiteral("Isnum"));
        f.indata = q.text(QStringLiteral("indata"));
        f.indatanum = q.text(QStringLiteral("indatanum"));
        if (TableHasColumn(target.table, f.fieldname))
            out.append(f);
    }
    return out;
}

bool ReadSheetTitles(const XlsxReader &sheet, int startRow, int startColumn, QList<SheetTitle> *titles)
{
    titles->clear();
    if (sheet.rowCount() == 1 || sheet.columnCount() == 1) {
        ShowInfo(QStringLiteral("该excel文件工作表:") + sheet.sheetName() + QStringLiteral("中没有数据！请检查文件"));
        return false;
    }
    QList<SheetTitle> read;
    {
        Transaction tx;
        ExecuteSQL(QStringLiteral("Delete from Oth_Tempindata"));
        for (int column = startColumn; column <= sheet.lastColumn(); ++column) {
            const SheetTitle title{column, sheet.text(startRow, column).trimmed()};
            read.append(title);
            ExecuteSQL(QStringLiteral("Insert into Oth_Tempindata (itemsnum,itemsname) values (?,?)"),
                       {QString::number(title.column), title.text});
        }
        if (!tx.commit()) {
            ShowMsg(3, 1, failureText);
            return false;
        }
    }
    *titles = read;
    ShowMsg(2, 1, QStringLiteral("读取Excel标题字段完成！"), QStringLiteral("请在表格中匹配Excel标题字段与被引入字段数据！"));
    return true;
}

ImportResult ImportSheetRows(const ImportTarget &target, const XlsxReader &sheet, const QList<ImportField> &fields,
                             const ImportOptions &options, ImportCounts *countsOut)
{
    if (countsOut)
        *countsOut = {};
    auto failed = [] {
        ShowMsg(3, 1, failureText);
        return ImportResult::Failed;
    };

    SqlQuery titles;
    if (!titles.open(QStringLiteral("select * from Oth_Tempindata")))
        return failed();
    if (titles.isEmpty()) {
        ShowInfo(QStringLiteral("所选Excel工作表中无数据或未读取标题字段！"));
        return ImportResult::Refused;
    }

    // The pairing: every required field paired, each paired title with its column.
    QList<ImportField> pairing = fields;
    for (ImportField &f : pairing) {
        if (f.required && f.indata.isEmpty()) {
            ShowInfo(f.colname + QStringLiteral("字段为必填项，必须设置相应的引入项！请重新配置！"));
            return ImportResult::Refused;
        }
        if (f.indata.isEmpty())
            continue;
        SqlQuery column;
        if (!column.open(QStringLiteral("select itemsnum from Oth_Tempindata where itemsname=?"), {f.indata}))
            return failed();
        if (!column.isEmpty())
            f.indatanum = column.text(QStringLiteral("itemsnum"));
    }

    // Cells are addressed by their absolute row and column, so the sheet's
    // rows and columns are counted from A1 to the end of the used range.
    const int lastRow = sheet.lastRow(), lastColumn = sheet.lastColumn();
    if (options.startRow > lastRow) {
        ShowInfo(QStringLiteral("起始行大于工作表中包含的行数！无法导入！"));
        return ImportResult::Refused;
    }
    if (options.startColumn > lastColumn) {
        ShowInfo(QStringLiteral("起始列大于工作表中包含的列数！无法导入！"));
        return ImportResult::Refused;
    }
    if (!options.runRows)
        ShowWait(importLabel, 1);

    ImportCounts counts;
    std::optional<SheetRefusal> refused;
    switch (importRows(target, sheet, pairing, options, &counts, &refused)) {
    case RowsWritten::Written:
        break;
    case RowsWritten::Cancelled:
        return ImportResult::Cancelled;
    case RowsWritten::Refused:
        // Rolled back: the file is refused whole, at the row that holds it.
        ShowMsg(2, 1, refused->words, QStringLiteral("工作表第") + QString::number(refused->row) + QStringLiteral("行"));
        return ImportResult::Refused;
    case RowsWritten::Failed:
        return failed();
    }
    if (countsOut)
        *countsOut = counts;

    const QString report = QStringLiteral("Excel导入完成！共导入数据") + QString::number(counts.imported)
                           + QStringLiteral("条！有") + QString::number(counts.missing)
                           + QStringLiteral("条数据缺少必填项数据未导入!")
                           + (options.overwrite ? QStringLiteral("覆盖重复数据") + QString::number(counts.overwritten)
                                                : QStringLiteral("跳过重复数据") + QString::number(counts.skipped))
                           + QStringLiteral("条!");
    ShowInfo(report);
    ShowInfo(target.afterNote);
    return ImportResult::Imported;
}
