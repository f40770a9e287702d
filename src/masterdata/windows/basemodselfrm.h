#pragma once
#include "shell/windows/basewindows.h"

#include <utility>

class DataGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class SqlQuery;

// The frame of every selector: a search edit, a category tree beside the
// grid, and 新增类别, 选择, 新增, 取消. The chosen code travels back in
// ResultCode, empty when nothing was chosen (取消, Esc, closing).
//
// A selector overrides the handlers it fills; Enter in the grid and a
// double-click on a row run BtselClick.
class TBaseModSelfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TBaseModSelfrm(QWidget *parent = nullptr);

    QGroupBox *findGroup = nullptr; // "快速查找"
    QComboBox *findfs = nullptr;    // hidden; selectors with several search modes show it
    QLabel *findLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QSplitter *splitter = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *Btaddlb = nullptr;
    QPushButton *Btsel = nullptr;
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    // Selectors without categories hide the tree and 新增类别.
    void setCategoryTreeVisible(bool visible);
    // What a selector's 选择 does: the field of the grid's current row
    // becomes the result when there are rows; the selector closes.
    void chooseCurrentRow(const QString &codeField);

public slots:
    virtual void BtselClick() {}
    virtual void BtaddClick() {}
    virtual void BtaddlbClick() {}
    virtual void BtcloseClick();
    virtual void Edit1Change(const QString &) {}
    virtual void findfsChange(int index);

protected:
    // Selects search mode 0; selectors load their rows after it.
    virtual void FormShow();
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The opener pattern of every selector: made for one modal call, told the
// caller's name, returns ResultCode (empty when nothing was chosen).
template<typename T, typename... Args>
QString RunSelector(const QString &caller, Args &&...args)
{
    T selector(std::forward<Args>(args)...);
    selector.Caller = caller;
    selector.ResultCode.clear();
    selector.exec();
    return selector.ResultCode;
}
