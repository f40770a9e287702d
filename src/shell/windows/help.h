#pragma once
#include <QString>
#include <QStringList>

// Shows a help topic such as "htm/系统登录.htm"; a missing topic gets the
// help error box.
void OpenHelpTopic(const QString &topic);

// Every help topic the windows ask for, in one place, so that a test can
// find each file in the program folder. A window's topic is as a rule
// "htm/" + its caption + ".htm".
namespace HelpTopic {
inline const QString Contents = QStringLiteral("index.htm"); // 帮助主题 of the main menu
inline const QString Login = QStringLiteral("htm/系统登录.htm");
inline const QString AccountSets = QStringLiteral("htm/账套管理.htm");
inline const QString Settings = QStringLiteral("htm/账套设置.htm");
inline const QString Users = QStringLiteral("htm/用户及权限.htm");
inline const QString LockScreen = QStringLiteral("htm/系统挂起.htm");
inline const QString Log = QStringLiteral("htm/系统日志.htm");
inline const QString GridColumns = QStringLiteral("htm/通用表格列配置.htm");
inline const QString Wordbook = QStringLiteral("htm/数据字典.htm");
inline const QString PrintFormats = QStringLiteral("htm/通用打印报表设计.htm");
inline const QString Reminders = QStringLiteral("htm/超限期提醒.htm");

// The master-data lists and the bill windows take their topic from their caption.
inline QString forCaption(const QString &caption) { return QStringLiteral("htm/") + caption + QStringLiteral(".htm"); }
inline const QStringList ListCaptions = {
    QStringLiteral("商品资料"), QStringLiteral("仓库资料"), QStringLiteral("客户资料"),
    QStringLiteral("供应商资料"), QStringLiteral("结算账户"), QStringLiteral("部门资料"),
    QStringLiteral("员工资料"), QStringLiteral("其他收支项目"), QStringLiteral("费用项目")};
// The bill windows whose page ships; each bill adds its own with its window.
inline const QStringList BillCaptions = {QStringLiteral("销售订单"), QStringLiteral("销售出库单"),
                                         QStringLiteral("销售退货单"), QStringLiteral("采购订单"),
                                         QStringLiteral("采购入库单"), QStringLiteral("采购退货单"),
                                         QStringLiteral("其他入库单"), QStringLiteral("其他出库单"),
                                         QStringLiteral("商品调价单"),
                                         QStringLiteral("仓库调拨单"),
                                         // receivable and payable adjustments
                                         QStringLiteral("应收款调整"), QStringLiteral("应付款调整"),
                                         QStringLiteral("库存盘点单"),
                                         // receipts and payments
                                         QStringLiteral("收款单"), QStringLiteral("付款单"),
                                         // other receipts and payments, fee bill (and its ledger name's topic)
                                         QStringLiteral("其他收款单"), QStringLiteral("其他付款单"),
                                         QStringLiteral("费用支出单"), QStringLiteral("费用单"),
                                         // account fund adjustment
                                         QStringLiteral("账户资金调整"),
                                         // fund transfer
                                         QStringLiteral("资金调拨单"),
                                         // write-off
                                         QStringLiteral("核销单")};

// Opening data and period processing.
inline const QStringList PeriodCaptions = {QStringLiteral("期初库存"), QStringLiteral("期初应收"),
                                           QStringLiteral("期初应付"), QStringLiteral("期初账户余额"),
                                           QStringLiteral("数据备份"), QStringLiteral("数据恢复"),
                                           QStringLiteral("数据压缩与修复"), QStringLiteral("月度结账"),
                                           QStringLiteral("账套结转"), QStringLiteral("系统重建")};

inline QStringList all()
{
    QStringList topics{Contents, Login, AccountSets, Settings, Users, LockScreen, Log, GridColumns, Wordbook,
                       PrintFormats, Reminders};
    for (const QString &caption : ListCaptions + BillCaptions + PeriodCaptions)
        topics << forCaption(caption);
    return topics;
}
} // namespace HelpTopic
