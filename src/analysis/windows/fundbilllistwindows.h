#pragma once
#include "tradequeries/windows/reportwindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The fund bill lists' condition dialogs: the report dialog with the
// list's own type lists, account and item edits (each with its picker) and
// the switch between the list's variants.
class TFundListCondfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFundListCondfrm(const ReportDescription &report, QWidget *parent = nullptr);

protected:
    // A panel "label edit [...]" below the frame's; the button picks an account.
    QFrame *addAccountPanel(const char *panelName, const char *label, QLineEdit *&edit, const char *editName,
                            QToolButton *&button, const char *buttonName);
    QComboBox *addComboPanel(const char *panelName, const char *label, const char *comboName,
                             const QStringList &items);
    // The account picker: the chosen account's name in the edit.
    void pickAccount(QLineEdit *edit);
};

// 收款一览表 and 付款一览表: type, account and "包含其他收款单" / "包含其他付款单".
class TTradeFundCondfrm : public TFundListCondfrm
{
    Q_OBJECT
public:
    TTradeFundCondfrm(const ReportDescription &report, const char *typeLabel, const QStringList &types,
                      const char *othersText, const char *accountLabel, QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *Gettype = nullptr;
    QCheckBox *othget = nullptr;
    QLineEdit *jszh = nullptr;
    QToolButton *btjszh = nullptr;
};

class TFindzj_skmxcontfrm : public TTradeFundCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_skmxcontfrm(QWidget *parent = nullptr);
};

class TFindzj_fkmxcontfrm : public TTradeFundCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_fkmxcontfrm(QWidget *parent = nullptr);
};

class TFindzj_DBcontfrm : public TFundListCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_DBcontfrm(QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QLineEdit *DBout = nullptr, *DBin = nullptr;
    QToolButton *btdbout = nullptr, *btdbin = nullptr;
};

// "其它收付款查询": the kind "收支类别：" chooses the lines and the items the
// picker offers; a kind chosen clears the item.
class TFindzj_Othiocontfrm : public TFundListCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_Othiocontfrm(QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *Othiotype = nullptr;
    QLineEdit *othioitems = nullptr;
    QToolButton *btothioitems = nullptr;

public slots:
    void OthiotypeChange();
    void btothioitemsClick();
};

// "财务调账查询": the kind "业务类型：" shows the customer, the supplier or the
// account panel and fills "调账类型：" with its types.
class TFindzj_zjtzcontfrm : public TFundListCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_zjtzcontfrm(QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *ywtype = nullptr, *tztype = nullptr;
    QFrame *PZh = nullptr;
    QLineEdit *bank = nullptr;
    QToolButton *btbank = nullptr;

public slots:
    void ywtypeChange();
};

// The result windows: one row per bill (per line for other income and
// expense); 查看单据 and a double-click open the row's bill.
class TFindzj_skmxListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_skmxListfrm(QWidget *parent = nullptr);
};

class TFindzj_fkmxListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_fkmxListfrm(QWidget *parent = nullptr);
};

class TFindzj_DBListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_DBListfrm(QWidget *parent = nullptr);
};

// Its columns are fixed: no column editor.
class TFindzj_OthioListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_OthioListfrm(QWidget *parent = nullptr);
};

// Three grids, one per adjustment kind (DBGridEh1, Dbgridyfk, DbgridZj),
// the kind in Label4; printed under Label1 and Label4 on one line.
class TFindzj_zjtzlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_zjtzlistfrm(QWidget *parent = nullptr);
    void FormShow() override;
    // Label1, eight blanks, Label4.
    QString printTextLine() const override;

    QLabel *Label4 = nullptr;
};

bool ShowReceiptOverviewQuery(const QString &owner);
TReportfrm *ShowReceiptOverviewReport(const QString &owner, const ReportConditions &conditions);
bool ShowPaymentOverviewQuery(const QString &owner);
TReportfrm *ShowPaymentOverviewReport(const QString &owner, const ReportConditions &conditions);
bool ShowAccountTransferQuery(const QString &owner);
TReportfrm *ShowAccountTransferReport(const QString &owner, const ReportConditions &conditions);
bool ShowOtherIncomeExpenseQuery(const QString &owner);
TReportfrm *ShowOtherIncomeExpenseReport(const QString &owner, const ReportConditions &conditions);
bool ShowFinanceAdjustQuery(const QString &owner);
TReportfrm *ShowFinanceAdjustReport(const QString &owner, const ReportConditions &conditions);

// Registers the lists' family and windows with the report openers (once).
void registerFundBillListWindows();
