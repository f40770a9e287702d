#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The account set's options: the single SysSetup row (Autoid 1), held open in
// the data module's ADOsys and read live by field name everywhere.

// Every field the settings window writes. The member initialisers are the
// values restore defaults writes.
struct SettingsValues
{
    // company data, saved trimmed
    QString Groupname, fman, tel, add, lxman, khyh, yhzh, dwsh;

    int OutPriceSet = 0; // list index, stored as text
    int InPriceSet = 0;
    bool fkc = false;
    bool IsFstockover = false;
    bool MustSelyg = false;
    bool Mustzh = false;
    bool SaveFalsh = false;
    bool updowncall = true;
    QString cknum;   // default warehouse code
    QString banknum; // default settlement account code
    int Qutdian = 2;
    int Pricedian = 2;
    int Sumdian = 2;
    double Taxrate = 13;
    bool TaxPrice = false;
    bool outpricets = true;
    bool zerohint = true;
    bool khce = true;
    bool Colum5 = true;
    bool zsman = false;
    bool Autonum = true;
    bool czyonly = true;
    bool UserNoCkz = false;
    bool Autolxman = true;
    bool Outsysts = true;
    bool OutBackts = true;
    QString RepCap;
    int BillList = 40;
};

// Opens fdm()->ADOsys on the settings row; false (with the open-failure
// report) when it cannot be read or there is no data module.
bool OpenSettingsRow();

// Live readers of the settings row, by field name without regard to case;
// ADOsys is reopened when it is closed. A missing row or field reads as
// empty, 0, false or an invalid date.
QVariant SettingValue(const QString &field);
QString SettingText(const QString &field);
bool SettingFlag(const QString &field);
int SettingInt(const QString &field);
double SettingNumber(const QString &field);
QDate SettingDate(const QString &field);

// The row as the settings window edits it.
SettingsValues CurrentSettings();

// Copies Qutdian, Pricedian and Sumdian into the login context.
void LoadDecimalPlaces();

// The words refusing a default tax rate: a rate a bill line's tax cell
// refuses ("税率不能小于0%") is no default for new lines. Empty when it stands.
QString TaxRateRefusal(double rate);

// Writes the whole row and its log row in one transaction, re-reads ADOsys
// and refreshes the decimal places. False when anything failed; then
// nothing is written.
bool SaveSettings(const SettingsValues &values);
// Writes the defaults, keeping the company data and the two default codes
// of the argument. Same transaction and result as SaveSettings.
bool RestoreDefaultSettings(const SettingsValues &companyAndCodes);

// A warehouse or account typed by code or name. code and name are empty
// when nothing matches; nullopt when the lookup itself failed.
struct CodeAndName
{
    QString code;
    QString name;
};
std::optional<CodeAndName> resolveWarehouse(const QString &text);
// The same over any master table: table and columns are the caller's
// constants, the text is bound; the first record by Autoid wins.
std::optional<CodeAndName> resolveCodeOrName(const QString &table, const QString &codeColumn,
                                             const QString &nameColumn, const QString &text);
std::optional<CodeAndName> resolveAccount(const QString &text);

// The name of the warehouse or account with this code; empty when none.
QString warehouseNameOf(const QString &code);
QString accountNameOf(const QString &code);
