#pragma once
// Printing a grid's pages through the print service (printing/printservice.h),
// for a PDF and a printer's queue alike. The pages of a range are drawn from
// one read of their rows in turn, beside the window, into a PDF of our own;
// the PDF is checked whole, then it replaces the clerk's file or goes to the
// queue. The end of the file and the hand-over stay inside the progress
// window, with 取消.
#include "platform/gridpageplan.h"
#include "platform/windows/printing/checkedpdf.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/printing/printoutcome.h"

#include <functional>
#include <memory>
#include <optional>

class GridModel;
class GridPageArt;
class QWidget;

// What is printed where.
struct GridPrintOrder
{
    PdfPaper paper;       // its orientation is set from the plan's
    int fromPage = 0;     // the range, counted from 1; 0: from the first, to the last
    int toPage = 0;
    QString file;         // a PDF's place; empty: the printer's queue
    PrintJob job;         // for the queue: the printer and its options (the file is filled in)
};

// The plan's pages of the order's range, with the rows of `rows` (none: a
// grid of no rows). Done, Cancelled, or Failed with the words of why.
PrintOutcome printGridPages(const GridPrintOrder &order, const GridPagePlan &plan,
                            std::shared_ptr<const GridPageArt> art, const GridModel *rows, QWidget *parent);

// Benchmarks: called on the drawing thread as each page is drawn, with its
// index in the plan; an empty function clears it.
void setPageDrawnWatcher(std::function<void(int page)> watcher);
