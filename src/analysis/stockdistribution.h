#pragma once
#include "tradequeries/reportdescription.h"

#include <QList>
#include <QString>

// 库存状况分布: every goods item with stock rows, its stock over all
// warehouses and a quantity and cost pair per warehouse, the warehouses in
// code order as they are at each query.
namespace StockDistribution {
inline const QString Caption = QStringLiteral("库存状况分布");
inline const QString Title = QStringLiteral("实时库存状况分布");
} // namespace StockDistribution

struct WarehouseHead
{
    QString code, name;
};

// The pair columns of the warehouses given, numbered 1, 2, ... in that
// order: one grouped pass over the stock rows sums each warehouse's
// quantity and amount by its bound code (SQLite joins at most 64 tables, so
// a join per warehouse would fail for a larger shop). No warehouse: none,
// and the goods rows are read alone.
RuntimeColumns warehousePairColumns(const QList<WarehouseHead> &warehouses);

// The same for the warehouses of the account set, read in code order; a
// failed read has been shown and sets `failed`.
RuntimeColumns stockDistributionColumns(const ReportConditions &conditions);

const QList<ReportDescription> &stockDistributionReports();
const ReportDescription &stockDistributionReport();

// Puts the description in the report registry (once).
void registerStockDistributionReport();
