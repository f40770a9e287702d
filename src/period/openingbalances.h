#pragma once
#include <QString>
#include <QVariantList>

// Opening receivables and advances of customers (T_kh), opening payables
// and prepayments of suppliers (T_gys) and opening balances of settlement
// accounts (T_bankkey): one set of rules, driven by a table of what the
// three families do differently.

enum class OpeningBalanceKind { Receivable, Payable, Account };

struct OpeningBalanceInfo
{
    OpeningBalanceKind kind = OpeningBalanceKind::Receivable;
    QString caption;          // list caption: rights module, layout and help topic
    QString heading;          // Label1 and the print title
    QString listObjectName;   // "Qc_khyskfrm"
    QString table;            // "T_kh"
    QString codeField;        // "khnum"
    QString nameField;        // "khname"
    QString debitField;       // "Qcys"; the account's "orgbalance"
    QString creditField;      // "Qcyus"; empty for accounts
    QString categoryTable;    // empty: no tree and no quick find
    QString rootName;         // "全部客户"
    QString noun;             // "客户": status texts
    bool refreshShown = false;
    bool logsPrintAndExport = false;
    // The dialog.
    QString dialogObjectName; // "Qc_khyskeditfrm"
    QString dialogCaption;    // "期初应收修改"
    QString group;            // "期初应收"
    QString codeLabel, nameLabel, debitLabel, creditLabel;
    QString debitEditName, creditEditName; // object names of the two amount edits
    int decimals = 2;
    QString debitNegative;       // "期初应收款不能小零"
    QString creditNegativeLeave; // on leaving the edit
    QString creditNegativeSave;  // on saving
    QString closeText;           // "取消(&X)"
    QString logModule;           // "期初应收修改"
    QString logSuffix;           // "期初应收数据"
    QString failure;             // shown when the save fails
};

const OpeningBalanceInfo &openingBalanceInfo(OpeningBalanceKind kind);

struct OpeningBalanceQuery
{
    QString sql;
    QVariantList params;
};
// The list's rows: every record, those of a category and its sub-categories
// (code other than "00"), narrowed to records whose code, pinyin initials
// and name joined contain the search text. Ordered by code.
OpeningBalanceQuery openingBalanceRows(OpeningBalanceKind kind, const QString &category = {},
                                       const QString &searchText = {});

// An amount typed into the dialog: "" counts 0; a negative or a text that
// is no number (pasted) is refused, and so is a figure past what a typed
// figure holds (pastRange: refused with the range words).
struct OpeningAmount
{
    bool ok = false;
    double value = 0;
    bool pastRange = false;
    bool notFigure = false; // a text that is no figure ("1e3", "9,999", "abc")
};
OpeningAmount checkOpeningAmount(const QString &text);

// The range words of the kind's debit or credit amount: its caption +
// "超出范围！" ("期初应收超出范围！").
QString openingRangeWords(OpeningBalanceKind kind, bool credit);

// The balance shown beside the two amounts, an empty or unreadable text
// counting as 0.
double openingBalanceOf(const QString &debitText, const QString &creditText);

enum class OpeningSaveResult { Saved, NegativeDebit, NegativeCredit, DebitPastRange, CreditPastRange, Failed };

// Checks both texts (the refusal is shown with the kind's texts: the
// credit with its saving text; a figure past the range with the range
// words), then writes the record `autoid` with its
// balance (debit − credit for parties) and one log row in one transaction.
// A failure shows the kind's failure text and writes nothing.
OpeningSaveResult SaveOpeningBalance(OpeningBalanceKind kind, qint64 autoid, const QString &name,
                                     const QString &debitText, const QString &creditText = {});
