#include "masterdata/windows/sel_gysfrm.h"

#include "masterdata/windows/partylistfrm.h"

TSel_gysfrm::TSel_gysfrm(QWidget *parent)
    : TPartySelfrm(PartyKind::Supplier,
                   {partyColumn("gysnum", QStringLiteral("编码"), 70), partyColumn("gysname", QStringLiteral("供应商名称"), 140),
                    partyColumn("sortname", QStringLiteral("类别"), 80), partyColumn("YfSum", QStringLiteral("应付余额"), 75),
                    partyColumn("YufSum", QStringLiteral("预付余额"), 75), partyColumn("BalSum", QStringLiteral("往来余额"), 75),
                    partyColumn("lxman", QStringLiteral("联系人"), 60), partyColumn("tel", QStringLiteral("电话"), 90),
                    partyColumn("phone", QStringLiteral("手机"), 90), partyColumn("add", QStringLiteral("地址"), 140)},
                   parent)
{
}

void SelectSupplier(int, const QString &caller, QString &code) { code = RunSelector<TSel_gysfrm>(caller); }
