/*
 * Reads and writes the single SysSetup row that the data module keeps open in ADOsys, and looks up
 * warehouses and settlement accounts by code or name. The readers all go through settingsRow,
 * which reopens ADOsys only when it is inactive. When there is no data module or the row cannot be
 * opened, each typed reader falls back to its empty value. Both saving and restoring defaults go
 * through writeRow. writeRow binds every field in the order of updateSql's placeholders, runs the
 * update, the log row and the re-read in one transaction, and then copies the decimal places into
 * the login context.
 */
#include "shell/settings.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/rights.h"

namespace {

const QString settingsRowSql = QStringLiteral("select * from SysSetup where Autoid=1");

// "add" is an SQL keyword, hence quoted.
const QString updateSql = QStringLiteral(
    "update SysSetup set Groupname=?, fman=?, tel=?, \"add\"=?, lxman=?, khyh=?, yhzh=?, dwsh=?, "
    "OutPriceSet=?, InPriceSet=?, fkc=?, IsFstockover=?, MustSelyg=?, Mustzh=?, SaveFalsh=?, updowncall=?, "
    "cknum=?, banknum=?, Qutdian=?, Pricedian=?, Sumdian=?, Taxrate=?, TaxPrice=?, outpricets=?, zerohint=?, "
    "khce=?, Colum5=?, zsman=?, Autonum=?, czyonly=?, UserNoCkz=?, Autolxman=?, Outsysts=?, OutBackts=?, "
    "RepCap=?, BillList=? where Autoid=1");

// Null when there is no data module or the row cannot be opened. An active ADOsys is reused as it
// stands, so values written elsewhere show only after ADOsys is reopened.
const SqlQuery *settingsRow()
{
    Tfdm *dm = fdm();
    if (!dm)
        return nullptr;
    if (!dm->ADOsys.isActive() && !OpenSettingsRow())
        return nullptr;
    return &dm->ADOsys;
}

// Flags are stored as 1 or 0 integers rather than as booleans.
int yesNo(bool b) { return b ? 1 : 0; }

bool writeRow(const SettingsValues &v, const QString &logDetail)
{
    Tfdm *dm = fdm();
    if (!dm)
        return false;
    // The list must match updateSql's placeholders one for one and in the same order. A new column
    // has to be added at the same position in both, or every later value lands in the wrong
    // column.
    const QVariantList params = {
        v.Groupname.trimmed(), v.fman.trimmed(), v.tel.trimmed(), v.add.trimmed(),
        v.lxman.trimmed(), v.khyh.trimmed(), v.yhzh.trimmed(), v.dwsh.trimmed(),
        QString::number(v.OutPriceSet), QString::number(v.InPriceSet),
        yesNo(v.fkc), yesNo(v.IsFstockover), yesNo(v.MustSelyg), yesNo(v.Mustzh), yesNo(v.SaveFalsh),
        yesNo(v.updowncall), v.cknum, v.banknum, v.Qutdian, v.Pricedian, v.Sumdian, v.Taxrate,
        yesNo(v.TaxPrice), yesNo(v.outpricets), yesNo(v.zerohint), yesNo(v.khce), yesNo(v.Colum5),
        yesNo(v.zsman), yesNo(v.Autonum), yesNo(v.czyonly), yesNo(v.UserNoCkz), yesNo(v.Autolxman),
        yesNo(v.Outsysts), yesNo(v.OutBackts), v.RepCap.trimmed(), v.BillList};

    bool ok;
    {
        Transaction tx;
        // The re-read runs inside the transaction: a row that has gone
        // missing fails the write instead of updating nothing.
        ok = ExecuteSQL(updateSql, params)
             && WriteLog(QStringLiteral("帐套设置"), QStringLiteral("修改"), logDetail)
             && dm->ADOsys.open(settingsRowSql) && !dm->ADOsys.isEmpty();
        // Commit is tried only when every step succeeded. Otherwise tx leaves the scope
        // uncommitted.
        ok = ok && tx.commit();
    }
    if (!ok) {
        // ADOsys may hold the rolled-back values: show the stored row again.
        dm->ADOsys.open(settingsRowSql);
        return false;
    }
    // The decimal places are read from the freshly re-read ADOsys, so the login context follows
    // the stored values.
    LoadDecimalPlaces();
    return true;
}

// Blank text gives an empty CodeAndName, not nullopt, so a cleared box counts as "nothing chosen"
// rather than a failure. Both placeholders get the trimmed text, so " 01 " matches a record whose
// code is "01" or whose name is "01".
std::optional<CodeAndName> lookUp(const QString &sql, const QString &text, const QString &codeField,
                                  const QString &nameField)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return CodeAndName{};
    SqlQuery q;
    if (!OpenSQL(q, sql, {t, t}))
        return std::nullopt;
    if (q.isEmpty())
        return CodeAndName{};
    return CodeAndName{q.text(codeField), q.text(nameField)};
}

