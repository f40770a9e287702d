#include "masterdata/windows/fz_gys.h"

QPointer<TFz_gys> Fz_gys;

namespace {
QList<GridColumn> supplierColumns()
{
    return {partyColumn("gysnum", QStringLiteral("供应商编码"), 80), partyColumn("gysname", QStringLiteral("供应商名称"), 150),
            partyColumn("snum", QStringLiteral("类别编号"), 70),     partyColumn("sortname", QStringLiteral("类别"), 90),
            partyColumn("Qcyf", QStringLiteral("期初应付"), 80),     partyColumn("Qcyuf", QStringLiteral("期初预付"), 80),
            partyColumn("Balances", QStringLiteral("期初余额"), 80), partyColumn("Yfsum", QStringLiteral("应付余额"), 80),
            partyColumn("YufSum", QStringLiteral("预付余额"), 80),   partyColumn("BalSum", QStringLiteral("往来余额"), 80),
            partyColumn("lxman", QStringLiteral("联系人"), 70),      partyColumn("tel", QStringLiteral("电话"), 90),
            partyColumn("phone", QStringLiteral("手机"), 90),        partyColumn("add", QStringLiteral("地址"), 150),
            partyColumn("post", QStringLiteral("邮编"), 60),         partyColumn("fax", QStringLiteral("传真"), 90),
            partyColumn("email", QStringLiteral("E-mail"), 110),     partyColumn("http", QStringLiteral("网址"), 110),
            partyColumn("khyh", QStringLiteral("开户银行"), 110),    partyColumn("yhzh", QStringLiteral("银行账号"), 120),
            partyColumn("rem", QStringLiteral("备注"), 120),         partyColumn("stop", QStringLiteral("禁用"), 40, true)};
}
} // namespace

TFz_gys::TFz_gys(QWidget *parent) : TPartyListfrm(PartyKind::Supplier, supplierColumns(), parent) { Fz_gys = this; }

TFz_gys::~TFz_gys()
{
    if (Fz_gys == this)
        Fz_gys = nullptr;
}

void ShowSupplierList(const QString &)
{
    if (Fz_gys) {
        bringMdiChildToFront(Fz_gys);
        return;
    }
    OpenMdiChild(Fz_gys);
    TbaseMdizlfrm::placeNewListWindow(Fz_gys);
}
