#pragma once
#include <QString>
#include <QVector>

// A grid column's settings, listed in the order the columns stand on screen.
struct GridColumnLayout
{
    QString field;
    QString title;
    int width = 0;
    bool visible = true;
};

// One stored row of a layout (table TableSetup).
struct TableSetupRow
{
    int Autoid = 0;
    QString Colkey;
    QString Colname;
    int Colnum = 0;
    int width = 0;
    bool vis = true;
    QString RepColname;
    int RepColnum = 0;
    int RepWidth = 0;
    bool Repvis = true;
    bool MustVis = false;
};

// The rows of a layout key in the order Colnum, Autoid. False when the
// query fails (its text has been shown).
bool readGridLayoutRows(const QString &key, QVector<TableSetupRow> *rows);

// Stores position and width of every column, all or nothing. Captions and
// visibility stay as stored.
bool storeGridLayoutOrder(const QString &key, const QVector<GridColumnLayout> &columns);

// 0 when the key has rows, 1 after writing one row per column (current
// settings and defaults alike), -1 when that failed (nothing was written).
int createGridLayoutRows(const QString &key, const QVector<GridColumnLayout> &columns);

// Writes caption, width and visibility of the given rows, all or nothing.
bool writeGridLayoutEdits(const QVector<TableSetupRow> &rows);

// Puts every setting of the key back to its default.
bool restoreGridLayoutDefaults(const QString &key);
