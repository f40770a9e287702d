/*
 * Builds the condition dialogs and result windows of the five fund bill lists: receipts, payments,
 * transfers, other income and expense, and adjustments. Dialogs add labelled rows through
 * panelRow, addAccountPanel and addComboPanel, and each conditions() starts from the base frame's
 * conditions, then adds its own values under FundBillField keys and sets a variant number. Account
 * pickers turn the picked account code into its bankkey text. registerFundBillListWindows
 * registers the descriptions once, and must run before any dialog or window is built, since
 * described() dereferences the lookup.
 */
#include "analysis/windows/fundbilllistwindows.h"

#include "analysis/fundbilllists.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_qtszfrm.h"
#include "shell/dataaccess.h"
#include "tradequeries/salesreports.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Dereferences the lookup, so the caption must already be registered.
const ReportDescription &described(const QString &caption) { return *findReport(caption); }

// Returns the row frame and hands back its label and layout through the reference parameters, so
// the caller adds its own editor and sets the label's buddy.
QFrame *panelRow(QWidget *parent, const char *name, const char *label, QWidget *&labelBuddy, QHBoxLayout *&row)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    auto *text = new QLabel(QString::fromUtf8(label), panel);
    text->setMinimumWidth(78);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(text);
    labelBuddy = text;
    return panel;
}

} // namespace

// ---------------------------------------------------------------- dialogs

TFundListCondfrm::TFundListCondfrm(const ReportDescription &report, QWidget *parent) : TReportCondfrm(report, parent)
{
}

QFrame *TFundListCondfrm::addAccountPanel(const char *panelName, const char *label, QLineEdit *&edit,
                                          const char *editName, QToolButton *&button, const char *buttonName)
{
    QWidget *text = nullptr;
    QHBoxLayout *row = nullptr;
    QFrame *panel = panelRow(GroupBox1, panelName, label, text, row);
    edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(editName));
    button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("..."));
    // The label comes back as a QWidget from panelRow, which always creates a QLabel, so the cast
    // holds.
    static_cast<QLabel *>(text)->setBuddy(edit);
    row->addWidget(edit, 1);
    row->addWidget(button);
    addPanel(panel);
    QLineEdit *target = edit;
    // The lambda captures a copy of the pointer, because the reference parameter edit does not
    // outlive this call.
    connect(button, &QToolButton::clicked, this, [this, target] { pickAccount(target); });
    return panel;
}

QComboBox *TFundListCondfrm::addComboPanel(const char *panelName, const char *label, const char *comboName,
                                           const QStringList &items)
{
    QWidget *text = nullptr;
    QHBoxLayout *row = nullptr;
    QFrame *panel = panelRow(GroupBox1, panelName, label, text, row);
    auto *combo = new QComboBox(panel);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->addItems(items);
    // On an empty item list the index stays -1; the adjustment dialog passes an empty list and
    // fills it later.
    combo->setCurrentIndex(0);
    static_cast<QLabel *>(text)->setBuddy(combo);
    row->addWidget(combo, 1);
    addPanel(panel);
    return combo;
}

void TFundListCondfrm::pickAccount(QLineEdit *edit)
{
    QString code;
    // SelectAccount fills code through its reference parameter; an empty code means nothing was
    // picked and the edit keeps its text.
    SelectAccount(objectName(), code);
    if (code.isEmpty())
        return;
    SqlQuery q(MainConnectionName);
    // Looks up the account's bankkey by its number; a failed read shows its message and leaves the
    // edit, and a missing row also leaves it.
    const ReadResult read = readFirstRow(q, QStringLiteral("select bankkey from T_bankkey where num = ?"), {code});
    if (read == ReadResult::Failed) {
        ShowReadFailure(q);
        return;
    }
    if (read == ReadResult::Found)
        edit->setText(q.valueAt(q.at(), 0).toString().trimmed());
}

