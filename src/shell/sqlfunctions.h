#pragma once
#include <QSqlDatabase>

// Registers the functions our statements use that SQLite lacks or names
// otherwise: Round (ties to even), Mid, Year, Month, Nz, and ToUnits and
// FromUnits, the checked conversions of money to and from units of 10^-6.
bool registerSqlFunctions(QSqlDatabase &db);
