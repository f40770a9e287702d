#pragma once
#include "tradequeries/reportdescription.h"

// The stock-bill line lists: one row per line of the other stock-out,
// other stock-in, warehouse transfer, stock-take and price adjustment bills
// of a date range, with its header's data and names.
namespace StockBillList {
inline const QString OtherOut = QStringLiteral("其它出库查询表");
inline const QString OtherIn = QStringLiteral("其它入库查询表");
inline const QString Transfer = QStringLiteral("仓库调拨查询表");
inline const QString StockTake = QStringLiteral("库存盘点查询表");
inline const QString PriceAdjust = QStringLiteral("商品调价查询表");

// Names of the field conditions the dialogs fill (ReportConditions::values).
inline const QString OutType = QStringLiteral("outtype");
inline const QString InType = QStringLiteral("intype");
inline const QString TransferType = QStringLiteral("dbtype");
inline const QString OutWarehouse = QStringLiteral("outckname");
inline const QString InWarehouse = QStringLiteral("inckname");
} // namespace StockBillList

// The type texts the other stock-out and stock-in bills store, in the
// order of their lists (the dialogs put an empty item first: every type).
const QStringList &otherStockOutTypes();
const QStringList &otherStockInTypes();
// The transfer types of the transfer bill.
const QStringList &stockTransferTypes();

// The five descriptions, in menu order.
const QList<ReportDescription> &stockBillLists();

// Puts them in the report registry (once).
void registerStockBillLists();
