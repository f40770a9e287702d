#include "masterdata/windows/fz_kh.h"

QPointer<TFz_kh> Fz_kh;

namespace {
QList<GridColumn> customerColumns()
{
    return {partyColumn("khnum", QStringLiteral("客户编码"), 80),   partyColumn("khname", QStringLiteral("客户名称"), 150),
            partyColumn("Snum", QStringLiteral("类别编码"), 70),    partyColumn("sortname", QStringLiteral("类别"), 90),
            partyColumn("Qcys", QStringLiteral("期初应收"), 80),    partyColumn("Qcyus", QStringLiteral("期初预收"), 80),
            partyColumn("Balances", QStringLiteral("期初余额"), 80), partyColumn("YsSum", QStringLiteral("应收余额"), 80),
            partyColumn("YusSum", QStringLiteral("预收余额"), 80),  partyColumn("BalSum", QStringLiteral("往来余额"), 80),
            partyColumn("dj", QStringLiteral("客户等级"), 70),      partyColumn("area", QStringLiteral("区域"), 70),
            partyColumn("lxman", QStringLiteral("联系人"), 70),     partyColumn("tel", QStringLiteral("电话"), 90),
            partyColumn("add", QStringLiteral("地址"), 150),        partyColumn("post", QStringLiteral("邮编"), 60),
            partyColumn("fax", QStringLiteral("传真"), 90),         partyColumn("phone", QStringLiteral("手机"), 90),
            partyColumn("Email", QStringLiteral("E-mail"), 110),    partyColumn("http", QStringLiteral("网址"), 110),
            partyColumn("khyh", QStringLiteral("开户银行"), 110),   partyColumn("yhzh", QStringLiteral("银行账号"), 120),
            partyColumn("dwsh", QStringLiteral("税号"), 110),       partyColumn("xyed", QStringLiteral("信誉额度"), 80),
            partyColumn("rem", QStringLiteral("备注"), 120)};
}
} // namespace

TFz_kh::TFz_kh(QWidget *parent) : TPartyListfrm(PartyKind::Customer, customerColumns(), parent) { Fz_kh = this; }

TFz_kh::~TFz_kh()
{
    if (Fz_kh == this)
        Fz_kh = nullptr;
}

void ShowCustomerList(const QString &)
{
    if (Fz_kh) {
        bringMdiChildToFront(Fz_kh);
        return;
    }
    OpenMdiChild(Fz_kh);
    TbaseMdizlfrm::placeNewListWindow(Fz_kh);
}
