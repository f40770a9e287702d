/*
 * Supplies the navigation page: its size for a given screen, the areas offered before and after
 * the account set is started, and a static table linking each on-screen element (place, element
 * name, caption) to the component that runs it. fireMenuItem runs a component through the command
 * registry. The table is built once, on the first call to navigationElements, and only read
 * afterwards.
 */
#include "shell/navigation.h"

#include "shell/commands.h"
#include "shell/sharedfunctions.h"

// RoundDecimals at 0 places, cast to int; every page dimension goes through it.
int layoutRound(double x) { return int(RoundDecimals(0, x)); }

QSize navigationPageSize(const QSize &screen)
{
    const int w = screen.width();
    const int h = screen.height();
    // A zero or negative dimension gives an empty QSize instead of a scaled one.
    if (w <= 0 || h <= 0)
        return {};
    // Tenths and hundredths as exact fractions, so a half stays a half.
    const bool fourToThree = RoundDecimals(4, double(w) / h) == RoundDecimals(4, 4.0 / 3.0);
    // Example: 1024×768 gives 921.6 by 614.4 before rounding (80 percent height); 1920×1080 gives
    // 1728 by 918 (85 percent).
    return {layoutRound(w * 9.0 / 10.0), fourToThree ? layoutRound(h * 8.0 / 10.0) : layoutRound(h * 85.0 / 100.0)};
}

QList<NavigationArea> offeredAreas(bool started)
{
    // Before the set is started only Opening and System are offered; afterwards Opening is dropped
    // and System stays last.
    if (!started)
        return {NavigationArea::Opening, NavigationArea::System};
    return {NavigationArea::Sales,    NavigationArea::Purchase, NavigationArea::Warehouse,
            NavigationArea::Funds,    NavigationArea::Analysis, NavigationArea::System};
}

