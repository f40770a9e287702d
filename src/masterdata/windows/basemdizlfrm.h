#pragma once
#include "shell/windows/basewindows.h"

#include <functional>

class DataGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;

// The frame of every master-data list (and of the opening-balance lists):
// toolbar, a category tree beside the grid, a title band with the quick
// find, and a status line. The caption is the module of every rights check.
//
// A list extends a handler by overriding it and calling the frame's first;
// the handlers that check a right return false when it was refused, and the
// list then stops.
class TbaseMdizlfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TbaseMdizlfrm(QWidget *parent = nullptr);

    QToolButton *Baddlb = nullptr;
    QToolButton *Badd = nullptr;
    QToolButton *Bedit = nullptr;
    QToolButton *Bdel = nullptr;
    QToolButton *Btal = nullptr;
    QToolButton *Bprint = nullptr;
    QToolButton *Bout = nullptr;
    QToolButton *Bflash = nullptr;
    QToolButton *bthelp = nullptr;
    QToolButton *Bclose = nullptr;
    QToolButton *btin = nullptr;  // hidden; the goods, customer and supplier lists show it
    QToolButton *Bsee = nullptr;  // hidden, not offered
    QToolButton *Bfind = nullptr; // hidden, not offered
    QFrame *titleBand = nullptr;
    QLabel *Label1 = nullptr;     // the list's title
    QLabel *QfindLabel = nullptr; // caption of Qfind
    QLineEdit *Qfind = nullptr;   // typed text is upper-cased
    QCheckBox *zdnum = nullptr;   // hidden; lists with automatic codes show it
    QSplitter *splitter = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QFrame *statusBand = nullptr;
    QLabel *bar1 = nullptr;
    QLabel *bar3 = nullptr;       // counts, set by the list
    QMenu *gridMenu = nullptr;    // null once removed (carried-over account set)
    QMenu *treeMenu = nullptr;

    // The quick find where the list has one, else the grid.
    QWidget *openingFocus() override;

    // The module name of the rights checks.
    QString caption() const { return windowTitle(); }
    // Lists without categories hide the tree (and its splitter handle).
    void setCategoryTreeVisible(bool visible);
    // Lists without a quick find hide the edit and its caption.
    void setQuickFindVisible(bool visible);
    // The grid printer of lists takes the grid and the page title and
    // previews.
    void PrintList(const QString &pageTitle);
    // Top edge at half the free screen height less 60, as lists open.
    static void placeNewListWindow(QWidget *window);
    // The count in bar3 as the list words it, read again each time it is
    // shown: now, and after every 新增, 修改 and 删除, so that a record added
    // or deleted is counted at once.
    void showCount(std::function<QString()> text);
    void refreshCount();

public slots:
    // Each returns false when the right was refused (the list then stops).
    virtual bool BaddClick();  // isAdd
    virtual bool BeditClick(); // isEdit
    virtual bool BdelClick();  // isDel
    virtual bool BprintClick(); // isPrint
    virtual bool BtalClick();  // isTabRow
    virtual bool BoutClick();  // isOut, then the export
    virtual void BaddlbClick() {}
    virtual void BflashClick() {}
    virtual void btinClick() {}
    virtual void bthelpClick();
    virtual void QfindChange(const QString &) {}
    // Clicks 修改 unless the account set is carried over.
    virtual void DBGridEh1DblClick();

protected:
    // First show: the carried-over lock. Lists load their rows after it.
    virtual void FormShow();
    virtual void FormResize();
    // F1 新增, F2 修改, F4 新增类别 (goods, customer and supplier lists);
    // a key does nothing while its button is disabled.
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void FormClose() {}

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lockCarriedOver();
    bool m_shown = false;
    std::function<QString()> m_countText;
};
