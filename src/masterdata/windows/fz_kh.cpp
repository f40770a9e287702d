/*
 * Customer list window. A fixed set of read-only grid columns goes to TPartyListfrm together with
 * the Customer kind, and that base does the listing. The global guarded pointer Fz_kh tracks the
 * open instance, so ShowCustomerList raises it instead of opening a second one.
 */
#include "masterdata/windows/fz_kh.h"

#include "masterdata/windows/querygrid.h"

QPointer<TFz_kh> Fz_kh;

namespace {
// Built anew on each call. Each column is read-only and carries its field name, caption and width
// in pixels.
QList<GridColumn> customerColumns()
{
    return {
        readOnlyColumn("khnum", QStringLiteral("客户编码"), 80),
        readOnlyColumn("khname", QStringLiteral("客户名称"), 150),
        readOnlyColumn("Snum", QStringLiteral("类别编码"), 70),
        readOnlyColumn("sortname", QStringLiteral("类别"), 90),
        readOnlyColumn("Qcys", QStringLiteral("期初应收"), 80),
        readOnlyColumn("Qcyus", QStringLiteral("期初预收"), 80),
        readOnlyColumn("Balances", QStringLiteral("期初余额"), 80),
        readOnlyColumn("YsSum", QStringLiteral("应收余额"), 80),
        readOnlyColumn("YusSum", QStringLiteral("预收余额"), 80),
        readOnlyColumn("BalSum", QStringLiteral("往来余额"), 80),
        readOnlyColumn("dj", QStringLiteral("客户等级"), 70),
        readOnlyColumn("area", QStringLiteral("区域"), 70),
        readOnlyColumn("lxman", QStringLiteral("联系人"), 70),
        readOnlyColumn("tel", QStringLiteral("电话"), 110),
        readOnlyColumn("add", QStringLiteral("地址"), 150),
        readOnlyColumn("post", QStringLiteral("邮编"), 60),
        readOnlyColumn("fax", QStringLiteral("传真"), 110),
        readOnlyColumn("phone", QStringLiteral("手机"), 110),
        readOnlyColumn("Email", QStringLiteral("E-mail"), 110),
        readOnlyColumn("http", QStringLiteral("网址"), 110),
        readOnlyColumn("khyh", QStringLiteral("开户银行"), 110),
        readOnlyColumn("yhzh", QStringLiteral("银行账号"), 150),
        readOnlyColumn("dwsh", QStringLiteral("税号"), 150),
        readOnlyColumn("xyed", QStringLiteral("信誉额度"), 80),
        readOnlyColumn("rem", QStringLiteral("备注"), 120),
    };
}
} // namespace

// The pointer is set as soon as the window exists, so a later ShowCustomerList call finds it.
TFz_kh::TFz_kh(QWidget *parent) : TPartyListfrm(PartyKind::Customer, customerColumns(), parent) { Fz_kh = this; }

TFz_kh::~TFz_kh()
{
    // A QPointer only goes null when QObject's own destructor runs, which is after this one.
    // Clearing it here makes it null sooner, and the check leaves the pointer alone if it names
    // another window.
    if (Fz_kh == this)
        Fz_kh = nullptr;
}

void ShowCustomerList(const QString &)
{
    // An open list is raised rather than duplicated. The caption argument is ignored.
    if (Fz_kh) {
        bringMdiChildToFront(Fz_kh);
        return;
    }
    OpenMdiChild(Fz_kh);
    TbaseMdizlfrm::placeNewListWindow(Fz_kh);
}
