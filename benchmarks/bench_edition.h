// Every benchmark says which edition it measured: the figures of the 32-bit
// program people send and of the 64-bit one are not interchangeable.
#pragma once
#include <stdio.h>

inline void PrintEdition()
{
    printf("the %d-bit edition\n", static_cast<int>(sizeof(void*) * 8));
}
