// The largest pixel block the program will make or read: a 32-bit process
// cannot hold a larger one in one piece, and every size field of a bitmap
// header is 32 bits. Size products are computed in 64 bits and compared
// with this before anything is allocated.
#pragma once
#include <stdint.h>

constexpr uint64_t kLargestImageBytes = 0x7FFFFFFF;
