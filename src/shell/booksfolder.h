#pragma once
#include "platform/programfolder.h"

// Sets the program's two folders and makes the books folder ready. When the
// books were carried over from the old folder the clerk is told where they
// now are; false, after words, when the books folder cannot be filled.
bool OpenBooksFolder(const ProgramFolders &folders);
