#pragma once
#include <QString>
#include <functional>

// Deletes a folder with everything in it. A trailing "/" or "\" makes no
// difference; failures are ignored (what cannot be deleted stays).
void DeleteFolderTree(const QString &folder);

// The temporary folder, with a trailing "/".
QString GetTempFolder();

// A data file is in use while a connection of this program holds it: each
// open data file has a lock file beside it ("<file>.lock"). A lock whose
// process is gone does not count. False for a missing file.
bool IsFileInUse(const QString &file);
// Called by the data layer when it opens and closes a data file; each
// lockDataFile is matched by one unlockDataFile, the lock goes with the last.
// lockDataFile fails while another live process holds the file.
bool lockDataFile(const QString &file);
void unlockDataFile(const QString &file);

// Temporary files of the operations that write a whole copy of a data file
// beside it (compaction, backup, restore): "~ACP<process id>-XXXXXX.tmp" in
// the data file's own folder, so that the final rename stays on one file
// system and a leftover can be told from one still being written.
// Creates one (empty) and returns its path; empty when that failed.
QString createOperationTempFile(const QString &folder);
// Removes from the folder the temporary files above (with their -journal)
// whose process is gone: a crash would otherwise leave a full copy of the
// books behind for good. Run before each such operation and when an account
// set is opened. Files of this process count as gone too: its operations
// run one at a time and remove their own file when they end.
void RemoveLeftoverTempFiles(const QString &folder);

// A data file left mid-write by a crash has a hot "-journal" beside it, and a
// read-only connection cannot roll it back: it fails on the first read.
// Opens the file read-write once (which rolls the journal back) and closes
// it, unless another connection holds the file. True when no hot journal is
// left beside the file.
bool RecoverHotJournal(const QString &file);

// Compacts an SQLite data file: VACUUM INTO a new temporary file in the data
// file's own folder, checks it with PRAGMA integrity_check, then renames it
// over the data file. Every connection to the file must be closed first: a
// file in use is refused.
// Any failure returns false and leaves the data file exactly as it was.
bool CompactDataFile(const QString &file);
// Test hook: runs just before the final rename; returning false fails the
// compaction there. An empty function removes it.
void setCompactBeforeRenameHook(std::function<bool()> hook);
// Test hook: runs again and again while the copy ("copy") and its check
// ("check") are under way, so that a test can stop the process inside them.
void setCompactProgressHook(std::function<void(const char *step)> hook);

// True when two paths name the same file or folder once resolved
// (symbolic links, "..", case of the folder names that exist).
bool samePath(const QString &a, const QString &b);
