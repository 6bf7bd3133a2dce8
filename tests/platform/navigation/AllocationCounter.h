#pragma once
// The navigation tests replace the global operator new to count allocations, so a test
// can demand that a stretch of navigation steps allocates nothing.

long AllocationCount();