// An empty code, a failed query and no match all give an empty name. Unlike lookUp, the caller
// cannot tell these apart.
QString nameOf(const QString &sql, const QString &code, const QString &nameField)
{
    if (code.isEmpty())
        return QString();
    SqlQuery q;
    if (!OpenSQL(q, sql, {code}) || q.isEmpty())
        return QString();
    return q.text(nameField);
}

} // namespace

bool OpenSettingsRow()
{
    Tfdm *dm = fdm();
    // Without a data module, OpenSQL is never called.
    return dm && OpenSQL(dm->ADOsys, settingsRowSql);
}

QVariant SettingValue(const QString &field)
{
    const SqlQuery *row = settingsRow();
    return row ? row->value(field) : QVariant();
}

QString SettingText(const QString &field)
{
    const QVariant v = SettingValue(field);
    return v.isNull() ? QString() : v.toString();
}

bool SettingFlag(const QString &field)
{
    const SqlQuery *row = settingsRow();
    return row && row->flag(field);
}

int SettingInt(const QString &field)
{
    const SqlQuery *row = settingsRow();
    return row ? row->integer(field) : 0;
}

double SettingNumber(const QString &field)
{
    const SqlQuery *row = settingsRow();
    return row ? row->number(field) : 0.0;
}

QDate SettingDate(const QString &field)
{
    // Stored as yyyy-mm-dd; a stamp with a time still gives its day.
    return QDate::fromString(SettingText(field).trimmed().left(10), Qt::ISODate);
}

// Each field is read on its own through the live readers. OutPriceSet is stored as text, so text
// that is not numeric parses to 0.
SettingsValues CurrentSettings()
{
    SettingsValues v;
    v.Groupname = SettingText(QStringLiteral("Groupname"));
    v.fman = SettingText(QStringLiteral("fman"));
    v.tel = SettingText(QStringLiteral("tel"));
    v.add = SettingText(QStringLiteral("add"));
    v.lxman = SettingText(QStringLiteral("lxman"));
    v.khyh = SettingText(QStringLiteral("khyh"));
    v.yhzh = SettingText(QStringLiteral("yhzh"));
    v.dwsh = SettingText(QStringLiteral("dwsh"));
    v.OutPriceSet = SettingText(QStringLiteral("OutPriceSet")).trimmed().toInt();
    v.InPriceSet = SettingText(QStringLiteral("InPriceSet")).trimmed().toInt();
    v.fkc = SettingFlag(QStringLiteral("fkc"));
    v.IsFstockover = SettingFlag(QStringLiteral("IsFstockover"));
    v.MustSelyg = SettingFlag(QStringLiteral("MustSelyg"));
    v.Mustzh = SettingFlag(QStringLiteral("Mustzh"));
    v.SaveFalsh = SettingFlag(QStringLiteral("SaveFalsh"));
    v.updowncall = SettingFlag(QStringLiteral("updowncall"));
    v.cknum = SettingText(QStringLiteral("cknum"));
    v.banknum = SettingText(QStringLiteral("banknum"));
    v.Qutdian = SettingInt(QStringLiteral("Qutdian"));
    v.Pricedian = SettingInt(QStringLiteral("Pricedian"));
    v.Sumdian = SettingInt(QStringLiteral("Sumdian"));
    v.Taxrate = SettingNumber(QStringLiteral("Taxrate"));
    v.TaxPrice = SettingFlag(QStringLiteral("TaxPrice"));
    v.outpricets = SettingFlag(QStringLiteral("outpricets"));
    v.zerohint = SettingFlag(QStringLiteral("zerohint"));
    v.khce = SettingFlag(QStringLiteral("khce"));
    v.Colum5 = SettingFlag(QStringLiteral("Colum5"));
    v.zsman = SettingFlag(QStringLiteral("zsman"));
    v.Autonum = SettingFlag(QStringLiteral("Autonum"));
    v.czyonly = SettingFlag(QStringLiteral("czyonly"));
    v.UserNoCkz = SettingFlag(QStringLiteral("UserNoCkz"));
    v.Autolxman = SettingFlag(QStringLiteral("Autolxman"));
    v.Outsysts = SettingFlag(QStringLiteral("Outsysts"));
    v.OutBackts = SettingFlag(QStringLiteral("OutBackts"));
    v.RepCap = SettingText(QStringLiteral("RepCap"));
    v.BillList = SettingInt(QStringLiteral("BillList"));
    return v;
}

