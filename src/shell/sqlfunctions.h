#pragma once
#include <QSqlDatabase>

// Registers the functions our statements use that SQLite lacks or names
// otherwise: Round (ties to even), Mid, Year, Month, Nz.
bool registerSqlFunctions(QSqlDatabase &db);
