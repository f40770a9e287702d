/*
 * Builds the main menu once as a static tree of entries, each item carrying a component name,
 * caption, rule, rights key and optional gate. Lookups flatten the tree into item pointers.
 * Windows register openers by component name in a process-wide map, and RunCommand checks the
 * started state for bills, then the right, then the gate, and only then calls the opener.
 */
#include "shell/commands.h"

#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"

#include <QHash>

namespace {

// The rights key is set only for checked rules and defaults to the trimmed caption. For example,
// R("N5", "系统日志") gets the key "系统日志", while M("N4", "账套设置", "帐套设置") keeps the explicit key.
MenuEntry item(const QString &component, const QString &caption, CommandRule rule, const QString &rightKey = QString())
{
    MenuEntry e;
    e.component = component;
    e.caption = caption;
    e.rule = rule;
    if (rule != CommandRule::None)
        e.rightKey = rightKey.isEmpty() ? caption.trimmed() : rightKey;
    return e;
}

MenuEntry R(const QString &component, const QString &caption, const QString &key = QString())
{
    return item(component, caption, CommandRule::Right, key);
}
MenuEntry B(const QString &component, const QString &caption, const QString &key = QString())
{
    return item(component, caption, CommandRule::Bill, key);
}
MenuEntry M(const QString &component, const QString &caption, const QString &key = QString())
{
    return item(component, caption, CommandRule::Modal, key);
}
// Items built with N have no rule and an empty key, so RunCommand skips the rights check for them.
MenuEntry N(const QString &component, const QString &caption) { return item(component, caption, CommandRule::None); }

MenuEntry sep()
{
    MenuEntry e;
    e.kind = MenuEntry::Separator;
    return e;
}

// Submenus carry no rule or key; only their children can be run.
MenuEntry menu(const QString &component, const QString &caption, QList<MenuEntry> children)
{
    MenuEntry e;
    e.kind = MenuEntry::Submenu;
    e.component = component;
    e.caption = caption;
    e.children = std::move(children);
    return e;
}

MenuEntry gated(MenuEntry e, CommandGate gate)
{
    e.gate = gate;
    return e;
}

// This sets only the flag; RunCommand does not test it, so a registered opener still runs.
MenuEntry hidden(MenuEntry e)
{
    e.hiddenByDesign = true;
    return e;
}

#define S(x) QStringLiteral(x)

QList<MenuEntry> buildMenu()
{
    QList<MenuEntry> top;
    top << menu(S("N00011"), S("【系统管理】"),
                {N(S("Cxdl"), S("重新登陆")), N(S("N1"), S("密码修改")), M(S("N2"), S("用户及权限")),
                 M(S("N4"), S("账套设置"), S("帐套设置")), R(S("N5"), S("系统日志")), M(S("N25"), S("系统重建")), sep(),
                 R(S("N8"), S("数据备份")), R(S("N9"), S("数据恢复")), R(S("N10"), S("数据压缩与修复")), sep(),
                 gated(R(S("N12"), S("月度结账")), CommandGate::StartedForMonthEnd),
                 gated(R(S("N32"), S("账套结转")), CommandGate::StartedForCarryOver), sep(),
                 N(S("N16"), S("退出系统"))});
    top << menu(S("N00031"), S("【资料设置】"),
                {R(S("N6"), S("商品资料")), R(S("N166"), S("仓库资料")), R(S("N163"), S("客户资料")),
                 R(S("N164"), S("供应商资料")), R(S("N20"), S("部门资料")), R(S("N21"), S("员工资料")),
                 R(S("N89"), S("数据字典")), sep(), R(S("N23"), S("结算账户")), R(S("N27"), S("费用项目")),
                 R(S("N28"), S("其他收支项目")), sep(), R(S("N18"), S("期初库存")), R(S("N31"), S("期初应收")),
                 R(S("N167"), S("期初应付")), R(S("N168"), S("期初账户余额"), S("期初现金银行")),
                 gated(N(S("N48"), S("启用账套")), CommandGate::NotOperator)});
    top << menu(S("N33"), S("【业务管理】"),
                {B(S("N38"), S("采购订单")), B(S("N39"), S("采购入库单")), B(S("N40"), S("采购退货单")), sep(),
                 B(S("N42"), S("销售订单")), B(S("N43"), S("销售出库单")), B(S("N44"), S("销售退货单")), sep(),
                 B(S("N49"), S("其他入库单")), B(S("N50"), S("其他出库单")), B(S("N46"), S("仓库调拨单")),
                 B(S("N47"), S("库存盘点单")), B(S("N53"), S("商品调价单")), hidden(N(S("N170"), S("组装拆卸单")))});
    top << menu(S("N34"), S("【资金管理】"),
                {B(S("N56"), S("付款单")), B(S("N55"), S("收款单")), sep(), B(S("N60"), S("其他付款单")),
                 B(S("N59"), S("其他收款单")), B(S("N51"), S("核销单")), B(S("N61"), S("资金调拨单")),
                 B(S("N58"), S("费用单"), S("费用支出单")), sep(),
                 menu(S("N54"), S("财务调帐"),
                      {B(S("N171"), S("应付款调整")), B(S("N173"), S("应收款调整")), B(S("N174"), S("账户资金调整"))})});
    // The caption has trailing spaces, so the rights key is given explicitly; trimming would yield
    // the same text.
    top << menu(S("N35"), S("【报表查询】"),
                {R(S("N62"), S("单据查询中心   "), S("单据查询中心")), R(S("N110"), S("即时库存查询")), sep(),
                 menu(S("N66"), S("销售报表"),
                      {R(S("N76"), S("销售排行榜")), R(S("N84"), S("销售出库汇总表")), R(S("N83"), S("销售出库明细表")),
                       R(S("N91"), S("销售订单汇总表")), R(S("N63"), S("销售订单明细表")),
                       R(S("N82"), S("销售订单执行情况表")), R(S("N72"), S("销售退货汇总表")),
                       R(S("N92"), S("销售退货明细表")), R(S("N87"), S("销售毛利汇总表")),
                       R(S("N86"), S("销售毛利明细表")), R(S("N78"), S("业务员业绩分析"), S("业务员业绩分析表")),
                       R(S("N80"), S("销售收款一览表"))}),
                 menu(S("N67"), S("采购报表"),
                      {R(S("N100"), S("采购入库汇总表")), R(S("N99"), S("采购入库明细表")),
                       R(S("N105"), S("采购订单汇总表")), R(S("N106"), S("采购订单明细表")),
                       R(S("N17"), S("采购订单执行情况表")), R(S("N108"), S("采购退货汇总表")),
                       R(S("N109"), S("采购退货明细表")), R(S("N36"), S("采购付款一览表"))}),
                 menu(S("N68"), S("库存报表"),
                      {R(S("N112"), S("库存状况分布")), R(S("N113"), S("商品收发汇总表")),
                       R(S("N114"), S("商品收发明细表")), R(S("N81"), S("收发业务汇总表")),
                       R(S("N118"), S("其它出库查询表")), R(S("N119"), S("其它入库查询表")),
                       R(S("N117"), S("仓库调拨查询表")), R(S("N120"), S("库存盘点查询表")),
                       R(S("N85"), S("商品调价查询表"))}),
                 menu(S("N70"), S("资金报表"),
                      {R(S("N130"), S("应收账款汇总表")), R(S("N131"), S("应收账款明细表")),
                       R(S("N132"), S("应付账款汇总表")), R(S("N133"), S("应付账款明细表")),
                       R(S("N129"), S("结算账户余额表")), R(S("N128"), S("账户收支明细表")),
                       R(S("N142"), S("收款一览表")), R(S("N143"), S("付款一览表")), R(S("N135"), S("往来对账单")),
                       R(S("N144"), S("其它收支查询")), R(S("N145"), S("资金调拨查询")),
                       R(S("N14"), S("财务调账查询")), R(S("N137"), S("费用支出汇总表")),
                       R(S("N136"), S("费用支出明细表"))}),
                 menu(S("N75"), S("经营分析报表"),
                      {R(S("N148"), S("经营状况分析表")), R(S("N149"), S("资产负债分析表")),
                       R(S("N146"), S("月度销售统计表")), R(S("N151"), S("月度经营状况表")),
                       hidden(N(S("N152"), S("月度资产负债表"))), R(S("N154"), S("月度业务金额表")),
                       R(S("N147"), S("年度销售统计表"))})});
    top << menu(S("N26"), S("【辅助功能】"),
                {N(S("N13"), S("导航图")), N(S("N94"), S("超限期提醒")), sep(), N(S("N29"), S("重算往来余额")),
                 N(S("N93"), S("重算商品成本")), sep(), N(S("N156"), S("计算器")), N(S("N165"), S("记事本"))});
    // A top-level item that is not a submenu; collect still lists it because its kind is Item.
    top << N(S("N160"), S("【系统挂起】"));
    top << menu(S("N37"), S("【帮助】"),
                {N(S("N158"), S("帮助主题")), sep(), N(S("N95"), S("Tamsel在线")), N(S("N96"), S("在线问题反馈")), sep(),
                 N(S("N162"), S("关于"))});
    return top;
}

#undef S

// This walks depth first in menu order, skipping separators and descending into submenus. The
// pointers point into the static table from mainMenu, which is const and never changes, so they
// stay valid.
void collect(const QList<MenuEntry> &entries, QList<const MenuEntry *> &out)
{
    for (const MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Item)
            out << &e;
        else if (e.kind == MenuEntry::Submenu)
            collect(e.children, out);
    }
}

