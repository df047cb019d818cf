#include "personalise/message_dialog.h"

#include <string.h>

#include "base/gdi_scope.h"

namespace {

class CMessageDialog {
public:
    explicit CMessageDialog(char* text) : m_text(text) {}

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    INT_PTR OnInitDialog(HWND dialog);
    INT_PTR OnCommand(HWND dialog, WORD command);

    char* m_text;   // the caller's buffer of kMessageTextSize bytes
};

INT_PTR CALLBACK CMessageDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    CMessageDialog* self = reinterpret_cast<CMessageDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: return self->OnInitDialog(dialog);
    case WM_COMMAND: return self->OnCommand(dialog, LOWORD(wParam));
    default: return FALSE;
    }
}

INT_PTR CMessageDialog::OnInitDialog(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, kMessageEdit);
    SendMessageA(edit, EM_LIMITTEXT, kMessageLimit, 0);
    SetFocus(edit);
    CenterOverOwner(dialog);
    // The focus is set here, not by the dialog manager.
    return FALSE;
}

INT_PTR CMessageDialog::OnCommand(HWND dialog, WORD command)
{
    if (command == IDOK) {
        GetDlgItemTextA(dialog, kMessageEdit, m_text, kMessageTextSize);
        EndDialog(dialog, IDOK);
    } else if (command == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

} // namespace

bool AskMessage(HINSTANCE module, HWND owner, char* message)
{
    memset(message, 0, kMessageTextSize);
    CMessageDialog dialog(message);
    return DialogBoxParamA(module, MAKEINTRESOURCEA(kMessageDialog), owner, CMessageDialog::Procedure,
                           reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

void CenterOverOwner(HWND dialog)
{
    RECT self, owner;
    GetWindowRect(dialog, &self);
    HWND ownerWindow = GetWindow(dialog, GW_OWNER);
    if (ownerWindow != nullptr) {
        GetWindowRect(ownerWindow, &owner);
    } else {
        ScopedGetDC screen;
        SetRect(&owner, 0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES));
    }
    int width = self.right - self.left, height = self.bottom - self.top;
    int left = (owner.left + owner.right) / 2 - width / 2;
    int top = (owner.top + owner.bottom) / 2 - height / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}
