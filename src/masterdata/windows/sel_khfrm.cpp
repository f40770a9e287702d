/*
 * Sets up the customer selector. All of its behaviour comes from the shared party selector given
 * PartyKind::Customer. This file only fixes the grid's columns: code, name, category, area, the
 * three balance columns, contact, telephone and address. SelectCustomer ignores its mode argument
 * and returns the selector's result through code.
 */
#include "masterdata/windows/sel_khfrm.h"

#include "masterdata/windows/querygrid.h"

TSel_khfrm::TSel_khfrm(QWidget *parent)
    : TPartySelfrm(PartyKind::Customer,
                   {
                       readOnlyColumn("khnum", QStringLiteral("编码"), 70),
                       readOnlyColumn("khname", QStringLiteral("客户名称"), 140),
                       readOnlyColumn("sortname", QStringLiteral("类别"), 80),
                       readOnlyColumn("area", QStringLiteral("区域"), 60),
                       readOnlyColumn("YsSum", QStringLiteral("应收余额"), 75),
                       readOnlyColumn("YusSum", QStringLiteral("预收余额"), 75),
                       readOnlyColumn("Balsum", QStringLiteral("往来余额"), 75),
                       readOnlyColumn("lxman", QStringLiteral("联系人"), 60),
                       readOnlyColumn("Tel", QStringLiteral("电话"), 110),
                       readOnlyColumn("add", QStringLiteral("地址"), 140),
                   },
                   parent)
{
}

// The mode argument is unnamed and unused, so every mode opens the same selector.
void SelectCustomer(int, const QString &caller, QString &code) { code = RunSelector<TSel_khfrm>(caller); }
