/*
 * Declares the purchase reports' condition dialogs and result windows, one pair per report, and
 * the free functions that open them. Detail and order-execution captions pair with TLineListfrm
 * windows, and summary captions with TSummaryfrm. Only the goods-in summary dialog keeps state of
 * its own. That state is its reset button and the record of its opening conditions, held through a
 * pointer to a type that the source file defines.
 */
#pragma once
#include "tradequeries/purchasereports.h"
#include "tradequeries/windows/reportwindows.h"

#include <memory>

// A forward declaration is enough, because the header only holds a pointer to the button.
class QPushButton;

// The purchase reports' windows and dialogs: each names its description.

class TFindCg_GoodsInmxContfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_GoodsInmxContfrm(QWidget *parent = nullptr);
};

class TFindCg_GoodsInmxListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCg_GoodsInmxListfrm(QWidget *parent = nullptr);
};

// Its second button puts back the conditions the dialog showed on opening,
// without querying.
class TFindcg_goodsinhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindcg_goodsinhzcontfrm(QWidget *parent = nullptr);
    ~TFindcg_goodsinhzcontfrm() override;

    // Created in the constructor and inserted into Panel2 directly after Btent.
    QPushButton *Btreset = nullptr;

public slots:
    // Restores the recorded opening state; does nothing until the dialog has been shown once.
    void BtresetClick();

protected:
    // Lets the base class handle the event first, then records the opening conditions on the first
    // showing only.
    void showEvent(QShowEvent *event) override;

private:
    // Defined only in the source file; its members are the recorded field values and widget
    // states.
    struct Opening;
    // Empty until the first showing. The destructor is defined in the source file, where Opening
    // is complete, as std::unique_ptr requires for its deleter.
    std::unique_ptr<Opening> m_opening;
};

class TFindcg_goodsinhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindcg_goodsinhzlistfrm(QWidget *parent = nullptr);
};

class TFindCg_InOrderMxContfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_InOrderMxContfrm(QWidget *parent = nullptr);
};

class TFindCg_InOrderMxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCg_InOrderMxlistfrm(QWidget *parent = nullptr);
};

class TFindcg_Inorderhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindcg_Inorderhzcontfrm(QWidget *parent = nullptr);
};

class TFindCg_InOrderhzListfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindCg_InOrderhzListfrm(QWidget *parent = nullptr);
};

class TFindCg_inorderZXcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_inorderZXcontfrm(QWidget *parent = nullptr);
};

class TFindCg_inorderZXlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCg_inorderZXlistfrm(QWidget *parent = nullptr);
};

class TFindCg_InbackMxContfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_InbackMxContfrm(QWidget *parent = nullptr);
};

class TFindCg_InbackMxListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCg_InbackMxListfrm(QWidget *parent = nullptr);
};

class TFindCg_Inbackhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_Inbackhzcontfrm(QWidget *parent = nullptr);
};

class TFindCg_Inbackhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindCg_Inbackhzlistfrm(QWidget *parent = nullptr);
};

// Query openers (the condition dialog, owned by the named window) and
// report openers of the purchase reports.
bool ShowPurchaseInDetailQuery(const QString &owner);
TReportfrm *ShowPurchaseInDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseInSummaryQuery(const QString &owner);
TReportfrm *ShowPurchaseInSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseOrderDetailQuery(const QString &owner);
TReportfrm *ShowPurchaseOrderDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseOrderSummaryQuery(const QString &owner);
TReportfrm *ShowPurchaseOrderSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseOrderExecutionQuery(const QString &owner);
TReportfrm *ShowPurchaseOrderExecutionReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseReturnDetailQuery(const QString &owner);
TReportfrm *ShowPurchaseReturnDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchaseReturnSummaryQuery(const QString &owner);
TReportfrm *ShowPurchaseReturnSummaryReport(const QString &owner, const ReportConditions &conditions);

// Registers the purchase reports and their windows with the report openers (once).
void registerPurchaseReportWindows();