TTradeFundCondfrm::TTradeFundCondfrm(const ReportDescription &report, const char *typeLabel, const QStringList &types,
                                     const char *othersText, const char *accountLabel, QWidget *parent)
    : TFundListCondfrm(report, parent)
{
    // Each dialog's types list begins with an empty entry, which is the initial choice and yields
    // an empty Type value.
    Gettype = addComboPanel("PGettype", typeLabel, "Gettype", types);
    auto *panel = new QFrame(GroupBox1);
    panel->setObjectName(QStringLiteral("Pothget"));
    auto *row = new QHBoxLayout(panel);
    // The left margin of 86 is the 78-wide label plus the 8-pixel row margin, so the check box
    // starts in line with the editors of the rows above.
    row->setContentsMargins(86, 2, 8, 2);
    othget = new QCheckBox(QString::fromUtf8(othersText), panel);
    othget->setObjectName(QStringLiteral("othget"));
    row->addWidget(othget);
    addPanel(panel);
    addAccountPanel("Pjszh", accountLabel, jszh, "jszh", btjszh, "btjszh");
}

ReportConditions TTradeFundCondfrm::conditions() const
{
    ReportConditions c = TFundListCondfrm::conditions();
    c.values.insert(FundBillField::Type, Gettype->currentText().trimmed());
    c.values.insert(FundBillField::Account, jszh->text().trimmed());
    // The check box picks the variant rather than a value; the report reads it from c.variant.
    c.variant = othget->isChecked() ? WithOthers : WithoutOthers;
    return c;
}

TFindzj_skmxcontfrm::TFindzj_skmxcontfrm(QWidget *parent)
    : TTradeFundCondfrm(described(FundBillList::Receipts), "收款类型：",
                        {QString(), QStringLiteral("销售收款"), QStringLiteral("预收款"), QStringLiteral("预收退款")},
                        "包含其他收款单", "收款账户：", parent)
{
}

TFindzj_fkmxcontfrm::TFindzj_fkmxcontfrm(QWidget *parent)
    : TTradeFundCondfrm(described(FundBillList::Payments), "付款类型：",
                        {QString(), QStringLiteral("采购付款"), QStringLiteral("预付款"), QStringLiteral("预付退款")},
                        "包含其他付款单", "结算账户：", parent)
{
}

TFindzj_DBcontfrm::TFindzj_DBcontfrm(QWidget *parent) : TFundListCondfrm(described(FundBillList::Transfers), parent)
{
    // Two account rows, each with its own picker writing into its own edit.
    addAccountPanel("PDBout", "调出账户：", DBout, "DBout", btdbout, "btdbout");
    addAccountPanel("PDBin", "调入账户：", DBin, "DBin", btdbin, "btdbin");
}

ReportConditions TFindzj_DBcontfrm::conditions() const
{
    ReportConditions c = TFundListCondfrm::conditions();
    c.values.insert(FundBillField::OutAccount, DBout->text().trimmed());
    c.values.insert(FundBillField::InAccount, DBin->text().trimmed());
    return c;
}

TFindzj_Othiocontfrm::TFindzj_Othiocontfrm(QWidget *parent)
    : TFundListCondfrm(described(FundBillList::OtherIncomeExpense), parent)
{
    setWindowTitle(QStringLiteral("其它收付款查询"));
    // The combo index later doubles as the variant, so the order of incomeExpenseKinds matters.
    Othiotype = addComboPanel("POthiotype", "收支类别：", "Othiotype", incomeExpenseKinds());
    QWidget *text = nullptr;
    QHBoxLayout *row = nullptr;
    QFrame *panel = panelRow(GroupBox1, "Pothioitems", "收支项目：", text, row);
    othioitems = new QLineEdit(panel);
    othioitems->setObjectName(QStringLiteral("othioitems"));
    btothioitems = new QToolButton(panel);
    btothioitems->setObjectName(QStringLiteral("btothioitems"));
    btothioitems->setText(QStringLiteral("..."));
    static_cast<QLabel *>(text)->setBuddy(othioitems);
    row->addWidget(othioitems, 1);
    row->addWidget(btothioitems);
    addPanel(panel);
    connect(Othiotype, &QComboBox::currentIndexChanged, this, &TFindzj_Othiocontfrm::OthiotypeChange);
    connect(btothioitems, &QToolButton::clicked, this, &TFindzj_Othiocontfrm::btothioitemsClick);
}

