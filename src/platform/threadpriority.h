#pragma once
// A worker thread beside the window (a read, a count, packing a file) lets
// the window's thread have the core first, so the window answers at once,
// yet keeps a fair part of the machine beside other busy programs. Called
// on the worker thread itself.
void yieldCoreToWindow();
