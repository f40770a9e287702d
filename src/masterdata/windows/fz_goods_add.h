#pragma once
#include "shell/windows/basewindows.h"

#include <QString>

class AutoCodeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SqlQuery;

// "商品": adds goods to, or edits and browses the rows of, the caller's
// query on T_Goods (TargetDataSet), which is read again after each save and
// stands on the row written.
class TFz_goods_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_goods_add(QWidget *parent = nullptr);

    QLineEdit *Goodsnum = nullptr;
    QLineEdit *Goodsname = nullptr;
    QLineEdit *spec = nullptr;
    QLineEdit *sort = nullptr; // category name
    QToolButton *sortButton = nullptr;
    QLineEdit *Minstock = nullptr;
    QLineEdit *Maxstock = nullptr;
    QLineEdit *hw = nullptr;
    QLineEdit *candi = nullptr;
    QLineEdit *bar = nullptr;
    QLineEdit *Ck = nullptr; // default warehouse name
    QToolButton *ckButton = nullptr;
    QLineEdit *rem = nullptr;
    QLineEdit *jhpric = nullptr;
    QLineEdit *lspric = nullptr;
    QLineEdit *pfpric = nullptr;
    QLineEdit *vippric = nullptr;
    QLineEdit *onepric = nullptr;
    QLineEdit *twopric = nullptr;
    QLineEdit *trepric = nullptr;
    QCheckBox *stop = nullptr;       // 禁用
    QComboBox *Units = nullptr;      // words of list "01"; a double-click opens the word selector
    QCheckBox *Autonum = nullptr;    // 自动编码
    QLineEdit *costMethod = nullptr; // 计价方法, display only
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *Btfirst = nullptr;
    QPushButton *Btprior = nullptr;
    QPushButton *Btnext = nullptr;
    QPushButton *Btlast = nullptr;
    QCheckBox *cb1 = nullptr; // 连续新增
    QCheckBox *cb2 = nullptr; // 复制连续新增
    QLabel *status = nullptr;

    // "add" (category preset, 自动编码 ticked when autoCode) or "edit"
    // (loads the current row of TargetDataSet).
    void setMode(const QString &mode, const QString &categoryCode, const QString &categoryName, bool autoCode);
    QString Mode;

    // The code a plain add saved just before the dialog closed; empty after
    // any other close.
    QString LastAddedCode;
    // Set by keys and by changes of category, unit and warehouse.
    bool Modified = false;

    QString categoryCode() const { return m_categoryCode; }
    QString warehouseCode() const { return m_warehouseCode; }

public slots:
    void BtaddClick();
    void BtcloseClick();
    void sortButtonClick();
    void ckButtonClick();
    void UnitsDblClick();
    void browse(int step); // 0 first, 1 prior, 2 next, 3 last

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool save();
    void loadRow();
    void clearForNextAdd();
    void renewCode();
    void categoryLeft();
    void warehouseLeft();
    void showCategory(const QString &code);
    void showWarehouse(const QString &code);
    bool askSaveChanges(); // false when the user wants to stay

    AutoCodeEdit *m_autoCode = nullptr;
    qint64 m_autoid = 0; // the row being edited
    QString m_categoryCode;
    QString m_categoryShown; // the category text that m_categoryCode belongs to
    QString m_warehouseCode;
    QString m_warehouseShown;
    QString m_supplierCode;
    QString m_supplierName;
    double m_xsprice = 0; // not shown; written back as loaded
    bool m_closingSave = false;
};

// Shows the goods dialog modally over the caller's open query on T_Goods:
// "add" appends rows, "edit" edits and browses its rows. The category
// presets the category of new goods; autoCode ticks 自动编码.
void EditGoods(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
               const QString &categoryName, bool autoCode);

// The code of the goods item a plain add (neither 连续新增 nor 复制连续新增)
// saved when the dialog last closed; empty after any other close.
QString LastAddedGoodsCode();
