#pragma once
#include "analysis/stockbilllists.h"
#include "tradequeries/windows/reportwindows.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// The stock-bill line lists' dialogs and windows: each names its description.

// The other stock-out and stock-in lists share this dialog; its mode ("out"
// or "in") picks the caption, the type label and the type list.
class TFindCk_othoutcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCk_othoutcontfrm(const QString &mode, QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *iotype = nullptr; // read-only, an empty first item: every type

private:
    QString m_mode;
};

// 其它出库查询表 and 其它入库查询表: a line opens its bill.
class TFindCk_othoutlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCk_othoutlistfrm(QWidget *parent = nullptr);
};

class TFindCk_othinlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCk_othinlistfrm(QWidget *parent = nullptr);
};

// The transfer's dialog: the transfer type, the out-warehouse in the
// frame's warehouse row and the in-warehouse in a row of its own.
class TFindck_DBcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindck_DBcontfrm(QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *dbtype = nullptr;
    QLineEdit *inck = nullptr;
    QToolButton *btinck = nullptr;

public slots:
    // Puts the picked warehouse's name into the in-warehouse edit.
    void btinckClick();
};

class TFindck_DBListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindck_DBListfrm(QWidget *parent = nullptr);
};

class TFindCk_pdcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCk_pdcontfrm(QWidget *parent = nullptr);
};

class Tfindck_pdlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit Tfindck_pdlistfrm(QWidget *parent = nullptr);
};

// As the stock-take's dialog, the bill edit labelled "单据编号：".
class TFindck_Tjcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindck_Tjcontfrm(QWidget *parent = nullptr);
};

class TFindck_Tjlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindck_Tjlistfrm(QWidget *parent = nullptr);
};

// The query openers show the dialog modally; its 查询 opens or refreshes the
// report. The report openers store the conditions; an open window queries
// again and comes to the front, else a new one opens.
bool ShowOtherStockQuery(const QString &owner, const QString &mode);
TReportfrm *ShowOtherStockOutReport(const QString &owner, const ReportConditions &conditions);
TReportfrm *ShowOtherStockInReport(const QString &owner, const ReportConditions &conditions);
bool ShowStockTransferQuery(const QString &owner);
TReportfrm *ShowStockTransferReport(const QString &owner, const ReportConditions &conditions);
bool ShowStockTakeQuery(const QString &owner);
TReportfrm *ShowStockTakeReport(const QString &owner, const ReportConditions &conditions);
bool ShowPriceAdjustQuery(const QString &owner);
TReportfrm *ShowPriceAdjustReport(const QString &owner, const ReportConditions &conditions);

// Registers the descriptions and the windows (once).
void registerStockBillListWindows();
// The menu commands of the five lists.
void registerStockBillListCommands();
