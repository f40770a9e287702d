#pragma once
#include <QString>

// The folder that holds Configs.qdb, LogStp.ini, data/, other/ and help/.
// Always ends with "/".
QString ProgramFolder();
// Tests and the start-up code set it explicitly.
void setProgramFolder(const QString &folder);
// Picks the program folder for the running executable: its own folder when
// that holds Configs.qdb and is writable, else a per-user folder filled from
// the installed templates.
QString detectProgramFolder();

// A stored relative path uses "/" and may use "\"; folder and file names are
// matched without regard to case ("Data" and "data" are one folder).
// Returns the absolute path of an existing entry, or the best guess
// (ProgramFolder + normalised path) when nothing matches.
QString resolveProgramPath(const QString &relativePath);
// "\" becomes "/".
QString normalizeStoredPath(const QString &path);
