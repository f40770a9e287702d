/*
 * Sets up the department selector keyed on bmnum. With no search text it lists all of T_Dept in
 * code order; with text it runs the staff module's department query. Adding goes through the
 * department dialog on the selector's query.
 */
#include "masterdata/windows/sel_bmfrm.h"

#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

TSel_bmfrm::TSel_bmfrm(QWidget *parent) : TFlatModSelfrm(QStringLiteral("bmnum"), parent)
{
    setUp("Sel_bmfrm", QStringLiteral("部门选择"),
          {readOnlyColumn("bmnum", QStringLiteral("部门编码"), 100),
           readOnlyColumn("bmname", QStringLiteral("部门名称"), 170), readOnlyColumn("rem", QStringLiteral("备注"), 220)});
}

void TSel_bmfrm::openAll() { OpenSQL(ADOQuery1, QStringLiteral("select * from T_Dept order by bmnum")); }

void TSel_bmfrm::openMatching(const QString &text)
{
    const StaffQuery q = DepartmentSelectorQuery(text);
    OpenSQL(ADOQuery1, q.sql, q.params);
}

void TSel_bmfrm::addRecord()
{
    // Receives the dialog's name output, which this selector never reads.
    QString name;
    EditDepartment(&ADOQuery1, QStringLiteral("add"), name);
}

void SelectDepartment(const QString &caller, QString &code) { code = RunSelector<TSel_bmfrm>(caller); }
