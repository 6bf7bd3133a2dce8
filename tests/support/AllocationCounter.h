#pragma once
// A program that links this replaces the global operator new to count allocations, so a
// test or benchmark can demand that a stretch of frames allocates nothing.

long AllocationCount();
