#include "base/own_path.h"

bool GetOwnPath(HMODULE module, char* path)
{
    // A path that fills the buffer may have been cut (and, on older systems,
    // left unterminated): only a shorter one is whole.
    DWORD length = GetModuleFileNameA(module, path, kPathSize);
    if (length == 0 || length >= kPathSize) {
        path[0] = '\0';
        return false;
    }
    path[length] = '\0';
    return true;
}