// Only a move to an entry past the first clears the item; going back to index 0 keeps it.
void TFindzj_Othiocontfrm::OthiotypeChange()
{
    // An item of the other kind would select nothing.
    if (Othiotype->currentIndex() > 0)
        othioitems->clear();
}

void TFindzj_Othiocontfrm::btothioitemsClick()
{
    // The picker's kinds: 2 all items, 1 income, 0 expense.
    static const int pickerKind[] = {2, 1, 0};
    QString name;
    // Combo index 0 maps to picker kind 2, 1 to 1 and 2 to 0; qBound turns -1 (no selection) into
    // 0 and anything past 2 into 2, so the table is never read out of range.
    SelectIOItem(pickerKind[qBound(0, Othiotype->currentIndex(), 2)], objectName(), name);
    if (!name.isEmpty())
        othioitems->setText(name);
}

ReportConditions TFindzj_Othiocontfrm::conditions() const
{
    ReportConditions c = TFundListCondfrm::conditions();
    c.values.insert(FundBillField::Item, othioitems->text().trimmed());
    // qMax turns -1 (no selection) into variant 0.
    c.variant = qMax(0, Othiotype->currentIndex());
    return c;
}

TFindzj_zjtzcontfrm::TFindzj_zjtzcontfrm(QWidget *parent)
    : TFundListCondfrm(described(FundBillList::Adjustments), parent)
{
    setWindowTitle(FundBillList::Adjustments);
    ywtype = addComboPanel("Pywtype", "业务类型：", "ywtype", adjustmentKinds());
    PZh = addAccountPanel("PZh", "结算账户：", bank, "bank", btbank, "btbank");
    // Created empty; ywtypeChange fills it from the chosen business kind.
    tztype = addComboPanel("Ptztype", "调账类型：", "tztype", {});
    connect(ywtype, &QComboBox::currentIndexChanged, this, &TFindzj_zjtzcontfrm::ywtypeChange);
    // Called once directly because addComboPanel chose index 0 before the signal was connected, so
    // the panels and tztype would otherwise not match the first kind.
    ywtypeChange();
}

void TFindzj_zjtzcontfrm::ywtypeChange()
{
    // Kind 0 shows only Pkh, 1 only Pgys, 2 only PZh; any higher index hides all three.
    const int kind = qMax(0, ywtype->currentIndex());
    Pkh->setVisible(kind == 0);
    Pgys->setVisible(kind == 1);
    PZh->setVisible(kind == 2);
    tztype->clear();
    // The type list is rebuilt for each kind and reset to its first entry, so a type from the
    // previous kind never carries over.
    tztype->addItems(adjustmentTypes(kind));
    tztype->setCurrentIndex(0);
}

ReportConditions TFindzj_zjtzcontfrm::conditions() const
{
    ReportConditions c = TFundListCondfrm::conditions();
    c.values.insert(FundBillField::Type, tztype->currentText().trimmed());
    c.values.insert(FundBillField::Account, bank->text().trimmed());
    // The variant is the same clamped business kind the panels were shown for.
    c.variant = qMax(0, ywtype->currentIndex());
    return c;
}

// ---------------------------------------------------------------- windows

TFindzj_skmxListfrm::TFindzj_skmxListfrm(QWidget *parent) : TLineListfrm(described(FundBillList::Receipts), parent) {}
TFindzj_fkmxListfrm::TFindzj_fkmxListfrm(QWidget *parent) : TLineListfrm(described(FundBillList::Payments), parent) {}
TFindzj_DBListfrm::TFindzj_DBListfrm(QWidget *parent) : TLineListfrm(described(FundBillList::Transfers), parent) {}

