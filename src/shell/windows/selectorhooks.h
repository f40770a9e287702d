#pragma once
#include <QString>

#include <functional>

// The modal warehouse and settlement-account selectors belong to master data,
// a higher subsystem; it installs them here at start. Each is given the
// calling window's name and returns the chosen code, or empty when cancelled.
// Empty while not installed: callers then keep their picker buttons disabled.
using CodeSelector = std::function<QString(const QString &caller)>;
CodeSelector &warehouseSelector();
CodeSelector &accountSelector();

// Opening a bill by its number belongs to the trade bills, a higher
// subsystem; the program installs it here at start. Given the calling
// window's name and the number; unset, nothing opens.
using BillNumberOpener = std::function<bool(const QString &owner, const QString &number)>;
BillNumberOpener &billNumberOpener();
