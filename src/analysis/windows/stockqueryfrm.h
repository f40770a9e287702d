#pragma once
#include "tradequeries/windows/reportwindows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// 即时库存查询: the current stock per goods item and warehouse or per goods
// item over every warehouse, narrowed by the dialog, then by a category of
// the tree and by the quick search; a row opens its 商品收发明细表.

// The condition dialog: the goods, spec and warehouse panels, the
// view, the quantity compared and the zero-stock mode.
class TFindCk_jsStockcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCk_jsStockcontfrm(QWidget *parent = nullptr);

    QComboBox *findtype = nullptr; // 分仓查询, 合仓查询
    QComboBox *ckcon = nullptr;    // =, >, =>, <, <=
    QLineEdit *cksum = nullptr;    // quantity, at most 2 decimals
    QRadioButton *rbAll = nullptr, *rbsel = nullptr;

    ReportConditions conditions() const override;

public slots:
    // The merged view takes no warehouse.
    void findtypeChange();
};

class TFindCk_jsStockfrm : public TReportfrm
{
    Q_OBJECT
public:
    explicit TFindCk_jsStockfrm(QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    QLabel *Label4 = nullptr; // warehouse
    QFrame *Pfind = nullptr;
    QComboBox *Findfs = nullptr;
    QLineEdit *Qfind = nullptr;
    QLabel *bar1 = nullptr; // count

    // Re-costs what is queued, rebuilds the tree at its root and queries
    // with the dialog's conditions.
    void FormShow() override;

public slots:
    void SelzlClick() override;
    bool BprintClick() override;
    void TreeView1Change(QTreeWidgetItem *node);
    void QfindChange();

protected:
    bool resultOpen() const override { return m_open; }
    QString printTextLine() const override;

private:
    int view() const;
    void query(const ReportConditions &conditions, bool keepFocus = false);
    bool hasRows() const;
    bool m_open = false;
    QString m_category = QStringLiteral("00");
    QString m_categoriesShown; // the categories the tree was built from
};

// The menu's opener: the dialog, modally; true when 查询 was confirmed.
bool ShowCurrentStockQuery(const QString &owner);
// Keeps the conditions and opens or re-queries the window.
TReportfrm *ShowCurrentStockReport(const QString &owner, const ReportConditions &conditions);
// The open window; nullptr when none.
TFindCk_jsStockfrm *openCurrentStockReport();

// The descriptions, the windows and the menu command N110 (once).
void registerCurrentStockQuery();
