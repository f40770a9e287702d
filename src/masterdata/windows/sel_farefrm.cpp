/*
 * Sets up the fee-item selector, keyed on fyname rather than a code. Both the full list and a
 * search go through OpenFeeItemChoices, with openAll passing an empty text, and adding opens the
 * fee-item dialog on the selector's query.
 */
#include "masterdata/windows/sel_farefrm.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_fy_add.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"

TSel_farefrm::TSel_farefrm(QWidget *parent) : TFlatModSelfrm(QStringLiteral("fyname"), parent)
{
    setUp("Sel_farefrm", QStringLiteral("选择费用项目"),
          {readOnlyColumn("fyname", QStringLiteral("费用项目"), 180), readOnlyColumn("rem", QStringLiteral("说明"), 240)});
}

void TSel_farefrm::openAll() { OpenFeeItemChoices(ADOQuery1, QString()); }

void TSel_farefrm::openMatching(const QString &text) { OpenFeeItemChoices(ADOQuery1, text); }

void TSel_farefrm::addRecord() { EditFeeItem(&ADOQuery1, QStringLiteral("add")); }

void SelectFeeItem(const QString &caller, QString &name) { name = RunSelector<TSel_farefrm>(caller); }
