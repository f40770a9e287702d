#pragma once
#include "masterdata/masterrecords.h"

#include <QString>

// Warehouses (T_Storage): the checks, save and delete behind the warehouse
// list, its dialog and selector. Each shows its own refusal or failure
// message and tells the window what to do next.

inline const QString WarehouseModule = QStringLiteral("仓库资料");

// The code can no longer change: stock, the goods ledger or the opening
// stock name the warehouse. A check that cannot be read counts as locked.
bool WarehouseCodeLocked(const QString &code);

struct WarehouseInput
{
    QString code; // as typed
    QString name;
    QString rem;
};

enum class WarehouseField { None, Code, Name };

using SaveWarehouseResult = SaveResult<WarehouseField>;

// Adds a warehouse with its log row, all or nothing.
SaveWarehouseResult AddWarehouse(const WarehouseInput &input);
// Writes the row `autoid`. The code is checked for duplicates only when the
// dialog let it be changed and it differs from the code the edit began with;
// the name is not checked.
SaveWarehouseResult UpdateWarehouse(qint64 autoid, const WarehouseInput &input, const QString &originalCode,
                                    bool codeEditable);

using DeleteWarehouseResult = MasterDeleteResult;

// The delete of the list: the checks of opening stock (before the start of
// use), stock and ledger rows, the question, then the row and its log row
// in one transaction that repeats the checks.
DeleteWarehouseResult DeleteWarehouse(qint64 autoid, const QString &code, const QString &name);
