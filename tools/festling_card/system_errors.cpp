/*
 * Turns errno values and Windows error codes into one line of UTF-8 text. It also picks out the
 * errors, such as a full disk, a denied access or a read-only medium, that would recur for any
 * file in the same folder.
 */
#include "system_errors.h"

#include <errno.h>
#include <string.h>

std::string ErrnoText(int number)
{
    return strerror(number);
}

bool IsLastingErrno(int number)
{
    switch (number) {
    case ENOSPC:
    case EACCES:
    case EPERM:
    case EROFS:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return true;
    default: return false;
    }
}

#ifdef _WIN32

std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (length > 0) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        result.resize(static_cast<size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &result[0], bytes, nullptr, nullptr);
    }
    LocalFree(text);
    // One line: the system's text ends in a line break and often a full stop.
    while (!result.empty() && strchr("\r\n. ", result.back()) != nullptr)
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}

bool IsLastingError(DWORD error)
{
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == ERROR_ACCESS_DENIED ||
           error == ERROR_WRITE_PROTECT;
}

#endif
