#include "masterdata/windows/sel_qtszfrm.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_qtsz_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {
GridColumn column(const char *field, const QString &title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}
} // namespace

TSel_qtszfrm::TSel_qtszfrm(int kind, QWidget *parent) : TBaseModSelfrm(parent), Kind(kind)
{
    setObjectName(QStringLiteral("Sel_qtszfrm"));
    setWindowTitle(QStringLiteral("其他收支类别"));
    setCategoryTreeVisible(false);
    findLabel->setText(QStringLiteral("查询条件(按编码/项目/拼音)："));
    DBGridEh1->setColumns({column("Ionum", QStringLiteral("编码"), 90), column("iotype", QStringLiteral("收支类别"), 70),
                           column("Ioname", QStringLiteral("收支项目"), 160), column("rem", QStringLiteral("说明"), 200)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_qtszfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    OpenIOItemChoices(ADOQuery1, Kind, QString());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

// The label promises a search by code, item and pinyin, so typing narrows
// the list (within the selector's kind).
void TSel_qtszfrm::Edit1Change(const QString &text)
{
    OpenIOItemChoices(ADOQuery1, Kind, text);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_qtszfrm::BtselClick() { chooseCurrentRow(QStringLiteral("ioname")); }

void TSel_qtszfrm::BtaddClick()
{
    EditIOItem(&ADOQuery1, QStringLiteral("add"), Kind);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void SelectIOItem(int kind, const QString &caller, QString &name) { name = RunSelector<TSel_qtszfrm>(caller, kind); }
