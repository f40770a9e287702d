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
// set is opened, on the set's folder and the backup folders. Files of this
// process count as gone too: its operations run one at a time and remove
// their own file when they end.
// Lock files of data files ("<file>.lock") whose process on this host is
// gone go as well; a lock of a live process, one from another host and a
// ".lock" that is no lock file of ours stay.
void RemoveLeftoverTempFiles(const QString &folder);

// A data file left mid-write by a crash has a hot "-journal" beside it, and a
// read-only connection cannot roll it back: it fails on the first read.
// Opens the file read-write once (which rolls the journal back) and closes
// it, unless another connection holds the file. True when no hot journal is
// left beside the file.
bool RecoverHotJournal(const QString &file);

// Data files keep SQLite's rollback journal, never WAL. A live file is opened
// read-write once and closed before it is copied or replaced, which rolls
// back a journal a crash left. False when the file is missing, in use, or a
// "-journal", "-wal" or "-shm" is still beside it afterwards.
bool SettleLiveDataFile(const QString &file);
// True when a "-journal" with content, a "-wal" or a "-shm" lies beside the file.
bool hasJournalBeside(const QString &file);
// True when a "-wal" or a "-shm" lies beside the file. The data files never
// use WAL: any connection opened on such a file would replay the "-wal" into
// it (and remove it), so every operation refuses the file before its first
// statement.
bool hasWalBeside(const QString &file);

// What proves a compacted copy whole before it replaces the data file.
enum class CompactCheck {
    Integrity, // PRAGMA integrity_check: the pages and every index against its table
    Quick,     // PRAGMA quick_check: the pages; VACUUM copies the indexes as the source held them
};

// Compacts an SQLite data file: VACUUM INTO a new temporary file in the data
// file's own folder, checks it, then renames it over the data file. Every
// connection to the file must be closed first: a file in use is refused.
// Any failure returns false and leaves the data file exactly as it was.
bool CompactDataFile(const QString &file, CompactCheck check = CompactCheck::Integrity);

// What proves a byte copy whole before it replaces the target.
enum class CopyCheck {
    Quick,     // PRAGMA quick_check on the copy: for a source nobody proved whole
    SameBytes, // the copy read back equal to the source: for a source just proven whole
};

// Copies a closed data file byte for byte to the target: into a temporary
// file in the target's folder, flushed, proven whole as `check` says, passed
// by the caller's accept (given the copy's path), then
// renamed over the target and the folder flushed. The source is refused with
// a journal beside it; an existing target is settled first and refused while
// in use. The copy holds the lock of both files.
// Any failure returns false, removes the temporary file and leaves source
// and target exactly as they were.
bool CopyDataFileVerified(const QString &source, const QString &target,
                          const std::function<bool(const QString &copy)> &accept,
                          CopyCheck check = CopyCheck::Quick);

// Test hook: runs before each step of a compaction ("copy", "check", "sync",
// "rename", "sync folder") and of a verified copy ("copy", "sync", "check",
// "accept", "rename", "sync folder"); returning false fails the operation
// there. An empty function removes it.
void setDataFileStepHook(std::function<bool(const char *step)> hook);
// Test hook: runs again and again while the copy ("copy") and its check
// ("check") are under way, so that a test can stop the process inside them.
void setCompactProgressHook(std::function<void(const char *step)> hook);

// True when two paths name the same file or folder once resolved
// (symbolic links, "..", case of the folder names that exist).
bool samePath(const QString &a, const QString &b);
