#pragma once
#include "masterdata/masterrecords.h"
#include "masterdata/windows/autocodeedit.h"
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

#include <QList>
#include <QMargins>
#include <QPair>
#include <QSize>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QCheckBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;
class TbaseMdizlfrm;
struct GridColumn;

// Building blocks of the small master-data windows: the add/edit dialogs of
// one record, the flat lists and their selectors all share one look.

// A line edit with the object name the dialog's callers look it up by.
QLineEdit *namedLineEdit(QWidget *parent, const char *name);

// Label/field rows on the grid, with the spacing of the add/edit dialogs:
// each label right-aligned in column 0 as its field's buddy, the field in
// column 1 at least 220 wide. Returns the labels in row order.
QList<QLabel *> addFieldRows(QGridLayout *grid, QWidget *labelParent, const QList<QPair<QString, QWidget *>> &rows);

// The bottom row of an add/edit dialog: 连续新增 at the left, 新增 and 取消
// at the right. 取消 rejects the dialog; the caller connects 新增.
QHBoxLayout *addDialogButtons(QDialog *dialog, const char *checkName, QCheckBox *&more, QPushButton *&add,
                              QPushButton *&close);

// Stacks the parts (each a widget or a layout) top to bottom and fixes the
// dialog's size at its size hint, no smaller than minimumSize.
void stackDialog(QDialog *dialog, const QMargins &margins, int spacing, std::initializer_list<QObject *> parts,
                 const QSize &minimumSize);

// Title and 新增 button for the mode: "caption-新增" with 新增(&A), or
// "caption-编辑" with 保存(&A) and without 连续新增 (a record is edited once).
// Returns adding.
bool showDialogMode(QDialog *dialog, const QString &caption, bool adding, QPushButton *add, QCheckBox *more);

// A list without categories or quick find: its names, the title band, the
// toolbar buttons it does not offer hidden, and read-only columns of which
// the last takes the spare width.
void setUpFlatList(TbaseMdizlfrm *list, const char *objectName, const QString &caption, const QString &title,
                   std::initializer_list<QToolButton *> unoffered, const QList<GridColumn> &columns);
// The same for the plain lists, which offer no column layout, print or export.
void setUpPlainList(TbaseMdizlfrm *list, const char *objectName, const QString &caption,
                    const QList<GridColumn> &columns);

// A selector over one table without categories: shows all its records,
// narrows them as the search text changes, returns codeField of the chosen
// row, and adds a record on the spot. A selector says how it reads its
// table and which dialog adds to it.
class TFlatModSelfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    TFlatModSelfrm(const QString &codeField, QWidget *parent);
    // Names, and read-only columns of which the last takes the spare width.
    void setUp(const char *objectName, const QString &title, const QList<GridColumn> &columns);
    void FormShow() override;

    // Each reads ADOQuery1 again: every record, or those matching the text.
    virtual void openAll() = 0;
    virtual void openMatching(const QString &text) = 0;
    // The add dialog over ADOQuery1.
    virtual void addRecord() = 0;

private:
    const QString m_codeField;
};

// After a refused save: 自动编码 is unticked when its code was taken, and
// the edit of the refused field gets the focus.
template <typename Field>
void showRefusedSave(const SaveResult<Field> &result, AutoCodeEdit *autoCode,
                     std::initializer_list<std::pair<Field, QWidget *>> edits)
{
    if (result.autoCodeTaken && autoCode)
        autoCode->setAutomatic(false);
    for (const auto &[field, edit] : edits) {
        if (field == result.focus && edit) {
            edit->setFocus();
            return;
        }
    }
}
