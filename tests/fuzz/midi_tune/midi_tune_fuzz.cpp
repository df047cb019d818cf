// The MIDI reader over any bytes: a tune read has at most its limits of
// notes and time, every note sorted, within its own ranges and ending by the
// tune's length; a tune refused is empty; nothing is read past the bytes.
#include <math.h>
#include <stdint.h>

#include "../fuzz_check.h"
#include "core/midi_tune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMidiTune tune;
    const MidiReadResult result = tune.Read(data, size);
    if (result != kMidiRead) {
        FUZZ_CHECK(tune.NoteCount() == 0 && tune.Notes() == nullptr);
        return 0;
    }
    FUZZ_CHECK(size <= static_cast<size_t>(CMidiTune::kLargestFile));
    FUZZ_CHECK(tune.NoteCount() <= static_cast<size_t>(CMidiTune::kMostNotes));
    FUZZ_CHECK(tune.Length() <= CMidiTune::kLongestSeconds);
    float previous = 0;
    for (size_t i = 0; i < tune.NoteCount(); ++i) {
        const MidiNote& note = tune.Notes()[i];
        FUZZ_CHECK(isfinite(note.start) && isfinite(note.length));
        FUZZ_CHECK(note.start >= previous && note.length >= 0);
        FUZZ_CHECK(note.start + note.length <= tune.Length() + 1e-3f * (1 + tune.Length()));
        FUZZ_CHECK(note.channel < 16 && note.key < 128 && note.velocity >= 1 && note.velocity < 128);
        FUZZ_CHECK(note.program < 128);
        previous = note.start;
    }
    return 0;
}
