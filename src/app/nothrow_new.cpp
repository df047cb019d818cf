// The program allocates only through new (std::nothrow). The library's own
// nothrow forms call the throwing operator new inside a try block, which
// links the whole exception machinery into a program built without
// exceptions; these take the heap directly and give the same null on failure.
#include <new>
#include <stdint.h>
#include <stdlib.h>

namespace {

void* Allocate(size_t size)
{
    // An array count too large to be sized arrives as the largest size_t;
    // no object can be that large.
    if (size > PTRDIFF_MAX)
        return nullptr;
    return malloc(size != 0 ? size : 1);
}

} // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
