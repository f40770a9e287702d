/*
 * Defines the supplier list window: a party list of kind Supplier showing a fixed set of read-only
 * columns. The global Fz_gys tracks the open window, so ShowSupplierList brings an existing one to
 * the front instead of opening a second.
 */
#include "masterdata/windows/fz_gys.h"

#include "masterdata/windows/querygrid.h"

// Set by the constructor and cleared by the destructor; as a QPointer it also reads null once the
// window is deleted.
QPointer<TFz_gys> Fz_gys;

namespace {
QList<GridColumn> supplierColumns()
{
    // Every column is read-only; only 禁用 shows as yes/no. The order here is the order the grid
    // shows.
    return {
        readOnlyColumn("gysnum", QStringLiteral("供应商编码"), 80),
        readOnlyColumn("gysname", QStringLiteral("供应商名称"), 150),
        readOnlyColumn("snum", QStringLiteral("类别编号"), 70),
        readOnlyColumn("sortname", QStringLiteral("类别"), 90),
        readOnlyColumn("Qcyf", QStringLiteral("期初应付"), 80),
        readOnlyColumn("Qcyuf", QStringLiteral("期初预付"), 80),
        readOnlyColumn("Balances", QStringLiteral("期初余额"), 80),
        readOnlyColumn("Yfsum", QStringLiteral("应付余额"), 80),
        readOnlyColumn("YufSum", QStringLiteral("预付余额"), 80),
        readOnlyColumn("BalSum", QStringLiteral("往来余额"), 80),
        readOnlyColumn("lxman", QStringLiteral("联系人"), 70),
        readOnlyColumn("tel", QStringLiteral("电话"), 110),
        readOnlyColumn("phone", QStringLiteral("手机"), 110),
        readOnlyColumn("add", QStringLiteral("地址"), 150),
        readOnlyColumn("post", QStringLiteral("邮编"), 60),
        readOnlyColumn("fax", QStringLiteral("传真"), 110),
        readOnlyColumn("email", QStringLiteral("E-mail"), 110),
        readOnlyColumn("http", QStringLiteral("网址"), 110),
        readOnlyColumn("khyh", QStringLiteral("开户银行"), 110),
        readOnlyColumn("yhzh", QStringLiteral("银行账号"), 150),
        readOnlyColumn("rem", QStringLiteral("备注"), 120),
        yesNoColumn("stop", QStringLiteral("禁用"), 40),
    };
}
} // namespace

TFz_gys::TFz_gys(QWidget *parent) : TPartyListfrm(PartyKind::Supplier, supplierColumns(), parent) { Fz_gys = this; }

TFz_gys::~TFz_gys()
{
    // Clears the global only if it still names this window, so destroying an older window cannot
    // clear a newer one.
    if (Fz_gys == this)
        Fz_gys = nullptr;
}

// The caller name is not used.
void ShowSupplierList(const QString &)
{
    if (Fz_gys) {
        bringMdiChildToFront(Fz_gys);
        return;
    }
    OpenMdiChild(Fz_gys);
    // Positions the window just opened; an existing window is only brought forward and keeps its
    // place.
    TbaseMdizlfrm::placeNewListWindow(Fz_gys);
}
