#include "personalise/save_file_dialog.h"

#include <commdlg.h>
#include <cderr.h>

SaveNameAnswer AskSaveFileName(HWND owner, wchar_t* path)
{
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    dialog.lpstrFilter = L"Applications\0*.exe\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathSize - 1;
    // No default extension: a name typed without one is used as it stands.
    dialog.Flags = OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameW(&dialog))
        return kSaveNameChosen;
    return CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? kSaveNameTooLong : kSaveNameCancelled;
}
