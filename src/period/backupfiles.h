#pragma once
#include <QDate>
#include <QString>

#include <functional>

// Backup, restore, compaction and repair of the current account set's data
// file, and the backup offered on exit. A backup is one ".bak" file, byte for
// byte the data file at that moment.

// Closes every child window through its own close (a changed bill asks
// first); false when one stays open. The windows layer supplies it.
using CloseChildWindows = std::function<bool()>;

// The current set's data file: BooksFolder + AccountSetPath.
QString currentDataFile();

// What the tag check reads from a data file of this program.
struct BackupFileInfo
{
    bool sysover = false;
    bool sysstat = false;
};
// True when the file (opened read-only, nothing written beside it) is a data
// file of this program: SysVersion id 1 with SysName trimmed equal to the
// format tag. A journal beside the file makes it foreign.
bool isDataFileOfThisProgram(const QString &file, BackupFileInfo *info = nullptr);

// ---------------------------------------------------------------- backup

// Every backup and restore first removes the copies and locks that killed
// operations left in its folders (the target's or the chosen file's, the
// last backup folder, the program's Backup folder).

// The folder the backup dialog starts in: LogStp.ini [Backuppath] Path when
// that folder exists, else the program's Backup folder.
QString initialBackupFolder();
// The proposed name: set name + "-" + yyyymmdd, or + "启用前" + yyyymmdd for
// the caller "启用账套"; "/" (a folder separator here) becomes "_".
QString proposedBackupName(const QString &setName, const QString &callerCaption, const QDate &today);
// Folder + "/" + the name with "/" replaced + ".bak".
QString backupTarget(const QString &folder, const QString &name);

enum class BackupResult { Stopped, Done };
// 备份: warning, child windows closed, replace question, in-use refusal, then
// the live file compacted and copied verified to the target, the folder
// remembered, reconnected and logged. A failed compaction or copy ends the
// program (ExitProgram) and leaves the old backup and the live file as they
// were; so does a "-wal" or "-shm" beside the live file.
BackupResult RunBackup(const QString &folder, const QString &name, const CloseChildWindows &closeWindows);

// ---------------------------------------------------------------- restore

// The folder the restore's open dialog starts in.
QString initialRestoreFolder();
// The tag check of the chosen file; false after the refusal was shown.
bool checkChosenBackup(const QString &file);

enum class RestoreResult { Stopped, Done };
// Everything after the warning question: mode "m" (main menu, current set)
// or "z" (account-set manager). The live file is replaced only by a copy of
// the backup that passed its checks; it is never deleted first. A failed copy
// ends the program in both modes, as does a success in mode "m".
RestoreResult RunRestore(const QString &mode, const QString &code, const QString &relativePath,
                         const QString &chosenFile, const CloseChildWindows &closeWindows);

// ---------------------------------------------------------------- compaction

// 压缩并修复: warning, child windows closed, integrity check, log emptied,
// compaction. Every outcome after the warning ends the program; false when
// the user stopped before that. A "-wal" or "-shm" beside the live file is
// refused before the first statement (which would replay it), and a failed
// statement takes the failure path as well.
bool RunCompactRepair(const CloseChildWindows &closeWindows);

// ---------------------------------------------------------------- exit backup

// Backup/ + set name + yyyymmdd + ".bak" in the books folder.
QString proposedExitBackupFile(const QString &setName, const QDate &today);
enum class ExitBackupResult { KeepPromptOpen, Closed };
// The copy of the exit prompt: the replace question, then the live file
// copied verified (no compaction, no log, ini unchanged). The shared
// connection and the settings row are reopened afterwards.
ExitBackupResult RunExitBackup(const QString &target);
