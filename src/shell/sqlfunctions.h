#pragma once
#include <QSqlDatabase>

#include "shell/moneyunits.h"

// Registers the functions our statements use that SQLite lacks or names
// otherwise: Round (ties to even), Mid, Year, Month, Nz; ToUnits and
// FromUnits, the checked conversions of a figure to and from units of
// 10^-6; and for totals that may pass a figure's range, exact at any size:
// UnitsSum(x) (aggregate), UnitsTotal(u) (aggregate of units values),
// UnitsAdd(a, b, ...), UnitsSub(a, b, ...),
// WideUnits(x) (a stored total in units) and WideMoney(u) (units as money).
// Units of a total are an integer in SQL while they fit in 64 bits, past
// that 16 bytes: only these functions and unitsOfSql read them.
bool registerSqlFunctions(QSqlDatabase &db);

// A units value read from SQL (UnitsSum, UnitsAdd, ...); NULL is 0. Lost
// when v is no units value.
UnitsTotal unitsOfSql(const QVariant &v);
