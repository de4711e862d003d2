// skinform_tool listbench: paging a long owner-data report view through its external bar against the same pages
// scrolled natively (see ListBench.cpp).
#pragma once

#include <windows.h>

int ListBench();

// Milliseconds from performance counter a to b at frequency f.
double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f);
