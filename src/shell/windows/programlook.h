#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's own look, set once at start for every window: its icon,
// Chinese texts and formats in Qt's own dialogs, "*" in password boxes and a
// focus mark on check boxes and radio buttons however they got the focus.
void installProgramLook();

// The program icon in all its drawn sizes.
QIcon programIcon();

// The main window's background picture, as drawn (not stretched).
QPixmap backgroundPicture();
