/*
 * Sets up the supplier selector. All of its behaviour comes from the shared party selector given
 * PartyKind::Supplier. This file only fixes the grid's columns: code, name, category, the three
 * balance columns, contact, both phone numbers and address. SelectSupplier ignores its mode
 * argument and returns the selector's result through code.
 */
#include "masterdata/windows/sel_gysfrm.h"

#include "masterdata/windows/querygrid.h"

TSel_gysfrm::TSel_gysfrm(QWidget *parent)
    : TPartySelfrm(PartyKind::Supplier,
                   {
                       readOnlyColumn("gysnum", QStringLiteral("编码"), 70),
                       readOnlyColumn("gysname", QStringLiteral("供应商名称"), 140),
                       readOnlyColumn("sortname", QStringLiteral("类别"), 80),
                       readOnlyColumn("YfSum", QStringLiteral("应付余额"), 75),
                       readOnlyColumn("YufSum", QStringLiteral("预付余额"), 75),
                       readOnlyColumn("BalSum", QStringLiteral("往来余额"), 75),
                       readOnlyColumn("lxman", QStringLiteral("联系人"), 60),
                       readOnlyColumn("tel", QStringLiteral("电话"), 110),
                       readOnlyColumn("phone", QStringLiteral("手机"), 110),
                       readOnlyColumn("add", QStringLiteral("地址"), 140),
                   },
                   parent)
{
}

// The mode argument is unnamed and unused, so every mode opens the same selector.
void SelectSupplier(int, const QString &caller, QString &code) { code = RunSelector<TSel_gysfrm>(caller); }
