#pragma once
#include "platform/windows/gridprinter.h"

// The data module's two grid printers. Callers set the grid, the page
// title and the text lines before each preview.
GridPrinter &pdbgrideh(); // lists: print date left, page number right
GridPrinter &PrintFind(); // query results: page number in the centre
