#include "masterdata/windows/sel_ckfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/windows/fz_ck_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

#include <QHeaderView>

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

TSel_ckfrm::TSel_ckfrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_ckfrm"));
    setWindowTitle(QStringLiteral("仓库选择"));
    setCategoryTreeVisible(false);
    DBGridEh1->setColumns({column("cknum", QStringLiteral("仓库编码"), 100),
                           column("ckname", QStringLiteral("仓库名称"), 170), column("rem", QStringLiteral("备注"), 220)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_ckfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Storage order by cknum"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_ckfrm::Edit1Change(const QString &text)
{
    FindConditions where;
    where.contains({QStringLiteral("cknum"), QStringLiteral("py"), QStringLiteral("ckname")}, text);
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Storage") + where.where(), where.params());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_ckfrm::BtselClick() { chooseCurrentRow(QStringLiteral("cknum")); }

void TSel_ckfrm::BtaddClick()
{
    EditWarehouse(&ADOQuery1, QStringLiteral("add"), objectName());
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void SelectWarehouse(const QString &caller, QString &code) { code = RunSelector<TSel_ckfrm>(caller); }
