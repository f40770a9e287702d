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
