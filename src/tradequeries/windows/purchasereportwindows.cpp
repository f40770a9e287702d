#include "tradequeries/windows/purchasereportwindows.h"

namespace {
const ReportDescription &purchaseDescribed(const QString &caption)
{
    registerPurchaseReportWindows();
    return *findReport(caption);
}
} // namespace

TFindCg_GoodsInmxContfrm::TFindCg_GoodsInmxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::InDetail), parent) {}
TFindCg_GoodsInmxListfrm::TFindCg_GoodsInmxListfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::InDetail), parent) {}
bool ShowPurchaseInDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::InDetail, owner);
}
TReportfrm *ShowPurchaseInDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::InDetail, owner, conditions);
}

TFindcg_goodsinhzcontfrm::TFindcg_goodsinhzcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::InSummary), parent) {}
TFindcg_goodsinhzlistfrm::TFindcg_goodsinhzlistfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::InSummary), parent) {}
bool ShowPurchaseInSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::InSummary, owner);
}
TReportfrm *ShowPurchaseInSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::InSummary, owner, conditions);
}

TFindCg_InOrderMxContfrm::TFindCg_InOrderMxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderDetail), parent) {}
TFindCg_InOrderMxlistfrm::TFindCg_InOrderMxlistfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::OrderDetail), parent) {}
bool ShowPurchaseOrderDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderDetail, owner);
}
TReportfrm *ShowPurchaseOrderDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderDetail, owner, conditions);
}

TFindcg_Inorderhzcontfrm::TFindcg_Inorderhzcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderSummary), parent) {}
TFindCg_InOrderhzListfrm::TFindCg_InOrderhzListfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::OrderSummary), parent) {}
bool ShowPurchaseOrderSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderSummary, owner);
}
TReportfrm *ShowPurchaseOrderSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderSummary, owner, conditions);
}

TFindCg_inorderZXcontfrm::TFindCg_inorderZXcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderExecution), parent) {}
TFindCg_inorderZXlistfrm::TFindCg_inorderZXlistfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::OrderExecution), parent) {}
bool ShowPurchaseOrderExecutionQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderExecution, owner);
}
TReportfrm *ShowPurchaseOrderExecutionReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderExecution, owner, conditions);
}

TFindCg_InbackMxContfrm::TFindCg_InbackMxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::ReturnDetail), parent) {}
TFindCg_InbackMxListfrm::TFindCg_InbackMxListfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::ReturnDetail), parent) {}
bool ShowPurchaseReturnDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::ReturnDetail, owner);
}
TReportfrm *ShowPurchaseReturnDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::ReturnDetail, owner, conditions);
}

TFindCg_Inbackhzcontfrm::TFindCg_Inbackhzcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::ReturnSummary), parent) {}
TFindCg_Inbackhzlistfrm::TFindCg_Inbackhzlistfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::ReturnSummary), parent) {}
bool ShowPurchaseReturnSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::ReturnSummary, owner);
}
TReportfrm *ShowPurchaseReturnSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::ReturnSummary, owner, conditions);
}

void registerPurchaseReportWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPurchaseReports();
    registerReportWindow(PurchaseReport::InDetail, [] { return new TFindCg_GoodsInmxContfrm; }, [] { return new TFindCg_GoodsInmxListfrm; });
    registerReportWindow(PurchaseReport::InSummary, [] { return new TFindcg_goodsinhzcontfrm; }, [] { return new TFindcg_goodsinhzlistfrm; });
    registerReportWindow(PurchaseReport::OrderDetail, [] { return new TFindCg_InOrderMxContfrm; }, [] { return new TFindCg_InOrderMxlistfrm; });
    registerReportWindow(PurchaseReport::OrderSummary, [] { return new TFindcg_Inorderhzcontfrm; }, [] { return new TFindCg_InOrderhzListfrm; });
    registerReportWindow(PurchaseReport::OrderExecution, [] { return new TFindCg_inorderZXcontfrm; }, [] { return new TFindCg_inorderZXlistfrm; });
    registerReportWindow(PurchaseReport::ReturnDetail, [] { return new TFindCg_InbackMxContfrm; }, [] { return new TFindCg_InbackMxListfrm; });
    registerReportWindow(PurchaseReport::ReturnSummary, [] { return new TFindCg_Inbackhzcontfrm; }, [] { return new TFindCg_Inbackhzlistfrm; });
}
