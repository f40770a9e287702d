#pragma once
// The print tests' seams put back after each test: the printer's queue,
// the print service's time limit, the failure box and long work's window.
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/printing/printoutcome.h"

inline void restorePrintSeams()
{
    setLongWorkWatcher({});
    setLongWorkShowAfterMs(400);
    setPrintJobSubmitter({});
    setPrintServiceTimeLimitMs(30000);
    setPrintFailureShower({});
}
