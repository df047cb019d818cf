// The program allocates only through new (std::nothrow). The library's own
// nothrow forms call the throwing operator new inside a try block, which
// links the whole exception machinery into a program built without
// exceptions; these take the heap directly and give the same null on failure.
#include <new>
#include <stdlib.h>

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size != 0 ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size != 0 ? size : 1);
}
