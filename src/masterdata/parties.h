#pragma once
#include "masterdata/masterrecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Customers (T_kh) and suppliers (T_gys): one set of checks, saves,
// deletes and queries, driven by a table of what differs between the two
// kinds. Each rule shows its own refusal, question or failure message and
// tells the window what to do next.

enum class PartyKind { Customer, Supplier };

// One search mode of the selector: its title and the fields joined into
// the text that is searched.
struct PartySearchMode
{
    QString title;
    QStringList fields;
};

struct PartyKindInfo
{
    PartyKind kind = PartyKind::Customer;
    QString table;         // "T_kh"
    QString codeField;     // "khnum"
    QString nameField;     // "khname"
    QString categoryTable; // "T_khsort"
    QString prefix;        // automatic codes: "KH"
    QString module;        // list caption, log module, layout key, rights module
    QString noun;          // "客户": status, question and log texts
    QString dialogCaption; // "客户"
    QString selectorCaption;
    QString selectorAddButton;
    QString rootName;      // the node whose quick find covers every record
    QString listObjectName;   // "Fz_kh"
    QString dialogObjectName; // "Fz_kh_add", also the category selector's caller
    QString printTitle;
    QString importTarget;  // ImportFromExcel target
    // Opening and current amounts: receivable/advance, payable/prepayment.
    QString openingDebit, openingCredit; // "Qcys", "Qcyus"
    QString openingDebitCaption, openingCreditCaption; // "期初应收：", "期初预收："
    QString currentDebit, currentCredit; // "YsSum", "YusSum"
    bool hasGradeAndArea = false;
    // The required-field tests and the edit's comparison with the code it
    // began with take the text as typed (suppliers) or trimmed (customers).
    bool trimmedChecks = true;
    // After the start of use the current-balance columns are always shown
    // (customers) or keep the visibility of the loaded layout (suppliers).
    bool showCurrentColumnsWhenStarted = true;
    bool focusCodeOnAdd = true;     // without an automatic code
    bool focusTreeBeforeAddCategory = true;
    QString wholeListTail;          // after the count of the whole list
    // Messages.
    QString emptyCode, emptyName, codeTaken, autoCodeTaken, duplicateName, inUse, balanceNotZero, emptyList,
        negativeDebit, negativeCredit, categoryInUse;
    QList<PartySearchMode> searchModes;
};

const PartyKindInfo &partyKindInfo(PartyKind kind);

inline const QStringList CustomerGrades = {QStringLiteral("零售客户"), QStringLiteral("批发客户"),
                                           QStringLiteral("会员客户"), QStringLiteral("一级客户"),
                                           QStringLiteral("二级客户"), QStringLiteral("三级客户")};

// NewMasterCode over the kind's table: the code after the newest record
// with the prefix; empty when none can be made.
QString nextPartyCode(PartyKind kind);

// What names the record by its code: the goods and money ledgers first,
// then every bill table with the code column (orders write no ledger row).
// A delete or a code change would leave them naming a missing record.
// nullopt when the tables cannot be listed.
std::optional<QList<UsageCheck>> partyUsageChecks(PartyKind kind, const QString &code);

// The dialog's code edit stays disabled: an automatic code (the prefix in
// any case at the start), a code in use, or, after the start of use, a
// balance that is not 0. A check that cannot be read counts as locked.
bool PartyCodeLocked(PartyKind kind, const QString &code, double balance);

// The category typed into the dialog, by code or name (trimmed); nullopt
// when none matches.
struct PartyCategory
{
    QString code;
    QString name;
};
std::optional<PartyCategory> findPartyCategory(PartyKind kind, const QString &text);
// The name of a category code; empty when there is none.
QString partyCategoryName(PartyKind kind, const QString &code);

struct PartyInput
{
    QString code; // as typed
    QString name; // as typed
    QString fr;
    QString grade; // customers
    QString area;  // customers
    QString categoryCode; // empty: no category
    QString categoryName; // the category edit's text
    QString lxman, tel, fax, phone, address, post, email, http, bank, account, taxNumber, remark;
    double creditLimit = 0;
    double openingDebit = 0;  // written only before the start of use
    double openingCredit = 0;
    bool stop = false;
};

enum class PartyField { None, Code, Name, OpeningDebit, OpeningCredit };

// saved, the edit to focus after a refusal, the row written, and
// autoCodeTaken: the dialog unticks 自动编码 and asks for a typed code.
using SavePartyResult = SaveResult<PartyField>;

// Adds a record with its log row, all or nothing. autoCode: the code was
// proposed by NewMasterCode. A name that is taken already is saved only
// when the user says so.
SavePartyResult AddParty(PartyKind kind, const PartyInput &input, bool autoCode);
// Writes the row `autoid`. The code is checked only when it differs from
// originalCode (the code the dialog began with); a code in use keeps its
// code. The name is not checked.
SavePartyResult UpdateParty(PartyKind kind, qint64 autoid, const PartyInput &input, const QString &originalCode);

using DeletePartyResult = MasterDeleteResult;

// The delete of the list: ledger and bill rows, then the balance after the
// start of use, the question, then the row and its log row in one
// transaction that repeats the checks.
DeletePartyResult DeleteParty(PartyKind kind, qint64 autoid, const QString &code, const QString &name);

// The rows of a list or selector.
struct PartyQuery
{
    QString sql;
    QVariantList params;
};
// categoryCode: rows whose category begins with it (none when empty);
// activeOnly: without disabled records (selectors); searchFields joined
// contain text (nothing when text is empty). Ordered by code.
PartyQuery partyRowsQuery(PartyKind kind, const QString &categoryCode, bool activeOnly,
                          const QStringList &searchFields = {}, const QString &text = {});
