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

// Compacts an SQLite data file: VACUUM INTO a new temporary file in the data
// file's own folder, checks it with PRAGMA integrity_check, then renames it
// over the data file. Every connection to the file must be closed first: a
// file in use is refused.
// Any failure returns false and leaves the data file exactly as it was.
bool CompactDataFile(const QString &file);
// Test hook: runs just before the final rename; returning false fails the
// compaction there. An empty function removes it.
void setCompactBeforeRenameHook(std::function<bool()> hook);

// True when two paths name the same file or folder once resolved
// (symbolic links, "..", case of the folder names that exist).
bool samePath(const QString &a, const QString &b);
