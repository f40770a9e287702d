#pragma once
#include "period/backupfiles.h"

#include <QStringList>

#include <functional>

// 系统重建: the current set's data cleared in one of three ways and the set
// returned to the not-started state, then compacted; the program ends.
enum class RebuildOption {
    None,
    Everything,   // rb1: every listed table but the word list; built-in rows again
    Business,     // rb2: every non-master table; every opening amount 0
    KeepBalances, // rb3: the business data; stock and open items become the openings
};

// Progress of the clearing: value out of maximum.
using RebuildProgress = std::function<void(int value, int maximum)>;

// The tables an option empties, from the file's SysTable as the program's
// own list allows (never one a login needs); ok false when it cannot be read.
struct RebuildTables
{
    bool ok = false;
    QStringList names;
};
RebuildTables rebuildTables(RebuildOption option);

// Everything the option writes, on the shared connection, in one
// transaction: the openings (rb3), the clearing, the built-in rows (rb1) and
// the reset of the settings row. False, with nothing changed, when any read
// or statement failed, or (rb3) when a figure it would carry into the
// openings (a stored one, or open items adding up) is out of range: then
// *refusal holds the words that name it.
bool rebuildData(RebuildOption option, const RebuildProgress &progress = {}, QString *refusal = nullptr);

enum class RebuildResult { Stopped };
// The click on 执行: no option or a cancelled rb1 question, or a child window
// that stays open, or (rb3) a figure out of range, named, returns Stopped
// with nothing changed. Otherwise it ends
// the program: after the write and the compaction with the completion
// message, or after a failed write with "数据库连接错误，请重新登录！", the
// file as before.
RebuildResult RunSystemRebuild(RebuildOption option, const CloseChildWindows &closeWindows,
                               const RebuildProgress &progress = {});
