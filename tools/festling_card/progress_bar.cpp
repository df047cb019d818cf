/*
 * Draws a bar, a count and a rate on one terminal line, going back to its start with a carriage
 * return. Redraws come at most once per kRedrawSeconds, except when done has reached the total.
 * Clear blanks the drawn length so later output starts at column one. Nothing is drawn when the
 * stream is no terminal or the total is zero.
 */
#include "progress_bar.h"

#include <string.h>

#include "card_console.h"

namespace {

const int kBarWidth = 30;
const double kRedrawSeconds = 0.1;

} // namespace

CProgressBar::CProgressBar(FILE* stream, size_t total)
    : m_stream(stream), m_enabled(IsTerminal(stream)), m_total(total), m_drawnLength(0), m_lastDrawn(-1.0)
{
}

void CProgressBar::Show(size_t done, double perSecond)
{
    if (!m_enabled || m_total == 0)
        return;
    double now = SecondsNow();
    if (done < m_total && m_lastDrawn >= 0.0 && now - m_lastDrawn < kRedrawSeconds)
        return;
    m_lastDrawn = now;
    char bar[kBarWidth + 1];
    // For example, 5 done of 12 gives 5*30/12 = 12.5, truncated to 12 '#'.
    int filled = static_cast<int>(static_cast<double>(done) * kBarWidth / static_cast<double>(m_total));
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '-';
    bar[kBarWidth] = '\0';
    char line[160];
    int length = snprintf(line, sizeof line, "\r[%s] %lu/%lu  %.0f copies/s ", bar,
                          static_cast<unsigned long>(done), static_cast<unsigned long>(m_total), perSecond);
    if (length < 0)
        return;
    fputs(line, m_stream);
    fflush(m_stream);
    m_drawnLength = static_cast<size_t>(length);
}

void CProgressBar::Clear()
{
    if (!m_enabled || m_drawnLength == 0)
        return;
    // Spaces rather than a terminal control: the Windows console knows no other way.
    fputc('\r', m_stream);
    // The count starts at 1 because m_drawnLength includes the leading '\r'.
    for (size_t i = 1; i < m_drawnLength; ++i)
        fputc(' ', m_stream);
    fputc('\r', m_stream);
    fflush(m_stream);
    m_drawnLength = 0;
    m_lastDrawn = -1.0;
}
