#pragma once
// Qt's printer asks the print service for its printers as it is made, on the
// thread that makes it: a service that runs but does not answer would hold
// the window for minutes. The printer is made on a worker beside the
// progress window, with 取消 and the print service's time limit.
#include "platform/windows/printing/printoutcome.h"

#include <QPrinter>

#include <memory>

class QWidget;

// A printer at high resolution; null when 取消 was pressed (`outcome`
// Cancelled) or the service stayed silent past the time limit (Failed, with
// its words). A printer still being made then is dropped on its worker, and
// a call while it is still being made waits for it (under its own progress
// window, with 取消) rather than making another.
std::unique_ptr<QPrinter> makePrinterBeside(QWidget *parent, PrintOutcome &outcome);
// The words of its progress window.
QString printServiceLabel();
