#pragma once

// Hands the pages of freed heap memory back to the system. The C library keeps what is freed
// in the middle of its heaps, and in the heaps of other threads, for later allocations, so after
// a burst of short-lived allocations (a list's fill, read in batches on another thread) the
// program's resident size would stay at its peak. Costs about a millisecond after a large burst
// and tens of microseconds otherwise. Does nothing where the C library offers no such call.
void giveBackFreeMemory();
