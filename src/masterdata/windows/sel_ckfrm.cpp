/*
 * Sets up the warehouse selector keyed on cknum. With no search text it lists all of T_Storage in
 * code order; with text it runs a contains search over code, pinyin and name. Adding opens the
 * warehouse dialog on the selector's query.
 */
#include "masterdata/windows/sel_ckfrm.h"

#include "masterdata/quickfind.h"
#include "masterdata/windows/fz_ck_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

TSel_ckfrm::TSel_ckfrm(QWidget *parent) : TFlatModSelfrm(QStringLiteral("cknum"), parent)
{
    setUp("Sel_ckfrm", QStringLiteral("仓库选择"),
          {readOnlyColumn("cknum", QStringLiteral("仓库编码"), 100),
           readOnlyColumn("ckname", QStringLiteral("仓库名称"), 170), readOnlyColumn("rem", QStringLiteral("备注"), 220)});
}

void TSel_ckfrm::openAll() { OpenSQL(ADOQuery1, QStringLiteral("select * from T_Storage order by cknum")); }

void TSel_ckfrm::openMatching(const QString &text)
{
    // The where clause and its bound parameters come from the same FindConditions, so they must be
    // passed together.
    FindConditions where;
    where.contains({QStringLiteral("cknum"), QStringLiteral("py"), QStringLiteral("ckname")}, text);
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Storage") + where.where(), where.params());
}

void TSel_ckfrm::addRecord() { EditWarehouse(&ADOQuery1, QStringLiteral("add"), objectName()); }

void SelectWarehouse(const QString &caller, QString &code) { code = RunSelector<TSel_ckfrm>(caller); }
