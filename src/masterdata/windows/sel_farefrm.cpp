#include "masterdata/windows/sel_farefrm.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_fy_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QHeaderView>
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

TSel_farefrm::TSel_farefrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_farefrm"));
    setWindowTitle(QStringLiteral("选择费用项目"));
    setCategoryTreeVisible(false);
    DBGridEh1->setColumns({column("fyname", QStringLiteral("费用项目"), 180), column("rem", QStringLiteral("说明"), 240)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_farefrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    OpenFeeItemChoices(ADOQuery1, QString());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_farefrm::Edit1Change(const QString &text)
{
    OpenFeeItemChoices(ADOQuery1, text);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_farefrm::BtselClick() { chooseCurrentRow(QStringLiteral("fyname")); }

void TSel_farefrm::BtaddClick()
{
    EditFeeItem(&ADOQuery1, QStringLiteral("add"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void SelectFeeItem(const QString &caller, QString &name) { name = RunSelector<TSel_farefrm>(caller); }
