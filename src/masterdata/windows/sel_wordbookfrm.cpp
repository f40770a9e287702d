/*
 * Turns the generic selector into a picker for one word-book list. The category tree is hidden and
 * the grid shows a row number and the Words column. FormShow loads every word of the list in id
 * order, and typing loads it again filtered by Words and py. The add button runs the quick-add
 * dialog, which reads ADOQuery1 again before the grid is refreshed here.
 */
#include "masterdata/windows/sel_wordbookfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/windows/querygrid.h"
#include "masterdata/windows/sel_wordbookaddfrm.h"
#include "platform/windows/datagrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {
QList<GridColumn> wordColumns(const QString &wordTitle)
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.width = 50;
    number.rowNumber = true;
    number.readOnly = true;
    GridColumn words;
    words.field = QStringLiteral("Words");
    words.title = wordTitle;
    words.width = 220;
    words.readOnly = true;
    return {number, words};
}
} // namespace

TSel_Wordbookfrm::TSel_Wordbookfrm(const QString &title, const QString &listId, QWidget *parent)
    : TBaseModSelfrm(parent), m_title(title), m_listId(listId)
{
    setObjectName(QStringLiteral("Sel_Wordbookfrm"));
    setWindowTitle(title + QStringLiteral("选择"));
    setCategoryTreeVisible(false);
    DBGridEh1->setColumns(wordColumns(title));
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_Wordbookfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    findLabel->setText(m_title + QStringLiteral("快速查询："));
    OpenSQL(ADOQuery1, QStringLiteral("select * from Z_Wordbook where Sortid=? order by id"), {m_listId});
    showQueryInGrid(DBGridEh1, ADOQuery1);
    Edit1->setFocus();
}

void TSel_Wordbookfrm::Edit1Change(const QString &text)
{
    FindConditions where;
    where.add(QStringLiteral("Sortid=?"), {m_listId}).contains({QStringLiteral("Words"), QStringLiteral("py")}, text);
    OpenSQL(ADOQuery1, QStringLiteral("select * from Z_Wordbook") + where.where() + QStringLiteral(" order by id"),
            where.params());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

// The value handed back is the Words field of the current row.
void TSel_Wordbookfrm::BtselClick() { chooseCurrentRow(QStringLiteral("Words")); }

void TSel_Wordbookfrm::BtaddClick()
{
    QString word;
    AddDictionaryWord(objectName(), m_title, m_listId, word, &ADOQuery1);
    // The grid is shown again because AddDictionaryWord has already read the query behind it
    // again.
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

QString SelectDictionaryWord(const QString &caller, const QString &title, const QString &listId, QString &word)
{
    word = RunSelector<TSel_Wordbookfrm>(caller, title, listId);
    return word;
}
