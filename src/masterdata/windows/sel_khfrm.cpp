#include "masterdata/windows/sel_khfrm.h"

#include "masterdata/windows/partylistfrm.h"

TSel_khfrm::TSel_khfrm(QWidget *parent)
    : TPartySelfrm(PartyKind::Customer,
                   {partyColumn("khnum", QStringLiteral("编码"), 70), partyColumn("khname", QStringLiteral("客户名称"), 140),
                    partyColumn("sortname", QStringLiteral("类别"), 80), partyColumn("area", QStringLiteral("区域"), 60),
                    partyColumn("YsSum", QStringLiteral("应收余额"), 75), partyColumn("YusSum", QStringLiteral("预收余额"), 75),
                    partyColumn("Balsum", QStringLiteral("往来余额"), 75), partyColumn("lxman", QStringLiteral("联系人"), 60),
                    partyColumn("Tel", QStringLiteral("电话"), 90), partyColumn("add", QStringLiteral("地址"), 140)},
                   parent)
{
}

void SelectCustomer(int, const QString &caller, QString &code) { code = RunSelector<TSel_khfrm>(caller); }
