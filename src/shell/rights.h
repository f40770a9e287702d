#pragma once
#include <QString>

// Rights of the current user per module (a command's or window's caption).
// A missing UserMod row allows the action.

// True when allowed; otherwise shows "您无权操作该功能！" and returns false
// (the caller stops).
bool CheckRight(const QString &module, const QString &key);
// 0 refused, 1 granted, 2 not applicable or not recorded.
int GetRight(const QString &module, const QString &key);
// One operation-log row. Runs inside the caller's transaction, so a row that
// cannot be written fails the caller's whole write.
bool WriteLog(const QString &module, const QString &action, const QString &detail);

// The right columns of UserMod; a key is matched without regard to case.
QString rightColumn(const QString &key); // empty when the key names no right