void LoadDecimalPlaces()
{
    LoginContext &ctx = loginContext();
    ctx.QtyDecimals = SettingInt(QStringLiteral("Qutdian"));
    ctx.PriceDecimals = SettingInt(QStringLiteral("Pricedian"));
    ctx.AmountDecimals = SettingInt(QStringLiteral("Sumdian"));
}

bool SaveSettings(const SettingsValues &values)
{
    return writeRow(values, QStringLiteral("修改账套基本设置"));
}

// Starts from the member initialisers and copies only the company data and the two default codes.
// For example, Taxrate becomes 13 and BillList 40 whatever was stored.
bool RestoreDefaultSettings(const SettingsValues &companyAndCodes)
{
    SettingsValues v;
    v.Groupname = companyAndCodes.Groupname;
    v.fman = companyAndCodes.fman;
    v.tel = companyAndCodes.tel;
    v.add = companyAndCodes.add;
    v.lxman = companyAndCodes.lxman;
    v.khyh = companyAndCodes.khyh;
    v.yhzh = companyAndCodes.yhzh;
    v.dwsh = companyAndCodes.dwsh;
    v.cknum = companyAndCodes.cknum;
    v.banknum = companyAndCodes.banknum;
    return writeRow(v, QStringLiteral("恢复帐套默认参数"));
}

std::optional<CodeAndName> resolveCodeOrName(const QString &table, const QString &codeColumn,
                                             const QString &nameColumn, const QString &text)
{
    // %1, %2 and %3 are pasted into the SQL text, while the text itself is bound twice. For
    // resolveWarehouse this gives "select cknum, ckname from T_Storage where cknum=? or ckname=?
    // order by Autoid".
    return lookUp(QStringLiteral("select %2, %3 from %1 where %2=? or %3=? order by Autoid")
                      .arg(table, codeColumn, nameColumn),
                  text, codeColumn, nameColumn);
}

std::optional<CodeAndName> resolveWarehouse(const QString &text)
{
    return resolveCodeOrName(QStringLiteral("T_Storage"), QStringLiteral("cknum"), QStringLiteral("ckname"), text);
}

std::optional<CodeAndName> resolveAccount(const QString &text)
{
    return resolveCodeOrName(QStringLiteral("T_bankkey"), QStringLiteral("num"), QStringLiteral("Bankkey"), text);
}

QString warehouseNameOf(const QString &code)
{
    return nameOf(QStringLiteral("select ckname from T_Storage where cknum=? order by Autoid"), code,
                  QStringLiteral("ckname"));
}

QString accountNameOf(const QString &code)
{
    return nameOf(QStringLiteral("select Bankkey from T_bankkey where num=? order by Autoid"), code,
                  QStringLiteral("Bankkey"));
}

// Only a negative rate is refused. For example, -1 gives the message, while 0 gives an empty
// string and stands.
QString TaxRateRefusal(double rate) { return rate < 0 ? QStringLiteral("税率不能小于0%") : QString(); }
