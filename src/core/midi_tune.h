// The notes of a Standard MIDI File (format 0 or 1) on one time line, for a
// platform that plays them with its own voices (the browser) rather than
// through a system sequencer. Only what a synthesiser needs is kept: when
// each note starts and how long it lasts, its channel, key and velocity,
// and the program its channel played then.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/heap_array.h"

struct MidiNote {
    float start;    // seconds from the tune's start
    float length;   // seconds
    uint8_t channel;  // 0 to 15; 9 is the General MIDI drum channel
    uint8_t key;      // 0 to 127
    uint8_t velocity; // 1 to 127
    uint8_t program;  // the channel's General MIDI program, 0 to 127
};

enum MidiReadResult {
    kMidiRead,
    kMidiNotMidi,       // no "MThd" header of the right size
    kMidiTruncated,     // a chunk, an event or a number runs past the end
    kMidiDamaged,       // an event that is no MIDI event (a data byte with no status)
    kMidiUnsupported,   // format 2, no tracks, or a time division of 0
    kMidiTooLarge,      // more bytes, notes or time than a greeting's tune has
};

class CMidiTune {
public:
    CMidiTune();
    ~CMidiTune();
    CMidiTune(const CMidiTune&) = delete;
    CMidiTune& operator=(const CMidiTune&) = delete;

    // Reads the file's notes, sorted by start. On any failure the tune is
    // left empty and the result says why.
    MidiReadResult Read(const uint8_t* bytes, size_t size);

    const MidiNote* Notes() const { return m_notes.Data(); }
    size_t NoteCount() const { return m_notes.Count(); }
    // Seconds until the last note has ended.
    float Length() const { return m_length; }

    // What the tune refuses most: far beyond any tune a greeting carries.
    enum { kLargestFile = 1 << 20, kMostNotes = 65536 };
    static constexpr double kLongestSeconds = 3600.0;

private:
    void Clear();

    CHeapArray<MidiNote> m_notes;
    float m_length;
};

// A short English phrase for a result ("the file is cut short"), for logs.
const char* MidiReadResultText(MidiReadResult result);