TFindzj_OthioListfrm::TFindzj_OthioListfrm(QWidget *parent)
    : TLineListfrm(described(FundBillList::OtherIncomeExpense), parent)
{
    Btal->hide();
}

TFindzj_zjtzlistfrm::TFindzj_zjtzlistfrm(QWidget *parent) : TLineListfrm(described(FundBillList::Adjustments), parent)
{
    Label4 = new QLabel(Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto *header = static_cast<QBoxLayout *>(Panel2->layout());
    // Label4 goes right after Label1 in the header row.
    header->insertWidget(header->indexOf(Label1) + 1, Label4);
}

void TFindzj_zjtzlistfrm::FormShow()
{
    // The stored variant is clamped into the kinds' range, so with three kinds a variant of 5
    // reads the third.
    const int kind = qBound(0, conditions().variant, int(adjustmentKinds().size()) - 1);
    // Set before the base show step so the header is complete when it runs.
    Label4->setText(QStringLiteral("业务类型:") + adjustmentKinds()[kind]);
    TLineListfrm::FormShow();
}

// The print line is Label1's text, eight spaces, then the business kind from Label4.
QString TFindzj_zjtzlistfrm::printTextLine() const { return Label1->text() + QString(8, QLatin1Char(' ')) + Label4->text(); }

// ---------------------------------------------------------------- openers

bool ShowReceiptOverviewQuery(const QString &owner)
{
    // The dialog opens the report itself; the flag says nothing.
    ShowReportQuery(FundBillList::Receipts, owner);
    return false;
}
TReportfrm *ShowReceiptOverviewReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(FundBillList::Receipts, owner, conditions);
}
bool ShowPaymentOverviewQuery(const QString &owner)
{
    ShowReportQuery(FundBillList::Payments, owner);
    // As with receipts, the dialog opens the report and the result here is always false.
    return false;
}
TReportfrm *ShowPaymentOverviewReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(FundBillList::Payments, owner, conditions);
}
bool ShowAccountTransferQuery(const QString &owner)
{
    ShowReportQuery(FundBillList::Transfers, owner);
    return false;
}
TReportfrm *ShowAccountTransferReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(FundBillList::Transfers, owner, conditions);
}
bool ShowOtherIncomeExpenseQuery(const QString &owner)
{
    ShowReportQuery(FundBillList::OtherIncomeExpense, owner);
    return false;
}
TReportfrm *ShowOtherIncomeExpenseReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(FundBillList::OtherIncomeExpense, owner, conditions);
}
bool ShowFinanceAdjustQuery(const QString &owner)
{
    ShowReportQuery(FundBillList::Adjustments, owner);
    return false;
}
TReportfrm *ShowFinanceAdjustReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(FundBillList::Adjustments, owner, conditions);
}

// Registers the descriptions before the windows, since each window constructor looks its
// description up by caption.
void registerFundBillListWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerFundBillLists();
    registerReportWindow(FundBillList::Receipts, [] { return new TFindzj_skmxcontfrm; },
                         [] { return new TFindzj_skmxListfrm; });
    registerReportWindow(FundBillList::Payments, [] { return new TFindzj_fkmxcontfrm; },
                         [] { return new TFindzj_fkmxListfrm; });
    registerReportWindow(FundBillList::Transfers, [] { return new TFindzj_DBcontfrm; },
                         [] { return new TFindzj_DBListfrm; });
    registerReportWindow(FundBillList::OtherIncomeExpense, [] { return new TFindzj_Othiocontfrm; },
                         [] { return new TFindzj_OthioListfrm; });
    registerReportWindow(FundBillList::Adjustments, [] { return new TFindzj_zjtzcontfrm; },
                         [] { return new TFindzj_zjtzlistfrm; });
}
