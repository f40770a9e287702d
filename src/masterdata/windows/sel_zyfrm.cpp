/*
 * Makes the generic selector a summary-phrase picker over the word-book list SummaryListId. The
 * tree is hidden and a single words column is shown. FormShow loads the whole list in id order,
 * typing filters it by py and words, and the add button goes through AddSummaryPhrase before the
 * grid is refreshed.
 */
#include "masterdata/windows/sel_zyfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/wordbook.h"
#include "masterdata/windows/fz_zy_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QHeaderView>
#include <QLabel>

TSel_zyfrm::TSel_zyfrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_zyfrm"));
    setWindowTitle(QStringLiteral("摘要选择"));
    setCategoryTreeVisible(false);
    GridColumn words;
    words.field = QStringLiteral("words");
    words.title = QStringLiteral("摘  要");
    words.width = 260;
    words.readOnly = true;
    DBGridEh1->setColumns({words});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_zyfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    findLabel->setText(QStringLiteral("查询条件(按摘要/拼音)："));
    OpenSQL(ADOQuery1, QStringLiteral("select * from Z_Wordbook where Sortid=? order by id"), {SummaryListId});
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_zyfrm::Edit1Change(const QString &text)
{
    FindConditions where;
    where.add(QStringLiteral("Sortid=?"), {SummaryListId}).contains({QStringLiteral("py"), QStringLiteral("words")}, text);
    OpenSQL(ADOQuery1, QStringLiteral("select * from Z_Wordbook") + where.where() + QStringLiteral(" order by id"),
            where.params());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

// The value handed back is the words field of the current row.
void TSel_zyfrm::BtselClick() { chooseCurrentRow(QStringLiteral("words")); }

void TSel_zyfrm::BtaddClick()
{
    AddSummaryPhrase(&ADOQuery1, QStringLiteral("add"), objectName());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

QString SelectSummaryPhrase(const QString &caller, QString &phrase)
{
    phrase = RunSelector<TSel_zyfrm>(caller);
    return phrase;
}
