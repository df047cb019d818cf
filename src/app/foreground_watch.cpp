/*
 * Compares the foreground window with the one seen last frame: a new one, or the same one moved
 * outside the main window's tree, calls for a fresh capture.
 */
#include "app/foreground_watch.h"

CForegroundWatch::CForegroundWatch() : m_last(nullptr), m_lastRect{0, 0, 0, 0} {}

bool CForegroundWatch::NeedsRefresh(HWND mainWindow)
{
    HWND foreground = GetForegroundWindow();
    if (foreground != m_last) {
        m_last = foreground;
        GetWindowRect(foreground, &m_lastRect);
        return true;
    }
    if (m_last == nullptr)
        return false;
    // The program's own windows (the card, sprite windows) may move freely.
    HWND outermost = m_last;
    // GetParent also returns a popup's owner, so this walk reaches the main window.
    for (HWND parent = GetParent(outermost); parent != nullptr; parent = GetParent(parent))
        outermost = parent;
    if (outermost == mainWindow)
        return false;
    RECT rect;
    GetWindowRect(m_last, &rect);
    if (EqualRect(&rect, &m_lastRect))
        return false;
    m_lastRect = rect;
    return true;
}
