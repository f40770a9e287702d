#pragma once
#include "tradequeries/billcentrereport.h"
#include "tradequeries/windows/reportwindows.h"

class QComboBox;
class QFrame;
class QPushButton;

// The bill query centre's condition dialog: the frame's number, party,
// handler and operator panels, with the business category "业务类别：" and
// the bill kind "单据类型：" of its own. The kind decides which party may
// be entered.
class TFind_billAllCondfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFind_billAllCondfrm(QWidget *parent = nullptr);

    QFrame *PYwlb = nullptr, *Pdjlb = nullptr;
    QComboBox *Ywlb = nullptr, *djlb = nullptr;
    QPushButton *Btreset = nullptr;

    ReportConditions conditions() const override;

public slots:
    void YwlbChange();
    void djlbChange();
    // "条件重置": the conditions shown on opening again; nothing is queried.
    void BtresetClick();

private:
    void setCustomerEnabled(bool enabled);
    void setSupplierEnabled(bool enabled);
};

// The centre's result window: one row per bill header of every kind, the
// query type in Label4; a row opens its bill.
class TFind_billalllistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFind_billalllistfrm(QWidget *parent = nullptr);
    void FormShow() override;

    QLabel *Label4 = nullptr;

public slots:
    void SelzlClick() override;

protected:
    QString printTextLine() const override;
};

// The condition dialog, modally; true when 查询 was pressed.
bool ShowBillCentreQuery(const QString &owner);
// Keeps the conditions; an open window queries again and comes to the
// front, else the window opens and queries.
TReportfrm *ShowBillCentreReport(const QString &owner, const QDate &start, const QDate &end, const QString &category,
                                 const QString &kind, const QString &billNumber, const QString &customerName,
                                 const QString &supplierName, const QString &customerClass,
                                 const QString &supplierClass, const QString &handler, const QString &department,
                                 const QString &operatorName);

// Registers the centre's description and windows (once).
void registerBillCentreWindows();
