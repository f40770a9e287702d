#pragma once
#include <QtGlobal>

// The sizes a grid reads a large result by.

// A block is about a tall screen: the first paint reads no more rows than it
// shows, which counts when each row is costly to make.
inline constexpr int gridBlockRows = 40;
inline constexpr int gridCacheBlocks = 50; // blocks held of a large result
// How long the GUI thread may go on reading a result after its first block
// to find its end (a small result then needs no count nor sums of its own).
inline constexpr qint64 readOnMs = 20;
// A count that lands adds at most this many rows a turn of the event loop.
inline constexpr int gridGrowRows = 100000;
// A new order brings this many rows to show at once: a tall screen's.
inline constexpr int sortFirstRows = 2 * gridBlockRows;
// Rows read in turn (export, print) come from the source this many at a time.
inline constexpr int inTurnRows = 1024;
