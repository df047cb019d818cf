// What every fuzz target uses to state what must hold for any input: a
// broken promise stops the run with a message, so libFuzzer keeps the input.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condition);    \
            abort();                                                                           \
        }                                                                                      \
    } while (0)

// Reads every byte of a range, so that the sanitizer sees a range that lies
// outside its block.
inline unsigned TouchBytes(const void* bytes, size_t count)
{
    const volatile unsigned char* at = static_cast<const volatile unsigned char*>(bytes);
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += at[i];
    return sum;
}
