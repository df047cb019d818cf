// The progress of a batch on a terminal: a bar, the count and the rate on
// one line that is drawn over again. Off when the stream is no terminal.
#pragma once
#include <stddef.h>
#include <stdio.h>

class CProgressBar {
public:
    CProgressBar(FILE* stream, size_t total);

    // Draws the bar for done items, at most ten times a second (always for
    // the last item).
    void Show(size_t done, double perSecond);
    // Takes the bar off the line so that other output starts clean.
    void Clear();

private:
    FILE* m_stream;
    bool m_enabled;
    size_t m_total;
    size_t m_drawnLength;
    double m_lastDrawn;
};
