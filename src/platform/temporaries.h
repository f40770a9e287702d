#pragma once
// Files the program writes beside a clerk's file and moves over it only
// when whole (an export's workbook, a print's pages). Each name tells the
// work, the machine and the process that writes it, in one exact pattern:
//   .<kind>-<machine>-<process>-<6 letters or digits>.<suffix>
// so that a sweep can tell one a killed run left from one being written, and
// never takes a file of the clerk's own for one of these.
#include <QString>

// A QTemporaryFile template (XXXXXX in it) for a temporary of `kind`
// ("export", "print") in the folder of `target`; `suffix` without its dot
// ("xlsx", "pdf"; empty, or other than letters, digits and "_": "tmp").
QString temporaryBeside(const QString &target, const QString &kind, const QString &suffix);

// The file a clerk's path names: a symbolic link (or a chain of them) is
// followed to the file it leads to, so that the finished file replaces that
// one and the link stays. A path that is no link, or whose link leads
// nowhere yet, is returned as it is (made absolute).
QString resolvedTarget(const QString &target);

// Why a finished file may not replace what is at `target`
// (resolvedTarget()'s): a link there that leads round in a loop (or to
// itself) names no file, and a file the clerk made read-only is kept, as
// QSaveFile keeps one.
enum class ReplaceRefusal { None, LinkLoop, ReadOnly };
ReplaceRefusal replaceRefusal(const QString &target);

// Replaces `target` by the finished file `finished` in one step (a rename on
// the same disk): the older file is there whole until the new one is. The
// file gets the permissions of the one it replaces, or those a new file
// gets under the process's umask. `target` should be resolvedTarget()'s.
// False when replaceRefusal() refuses the target or the rename failed:
// nothing is changed then.
bool replaceWithFinished(const QString &finished, const QString &target);

// Whether the name (without folder) is one temporaryBeside() makes.
bool isProgramTemporaryName(const QString &fileName);

// Temporaries in `folder` that no running process writes: removed. One of
// this machine whose process has ended is left over; one of another machine
// goes only once nobody touched it for a day. Any other file stays.
void removeStaleTemporaries(const QString &folder);

// The folders temporaries went into are kept in the program's settings, so
// the next start can clear what a killed run left. A sweep of the remembered
// folders (all, or only `onlyFolder`) forgets those it finds clean.
void rememberTemporaryFolder(const QString &folder);
void removeTemporaryLeftovers(const QString &onlyFolder = {});

// A write past the process's file-size limit (ulimit -f) fails with an error
// the writer reports, instead of the signal ending the whole program with
// every window and its unsaved input. The program calls it at start.
void ignoreFileSizeSignal();
