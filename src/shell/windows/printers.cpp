/*
 * Each printer is a function-local static, built on first call and shared afterwards.
 */
#include "shell/windows/printers.h"

GridPrinter &pdbgrideh()
{
    static GridPrinter printer(GridPrinter::Style::List);
    return printer;
}

GridPrinter &PrintFind()
{
    static GridPrinter printer(GridPrinter::Style::Query);
    return printer;
}
