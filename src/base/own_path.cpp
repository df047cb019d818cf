#include "base/own_path.h"

bool GetOwnPath(HMODULE module, wchar_t* path)
{
    // A path that fills the buffer may have been cut (and, on older systems,
    // left unterminated): only a shorter one is whole.
    DWORD length = GetModuleFileNameW(module, path, kPathSize);
    if (length == 0 || length >= kPathSize) {
        path[0] = L'\0';
        return false;
    }
    path[length] = L'\0';
    return true;
}

bool OwnPathIsTooLong(HMODULE module)
{
    wchar_t path[kPathSize];
    DWORD length = GetModuleFileNameW(module, path, kPathSize);
    return length >= kPathSize;
}
