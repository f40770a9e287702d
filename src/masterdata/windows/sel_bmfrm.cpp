#include "masterdata/windows/sel_bmfrm.h"

#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm_add.h"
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

TSel_bmfrm::TSel_bmfrm(QWidget *parent) : TBaseModSelfrm(parent)
{
    setObjectName(QStringLiteral("Sel_bmfrm"));
    setWindowTitle(QStringLiteral("部门选择"));
    setCategoryTreeVisible(false);
    DBGridEh1->setColumns({column("bmnum", QStringLiteral("部门编码"), 100),
                           column("bmname", QStringLiteral("部门名称"), 170), column("rem", QStringLiteral("备注"), 220)});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TSel_bmfrm::FormShow()
{
    TBaseModSelfrm::FormShow();
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Dept order by bmnum"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_bmfrm::Edit1Change(const QString &text)
{
    const StaffQuery q = DepartmentSelectorQuery(text);
    OpenSQL(ADOQuery1, q.sql, q.params);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TSel_bmfrm::BtselClick() { chooseCurrentRow(QStringLiteral("bmnum")); }

void TSel_bmfrm::BtaddClick()
{
    QString name;
    EditDepartment(&ADOQuery1, QStringLiteral("add"), name);
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void SelectDepartment(const QString &caller, QString &code) { code = RunSelector<TSel_bmfrm>(caller); }
