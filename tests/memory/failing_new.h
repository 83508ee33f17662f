// Running out of memory on purpose. This test program replaces the global
// operator new (and new[], nothrow included): it counts the allocations and
// fails the chosen one, or every one from it on, as a process that has hit
// its memory limit does.
#pragma once

// Counts allocations from 0 and fails none.
void CountAllocations();
// Fails allocation number call (from 1, counted from now) and, unless only
// is set, every one after it.
void FailAllocationsFrom(long call, bool only);
// Allocations since CountAllocations or FailAllocationsFrom.
long AllocationsMade();