QHash<QString, CommandOpener> &openers()
{
    // A function-local static, created on first use, so registration works whenever it is first
    // called.
    static QHash<QString, CommandOpener> map;
    return map;
}

} // namespace

const QList<MenuEntry> &mainMenu()
{
    // Built once on the first call; every later call returns the same list.
    static const QList<MenuEntry> menuTable = buildMenu();
    return menuTable;
}

QList<const MenuEntry *> allCommands()
{
    QList<const MenuEntry *> out;
    collect(mainMenu(), out);
    return out;
}

const MenuEntry *findCommand(const QString &component)
{
    // This rebuilds the flat list on each call and returns the first item with that component, or
    // nullptr.
    for (const MenuEntry *e : allCommands())
        if (e->component == component)
            return e;
    return nullptr;
}

// insert replaces an earlier opener registered for the same component.
void registerCommand(const QString &component, CommandOpener opener) { openers().insert(component, std::move(opener)); }
void unregisterCommand(const QString &component) { openers().remove(component); }
bool hasCommand(const QString &component) { return openers().contains(component); }

bool RunCommand(const QString &component)
{
    const MenuEntry *e = findCommand(component);
    if (!e)
        return false;
    // Bills are checked for the started state before the right, so an unstarted set refuses them
    // without a rights prompt.
    if (e->rule == CommandRule::Bill && !SettingFlag(QStringLiteral("SysStat"))) {
        ShowMsg(2, 1, QStringLiteral("账套未启用，无法录入业务数据！"), QStringLiteral("请到资料设置中启用账套后，再试！"));
        return false;
    }
    if (e->rule != CommandRule::None && !CheckRight(e->rightKey, QStringLiteral("isRun")))
        return false;
    // Gates run after the right. Month-end and carry-over need SysStat, and NotOperator refuses
    // the operator group by its trimmed name.
    switch (e->gate) {
    case CommandGate::None:
        break;
    case CommandGate::StartedForMonthEnd:
        if (!SettingFlag(QStringLiteral("SysStat"))) {
            ShowMsg(2, 1, QStringLiteral("账套未启用，无法进行月度结账！"));
            return false;
        }
        break;
    case CommandGate::StartedForCarryOver:
        if (!SettingFlag(QStringLiteral("SysStat"))) {
            ShowMsg(2, 1, QStringLiteral("账套未启用，无法结转账套！"));
            return false;
        }
        break;
    case CommandGate::NotOperator:
        if (loginContext().CurrentUserGroup.trimmed() == QStringLiteral("操作员")) {
            ShowMsg(2, 1, QStringLiteral("只有系统管理员或管理员权限的用户才可"), QStringLiteral("启用账套!"));
            return false;
        }
        break;
    }
    const auto it = openers().constFind(component);
    // An unregistered component, or an empty std::function, returns false without any message,
    // after all checks have passed.
    if (it == openers().constEnd() || !*it)
        return false;
    (*it)();
    return true;
}
