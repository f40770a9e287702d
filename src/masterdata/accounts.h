#pragma once
#include "masterdata/masterrecords.h"

#include <QString>

#include <optional>

// Settlement accounts (T_bankkey): the cash box and the bank accounts. The
// checks, save and delete behind the account list, its dialog and selector.
// Each shows its own refusal or failure message and tells the window what
// to do next.

inline const QString AccountDialogModule = QStringLiteral("结算账户资料"); // log rows of the dialog
inline const QString AccountListModule = QStringLiteral("账户资料");       // log rows of the list's delete
inline const QString CashAccountCode = QStringLiteral("0001");
inline const QString CashAccountName = QStringLiteral("现金");
inline const QString AccountBalanceCaption = QStringLiteral("期初余额 ："); // the dialog's opening balance

// Adds the built-in cash account when no row has its code. False when the
// check or the insert failed.
bool EnsureCashAccount();

// The account code names a row of the money ledger or of a bill (any table
// with an account-code column besides the settings). A check that cannot be
// read counts as used.
bool AccountInUse(const QString &code);

// The code of the account can no longer change: the cash account, an
// account in use, or after the start of use an account whose balance is
// not 0.
bool AccountCodeLocked(const QString &code, double balance);

// The code is taken by another account than `exceptAutoid` (0: any).
// A check that cannot be read counts as taken.
bool AccountCodeTaken(const QString &code, qint64 exceptAutoid = 0);

// The refusal of an opening balance as typed, nullopt when it stands: a
// figure past what a typed figure holds ("期初余额超出范围！"), or a text
// that is no number. Empty and half-typed texts read 0.
std::optional<QString> AccountBalanceRefusal(const QString &text);

struct AccountInput
{
    QString code; // as typed
    QString name;
    QString keynum;
    QString balance; // opening balance as typed; empty is 0
    QString rem;
};

enum class AccountField { None, Code, Name, Balance };

using SaveAccountResult = SaveResult<AccountField>;

// Adds an account with its log row, all or nothing. Its balance is the
// opening balance.
SaveAccountResult AddAccount(const AccountInput &input);
// Writes the row `autoid` with its log row. The code is checked for
// duplicates only when it differs from the code the edit began with; a
// locked code keeps its stored value. Before the start of use the opening
// balance is also the balance; after it both stay as stored.
SaveAccountResult UpdateAccount(qint64 autoid, const AccountInput &input, const QString &originalCode);

using DeleteAccountResult = MasterDeleteResult;

// The delete of the list: the cash account, use in the ledger or bills,
// a balance after the start of use, then the question, then the row and
// its log row in one transaction that repeats the checks.
DeleteAccountResult DeleteAccount(qint64 autoid);
