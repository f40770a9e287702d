#pragma once
// The measuring pass: one read of a grid's rows, beside the window, that
// finds the widest text of every printed column, keeps the first and the
// last rows, and gives the measures the page plans are made from.
#include "platform/gridpageplan.h"

#include <QFont>
#include <QList>
#include <QVariant>
#include <QVector>

#include <optional>

class DataGrid;
class QPagedPaintDevice;
class QWidget;

// What one pass over a grid's rows found: the measures the plans are made
// from, and the first and the last rows, kept so that the first pages and
// the last one are drawn without reading them again.
struct GridPass
{
    PagePlanInput input; // rowCount: the rows the pass read
    QVector<QVector<QVariant>> firstRows; // from row 0; values in the order of the model's fields
    int lastRowsFrom = 0;                // the row the kept last rows begin at
    QVector<QVector<QVariant>> lastRows;
};

// What the pass measures.
struct GridPassSetup
{
    const DataGrid *grid = nullptr; // none: a title and text lines only
    QList<int> columns;             // the printed logical columns, in order
    int keyColumns = 0;
    int textLines = 0;
    double pointSize = 10;          // the print's text size
    QFont bodyFont, headerFont;
};

// The pass, texts measured on the paper, with its progress window over
// `parent`. None after 取消 or when the read failed.
std::optional<GridPass> measureGridPass(const GridPassSetup &setup, QPagedPaintDevice *paper, QWidget *parent);
