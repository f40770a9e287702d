/*
 * Shared construction helpers for the small master-data add/edit dialogs and flat lists, plus
 * TFlatModSelfrm, a selector base over one table. The dialog helpers are used in order:
 * addFieldRows builds the label/field grid, addDialogButtons the bottom row, and stackDialog
 * stacks both and freezes the size. showDialogMode then switches title and button text between
 * adding and editing. TFlatModSelfrm leaves reading the table and adding a record to subclasses
 * through openAll, openMatching and addRecord, and redraws DBGridEh1 from ADOQuery1 after each of
 * them.
 */
#include "masterdata/windows/masterforms.h"

#include "masterdata/windows/basemdizlfrm.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QLineEdit *namedLineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QList<QLabel *> addFieldRows(QGridLayout *grid, QWidget *labelParent, const QList<QPair<QString, QWidget *>> &rows)
{
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    QList<QLabel *> labels;
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, labelParent);
        // The buddy lets the label's mnemonic, if it has one, move the focus to its field.
        label->setBuddy(rows[r].second);
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(rows[r].second, r, 1);
        // Set on the field itself, so the 220 minimum applies even if the grid's column could
        // shrink.
        rows[r].second->setMinimumWidth(220);
        labels << label;
    }
    return labels;
}

QHBoxLayout *addDialogButtons(QDialog *dialog, const char *checkName, QCheckBox *&more, QPushButton *&add,
                              QPushButton *&close)
{
    more = new QCheckBox(QStringLiteral("连续新增"), dialog);
    more->setObjectName(QLatin1String(checkName));
    add = makeButton(dialog, QStringLiteral("新增(&A)"), "Btadd", QSize(80, 28));
    close = makeButton(dialog, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 28));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(more);
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(close);
    // Only 取消 is wired here; 新增 is returned unconnected because its save differs per dialog.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void stackDialog(QDialog *dialog, const QMargins &margins, int spacing, std::initializer_list<QObject *> parts,
                 const QSize &minimumSize)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QObject *part : parts) {
        // A part that is neither a widget nor a layout is skipped without notice.
        if (auto *w = qobject_cast<QWidget *>(part))
            layout->addWidget(w);
        else if (auto *l = qobject_cast<QLayout *>(part))
            layout->addLayout(l);
    }
    // The size is fixed, so the user cannot resize the dialog. Example: a size hint of 300×180
    // with a minimumSize of 360×150 gives a fixed 360×180.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(minimumSize));
}

bool showDialogMode(QDialog *dialog, const QString &caption, bool adding, QPushButton *add, QCheckBox *more)
{
    if (adding) {
        dialog->setWindowTitle(caption + QStringLiteral("-新增"));
        add->setText(QStringLiteral("新增(&A)"));
        return true;
    }
    dialog->setWindowTitle(caption + QStringLiteral("-编辑"));
    add->setText(QStringLiteral("保存(&A)"));
    // In edit mode 连续新增 is hidden, so the caller's save path never sees it ticked.
    more->hide();
    return false;
}

void setUpFlatList(TbaseMdizlfrm *list, const char *objectName, const QString &caption, const QString &title,
                   std::initializer_list<QToolButton *> unoffered, const QList<GridColumn> &columns)
{
    list->setObjectName(QLatin1String(objectName));
    list->setWindowTitle(caption);
    list->Label1->setText(title);
    for (QToolButton *b : unoffered)
        b->hide();
    list->setQuickFindVisible(false);
    list->setCategoryTreeVisible(false);
    list->DBGridEh1->setColumns(columns);
    list->DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void setUpPlainList(TbaseMdizlfrm *list, const char *objectName, const QString &caption,
                    const QList<GridColumn> &columns)
{
    // Plain lists hide the 'Baddlb', 'Btal', 'Bprint' and 'Bout' buttons, and the title band shows
    // the caption.
    setUpFlatList(list, objectName, caption, caption, {list->Baddlb, list->Btal, list->Bprint, list->Bout}, columns);
}

TFlatModSelfrm::TFlatModSelfrm(const QString &codeField, QWidget *parent)
    : TBaseModSelfrm(parent), m_codeField(codeField)
{
}

void TFlatModSelfrm::setUp(const char *objectName, const QString &title, const QList<GridColumn> &columns)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    setCategoryTreeVisible(false);
    DBGridEh1->setColumns(columns);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TFlatModSelfrm::FormShow()
{
    // The base show runs first, then the table is opened, and only then is the grid filled from
    // ADOQuery1.
    TBaseModSelfrm::FormShow();
    openAll();
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TFlatModSelfrm::Edit1Change(const QString &text)
{
    openMatching(text);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

// The chosen row is reported by m_codeField, the column given at construction.
void TFlatModSelfrm::BtselClick() { chooseCurrentRow(m_codeField); }

void TFlatModSelfrm::BtaddClick()
{
    // The grid is redrawn from ADOQuery1 after the dialog, so it shows whatever state the add left
    // the query in.
    addRecord();
    showQueryInGrid(DBGridEh1, ADOQuery1);
}