namespace {

QList<NavigationElement> buildElements()
{
    QList<NavigationElement> out;
    // Each entry is place, element name, caption and component, all read as UTF-8.
    auto add = [&out](const char *place, const char *element, const char *caption, const char *component) {
        out.append({QString::fromUtf8(place), QString::fromUtf8(element), QString::fromUtf8(caption),
                    QString::fromUtf8(component)});
    };
    // A component may stand behind several elements: N110 appears six times, under the sales,
    // purchase and warehouse places and their report lists, and N56 under both PanCg and PanZj.
    add("PanXs", "BtXSDD", "销售订单", "N42");
    add("PanXs", "BTXSCK", "销售单", "N43");
    add("PanXs", "BtXSStock", "即时库存", "N110");
    add("PanXs", "BtXSSKD", "收款单", "N55");
    add("PanXs", "BtXSTH", "销售退货单", "N44");
    add("PanCg", "Btcgdd", "采购订单", "N38");
    add("PanCg", "BtCgrk", "采购单", "N39");
    add("PanCg", "BtCGStock", "即时库存", "N110");
    add("PanCg", "BtCgFkd", "付款单", "N56");
    add("PanCg", "BtCgTh", "采购退货单", "N40");
    add("PanCk", "BtQtck", "其他出库单", "N50");
    add("PanCk", "ckjsstock", "即时库存", "N110");
    add("PanCk", "BtSPTJ", "商品调价单", "N53");
    add("PanCk", "BtQtrk", "其他入库单", "N49");
    add("PanCk", "BtCkPd", "库存盘点单", "N47");
    add("PanCk", "BtCkdb", "仓库调拨单", "N46");
    add("PanZj", "BtQtfk", "其他付款单", "N60");
    add("PanZj", "BtZjDb", "资金调拨单", "N61");
    add("PanZj", "BtFkd", "付款单", "N56");
    add("PanZj", "BtHXD", "核销单", "N51");
    add("PanZj", "BtQtsk", "其他收款单", "N59");
    add("PanZj", "BtFree", "费用支出单", "N58");
    add("PanZj", "BtSKD", "收款单", "N55");
    add("Panfx", "btfx1", "经营状况分析表", "N148");
    add("Panfx", "btfx2", "资产负债分析表", "N149");
    add("Panfx", "btfx3", "月度经营状况表", "N151");
    add("Panfx", "btfx4", "月度业务金额表", "N154");
    add("Panfx", "btfx5", "月度销售统计表", "N146");
    add("Panfx", "btfx6", "年度销售统计表", "N147");
    add("PanSys", "BtSysSetup", "帐套设置", "N4");
    add("PanSys", "BtLogs", "系统日志", "N5");
    add("PanSys", "BtUser", "用户管理", "N2");
    add("PanSys", "BtPass", "密码修改", "N1");
    add("PanSys", "BtSave", "数据备份", "N8");
    add("PanSys", "BtBack", "数据恢复", "N9");
    add("PanQc", "qcsetup", "帐套设置", "N4");
    add("PanQc", "btqcgoods", "期初库存", "N18");
    add("PanQc", "btqcys", "期初应收余额", "N31");
    add("PanQc", "btqcyf", "期初应付余额", "N167");
    add("PanQc", "btqcbank", "期初账户余额", "N168");
    add("PanQc", "btsysstat", "启用帐套", "N48");
    add("PopupMenu1", "pmGoods", "商品资料", "N6");
    add("PopupMenu1", "pmStorage", "仓库资料", "N166");
    add("PopupMenu1", "pmkh", "客户资料", "N163");
    add("PopupMenu1", "pmgys", "供应商资料", "N164");
    add("PopupMenu1", "pmBank", "结算账户资料", "N23");
    add("PopupMenu1", "pmDept", "部门资料", "N20");
    add("PopupMenu1", "pmEmployee", "员工资料", "N21");
    add("PopupMenu1", "pmDict", "数据字典", "N89");
    add("PanZl", "Goodszl", "商品资料", "N6");
    add("PanZl", "khzl", "客户资料", "N163");
    add("PanZl", "gyszl", "供应商资料", "N164");
    add("PanZl", "ckzl", "仓库资料", "N166");
    add("PanZl", "zhzl", "结算账户", "N23");
    add("PanZl", "ygzl", "员工资料", "N21");
    add("PanZl", "bmzl", "部门资料", "N20");

    // The report lists: links named after their list and place.
    struct Link { const char *caption; const char *component; };
    // Element names are the prefix plus a 1-based position, so the first FindXsPan link is xsFind1
    // and the last of its eighteen is xsFind18; reordering links renumbers their names.
    auto list = [&out](const char *place, const char *prefix, std::initializer_list<Link> links) {
        int i = 0;
        for (const Link &l : links)
            out.append({QString::fromUtf8(place), QString::fromUtf8(prefix) + QString::number(++i),
                        QString::fromUtf8(l.caption), QString::fromUtf8(l.component)});
    };
    list("FindXsPan", "xsFind",
         {{"单据查询中心", "N62"}, {"即时库存查询", "N110"}, {"销售排行榜", "N76"}, {"销售订单汇总表", "N91"},
          {"销售订单明细表", "N63"}, {"销售订单执行情况表", "N82"}, {"销售出库汇总表", "N84"},
          {"销售出库明细表", "N83"}, {"销售退货汇总表", "N72"}, {"销售退货明细表", "N92"},
          {"销售毛利汇总表", "N87"}, {"销售毛利明细表", "N86"}, {"业务员业绩分析表", "N78"},
          {"销售收款一览表", "N80"}, {"月度销售统计表", "N146"}, {"年度销售统计表", "N147"},
          {"应收账款汇总表", "N130"}, {"应收账款明细表", "N131"}});
    list("FindCgPan", "cgFind",
         {{"单据查询中心", "N62"}, {"即时库存查询", "N110"}, {"采购订单汇总表", "N105"}, {"采购订单明细表", "N106"},
          {"采购订单执行情况表", "N17"}, {"采购入库汇总表", "N100"}, {"采购入库明细表", "N99"},
          {"采购退货汇总表", "N108"}, {"采购退货明细表", "N109"}, {"采购付款一览表", "N36"},
          {"应付账款汇总表", "N132"}, {"应付账款明细表", "N133"}});
    list("FindCkPan", "ckFind",
         {{"单据查询中心", "N62"}, {"即时库存查询", "N110"}, {"库存分布状况表", "N112"}, {"商品收发汇总表", "N113"},
          {"商品收发明细表", "N114"}, {"收发业务汇总表", "N81"}, {"其它出库查询表", "N118"},
          {"其它入库查询表", "N119"}, {"仓库调拨查询表", "N117"}, {"库存盘点查询表", "N120"},
          {"商品调价查询表", "N85"}, {"月度业务金额表", "N154"}});
    list("FindZjPan", "zjFind",
         {{"单据查询中心", "N62"}, {"应收账款汇总表", "N130"}, {"应收账款明细表", "N131"}, {"应付账款汇总表", "N132"},
          {"应付账款明细表", "N133"}, {"结算账户余额表", "N129"}, {"账户收支明细表", "N128"},
          {"收款一览表", "N142"}, {"付款一览表", "N143"}, {"往来对账单", "N135"}, {"其它收付款查询表", "N144"},
          {"资金调拨查询表", "N145"}, {"财务调账查询表", "N14"}, {"费用支出汇总表", "N137"},
          {"费用支出明细表", "N136"}, {"经营状况分析表", "N148"}, {"月度经营状况表", "N151"},
          {"资产负债分析表", "N149"}});
    return out;
}

} // namespace

const QList<NavigationElement> &navigationElements()
{
    // Initialization of a function-local static runs once, on the first call, even with several
    // threads; later calls return the same list.
    static const QList<NavigationElement> elements = buildElements();
    return elements;
}

bool fireMenuItem(const QString &component)
{
    // An unknown component returns false without running anything; otherwise the result is
    // whatever RunCommand reports.
    if (!hasCommand(component))
        return false;
    return RunCommand(component);
}
