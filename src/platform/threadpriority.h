#pragma once
// A worker thread beside the window (a read, a count, packing a file) gives
// the window's thread the core first, so the window answers at once while
// the work takes the rest. Called on the worker thread itself.
void yieldCoreToWindow();
