#pragma once
// This test program replaces the global operator new to count allocations, so a test
// can demand that a stretch of frames allocates nothing.

long AllocationCount();
