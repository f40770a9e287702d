/*
 * Sets up the flat income/expense item selector: its four read-only columns, its list source and
 * its add action. Both the full list and the typed search go through OpenIOItemChoices with the
 * selector's Kind, so the kind narrows every list it shows.
 */
#include "masterdata/windows/sel_qtszfrm.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_qtsz_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QLabel>

TSel_qtszfrm::TSel_qtszfrm(int kind, QWidget *parent) : TFlatModSelfrm(QStringLiteral("ioname"), parent), Kind(kind)
{
    setUp("Sel_qtszfrm", QStringLiteral("其他收支类别"),
          {readOnlyColumn("Ionum", QStringLiteral("编码"), 90), readOnlyColumn("iotype", QStringLiteral("收支类别"), 70),
           readOnlyColumn("Ioname", QStringLiteral("收支项目"), 160), readOnlyColumn("rem", QStringLiteral("说明"), 200)});
    findLabel->setText(QStringLiteral("查询条件(按编码/项目/拼音)："));
}

// The full list is the same query as a search, only with no search text.
void TSel_qtszfrm::openAll() { OpenIOItemChoices(ADOQuery1, Kind, QString()); }

// The label promises a search by code, item and pinyin, so typing narrows
// the list (within the selector's kind).
void TSel_qtszfrm::openMatching(const QString &text) { OpenIOItemChoices(ADOQuery1, Kind, text); }

// EditIOItem adds in "add" mode on this selector's own query and is handed Kind for the new item.
void TSel_qtszfrm::addRecord() { EditIOItem(&ADOQuery1, QStringLiteral("add"), Kind); }

void SelectIOItem(int kind, const QString &caller, QString &name) { name = RunSelector<TSel_qtszfrm>(caller, kind); }
