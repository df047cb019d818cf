#include "personalise/message_dialog.h"

#include <string.h>
#include <wchar.h>

#include "base/gdi_scope.h"
#include "base/utf16_text.h"
#include "core/message_fit.h"

namespace {

// UTF-16 units the edit may hold: a message of the longest length in
// characters outside the Basic Multilingual Plane, two units each. The
// characters themselves are held to the limit as the core counts them.
enum { kEditUnits = kMessageLimit * 2, kEditBuffer = kEditUnits + 1 };

// The characters, as the core counts them, of units UTF-16 units of text.
size_t CountedLength(const wchar_t* text, size_t units)
{
    wchar_t part[kEditBuffer];
    char utf8[kEditUnits * 3 + 1];
    if (units > kEditUnits)
        units = kEditUnits;
    wmemcpy(part, text, units);
    part[units] = L'\0';
    int bytes = Utf16ToUtf8(part, utf8, sizeof utf8);
    MessageFit fit;
    if (bytes < 0 || !FitMessageWithin(reinterpret_cast<const uint8_t*>(utf8), static_cast<size_t>(bytes),
                                       static_cast<size_t>(-1), &fit))
        return units;
    return fit.length;
}

class CMessageDialog {
public:
    explicit CMessageDialog(char* text) : m_text(text), m_kept(), m_trimming(false) {}

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    INT_PTR OnInitDialog(HWND dialog);
    INT_PTR OnCommand(HWND dialog, WORD command, WORD notification);
    void HoldToLimit(HWND edit);

    char* m_text;                // the caller's buffer of kMessageUtf8Size bytes
    wchar_t m_kept[kEditBuffer]; // the edit's text as last held to the limit
    bool m_trimming;
};

INT_PTR CALLBACK CMessageDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    CMessageDialog* self = reinterpret_cast<CMessageDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: return self->OnInitDialog(dialog);
    case WM_COMMAND: return self->OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
    }
}

INT_PTR CMessageDialog::OnInitDialog(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, kMessageEdit);
    SendMessageW(edit, EM_LIMITTEXT, kEditUnits, 0);
    SetFocus(edit);
    CenterOverOwner(dialog);
    // The focus is set here, not by the dialog manager.
    return FALSE;
}

// Text typed, pasted or composed through an input method that takes the
// message past the limit is cut to what fits, as the edit's own limit cuts
// a paste; the text around it stays.
void CMessageDialog::HoldToLimit(HWND edit)
{
    wchar_t now[kEditBuffer];
    size_t units = static_cast<size_t>(GetWindowTextW(edit, now, kEditBuffer));
    if (CountedLength(now, units) <= kMessageLimit) {
        wmemcpy(m_kept, now, units + 1);
        return;
    }
    size_t before = wcslen(m_kept);
    size_t prefix = 0;
    while (prefix < before && prefix < units && now[prefix] == m_kept[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < before - prefix && suffix < units - prefix && now[units - 1 - suffix] == m_kept[before - 1 - suffix])
        ++suffix;
    // The inserted units, shortened until the whole fits, never splitting a
    // surrogate pair or a CR LF.
    size_t inserted = units - prefix - suffix;
    wchar_t held[kEditBuffer];
    for (;;) {
        wmemcpy(held, now, prefix + inserted);
        wmemcpy(held + prefix + inserted, now + units - suffix, suffix);
        held[prefix + inserted + suffix] = L'\0';
        if (inserted == 0 || CountedLength(held, prefix + inserted + suffix) <= kMessageLimit)
            break;
        --inserted;
        wchar_t last = now[prefix + inserted];
        if (inserted > 0 && ((last >= 0xDC00 && last <= 0xDFFF) || (last == L'\n' && now[prefix + inserted - 1] == L'\r')))
            --inserted;
    }
    m_trimming = true;
    SetWindowTextW(edit, held);
    m_trimming = false;
    DWORD caret = static_cast<DWORD>(prefix + inserted);
    SendMessageW(edit, EM_SETSEL, caret, caret);
    wmemcpy(m_kept, held, wcslen(held) + 1);
    MessageBeep(MB_OK);
}

INT_PTR CMessageDialog::OnCommand(HWND dialog, WORD command, WORD notification)
{
    if (command == kMessageEdit) {
        if (notification == EN_CHANGE && !m_trimming)
            HoldToLimit(GetDlgItem(dialog, kMessageEdit));
        return TRUE;
    }
    if (command == IDOK) {
        wchar_t typed[kEditBuffer];
        GetDlgItemTextW(dialog, kMessageEdit, typed, kEditBuffer);
        if (Utf16ToUtf8(typed, m_text, kMessageUtf8Size) < 0)
            m_text[0] = '\0';
        EndDialog(dialog, IDOK);
    } else if (command == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

} // namespace

bool AskMessage(HINSTANCE module, HWND owner, char* message)
{
    memset(message, 0, kMessageUtf8Size);
    CMessageDialog dialog(message);
    return DialogBoxParamW(module, MAKEINTRESOURCEW(kMessageDialog), owner, CMessageDialog::Procedure,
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
