/*
 * Turns the bytes of a Standard MIDI File into timed notes. Read checks the header and time
 * division, and ReadTrack decodes each track chunk into TimedEvents numbered in one running order.
 * The merged events are sorted by tick and then by that order. A walk over the sorted events turns
 * ticks into seconds, applying tempo events as they come, and pairs each note-on with its note-off
 * through an OpenNotes table indexed by channel and key. Clear runs first and the notes reach the
 * tune only after every step succeeds, so any failure leaves the tune empty.
 */
#include "core/midi_tune.h"

#include <stdlib.h>
#include <string.h>

#include "core/heap_array.h"

namespace {

enum EventKind { kNoteOff, kNoteOn, kProgram, kTempo };

// One event that matters to the notes, at its place in the merged tracks.
struct TimedEvent {
    uint64_t tick;
    // Breaks ties between events at the same tick, since qsort itself is not stable: earlier
    // tracks and earlier events within a track come first.
    uint32_t order; // tracks in file order, events in track order
    uint8_t kind;
    uint8_t channel;
    uint8_t data1;
    uint8_t data2;
    uint32_t tempo; // microseconds per quarter note, for kTempo
};

// Big-endian, as all numbers in the file's chunk heads are; the caller guarantees four readable
// bytes at p.
uint32_t ReadBig32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

uint16_t ReadBig16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// A cursor over one track's bytes.
struct TrackReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;

    // False at the end of the track, with value untouched; callers turn that into kMidiTruncated.
    bool Byte(uint8_t* value)
    {
        if (at >= size)
            return false;
        *value = bytes[at++];
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    MidiReadResult Number(uint32_t* value)
    {
        *value = 0;
        // Bytes 0x81 0x00 give 1 << 7 | 0 = 128. Four bytes give at most 28 bits, so the shift
        // never overflows; a fourth byte that still has its top bit set makes kMidiDamaged.
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(&b))
                return kMidiTruncated;
            *value = *value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0)
                return kMidiRead;
        }
        return kMidiDamaged;
    }
    bool Skip(uint32_t count)
    {
        // Compared as size - at, which cannot wrap because at never passes size, rather than as at
        // + count, which could.
        if (size - at < count)
            return false;
        at += count;
        return true;
    }
};

// Reads one track's events into events, numbering them on from *order.
MidiReadResult ReadTrack(const uint8_t* bytes, size_t size, uint32_t* order, CHeapArray<TimedEvent>* events)
{
    TrackReader track = {bytes, size, 0};
    uint64_t tick = 0;
    // Running status: the last channel status byte, reused when an event starts with a data byte;
    // 0 means none, and meta and system-exclusive events clear it.
    uint8_t running = 0;
    while (track.at < track.size) {
        uint32_t delta;
        MidiReadResult result = track.Number(&delta);
        if (result != kMidiRead)
            return result;
        // Deltas of up to 28 bits are summed in 64 bits, so the tick cannot wrap.
        tick += delta;
        uint8_t status;
        if (!track.Byte(&status))
            return kMidiTruncated;
        if (status == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!track.Byte(&type))
                return kMidiTruncated;
            if ((result = track.Number(&length)) != kMidiRead)
                return result;
            // The meta event's data must lie inside the chunk before it is read or stepped over.
            if (track.size - track.at < length)
                return kMidiTruncated;
            const uint8_t* data = track.bytes + track.at;
            track.at += length;
            running = 0;
            if (type == 0x2F)
                return kMidiRead; // the end of the track: what follows is no part of it
            // Set Tempo: three big-endian bytes of microseconds per quarter note, so 07 A1 20 is
            // 500000, 120 beats a minute. Other meta types, and tempo events of another length,
            // are passed over.
            if (type == 0x51 && length == 3) {
                TimedEvent tempo = {tick, (*order)++, kTempo, 0, 0, 0,
                                    static_cast<uint32_t>(data[0]) << 16 | data[1] << 8 | data[2]};
                if (!events->Append(tempo))
                    return kMidiTooLarge;
            }
            continue;
        }
        // System-exclusive events carry their own length and are skipped whole.
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if ((result = track.Number(&length)) != kMidiRead)
                return result;
            if (!track.Skip(length))
                return kMidiTruncated;
            running = 0;
            continue;
        }
        if (status >= 0xF0)
            return kMidiDamaged; // real-time and common messages have no place in a file
        uint8_t data1;
        // A data byte where a status is due: the event reuses the running status, and this byte is
        // its first data byte.
        if (status < 0x80) {
            if (running == 0)
                return kMidiDamaged;
            data1 = status;
            status = running;
        } else {
            running = status;
            if (!track.Byte(&data1))
                return kMidiTruncated;
        }
        const uint8_t kind = status & 0xF0, channel = status & 0x0F;
        uint8_t data2 = 0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other channel
        // messages carry two.
        if (kind != 0xC0 && kind != 0xD0 && !track.Byte(&data2))
            return kMidiTruncated;
        if (data1 >= 0x80 || data2 >= 0x80)
            return kMidiDamaged;
        TimedEvent event = {tick, *order, 0, channel, data1, data2, 0};
        // A note-on with velocity 0 counts as a note-off, as the format allows.
        if (kind == 0x90 && data2 > 0)
            event.kind = kNoteOn;
        else if (kind == 0x80 || kind == 0x90)
            event.kind = kNoteOff;
        else if (kind == 0xC0)
            event.kind = kProgram;
        else
            continue; // controllers, pressure and bends: the voices here do without them
        // Only kept events take an order number.
        ++*order;
        if (!events->Append(event))
            return kMidiTooLarge;
    }
    return kMidiRead; // a track without its end marker ends with its chunk
}

int CompareEvents(const void* a, const void* b)
{
    const TimedEvent& x = *static_cast<const TimedEvent*>(a);
    const TimedEvent& y = *static_cast<const TimedEvent*>(b);
    if (x.tick != y.tick)
        return x.tick < y.tick ? -1 : 1;
    return x.order < y.order ? -1 : (x.order > y.order ? 1 : 0);
}

// Notes by start, then channel, then key; bytes promoted to int cannot overflow when subtracted.
int CompareNotes(const void* a, const void* b)
{
    const MidiNote& x = *static_cast<const MidiNote*>(a);
    const MidiNote& y = *static_cast<const MidiNote*>(b);
    if (x.start != y.start)
        return x.start < y.start ? -1 : 1;
    if (x.channel != y.channel)
        return x.channel - y.channel;
    return x.key - y.key;
}

// The notes sounding on every channel and key while the events are walked.
struct OpenNotes {
    // 16 x 128 doubles plus two byte tables, 20480 bytes in all; Read allocates it on the heap.
    double start[16][128];
    uint8_t velocity[16][128]; // 0: not sounding
    // The channel's program when the note began, so a later program change leaves a sounding note
    // as it was.
    uint8_t program[16][128];
};

} // namespace

CMidiTune::CMidiTune() : m_notes(), m_length(0) {}

CMidiTune::~CMidiTune() = default;

void CMidiTune::Clear()
{
    m_notes.Free();
    m_length = 0;
}

MidiReadResult CMidiTune::Read(const uint8_t* bytes, size_t size)
{
    Clear();
    // Fourteen bytes: the 8-byte chunk head and the 6 bytes of format, track count and division
    // read below.
    if (bytes == nullptr || size < 14 || memcmp(bytes, "MThd", 4) != 0)
        return kMidiNotMidi;
    if (size > kLargestFile)
        return kMidiTooLarge;
    const uint32_t headerSize = ReadBig32(bytes + 4);
    if (headerSize < 6)
        return kMidiNotMidi;
    // size is at least 14 here, so size - 8 cannot wrap; bytes of a header longer than 6 are left
    // unread.
    if (size - 8 < headerSize)
        return kMidiTruncated;
    const uint16_t format = ReadBig16(bytes + 8), trackCount = ReadBig16(bytes + 10),
                   division = ReadBig16(bytes + 12);
    // Format 2's tracks are separate sequences, not parts of one time line.
    if (format > 1 || trackCount == 0 || division == 0)
        return kMidiUnsupported;
    double secondsPerQuarterTick = 0, secondsPerTick = 0;
    if (division & 0x8000) {
        // Frames per second (as a negative byte) and ticks per frame: time
        // that no tempo changes. 29 stands for 29.97 drop-frame.
        const int framesPerSecond = -static_cast<int8_t>(division >> 8), ticksPerFrame = division & 0xFF;
        // Division 0xE728 has high byte 0xE7, which is -25, and 0x28 = 40 ticks per frame: 25 x 40
        // = 1000 ticks a second.
        if (framesPerSecond <= 0 || ticksPerFrame == 0)
            return kMidiUnsupported;
        secondsPerTick = 1.0 / ((framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame);
    } else {
        // Division 480 gives 1 / 480, and 0.5 / 480 seconds a tick at the default tempo.
        secondsPerQuarterTick = 1.0 / division;
        secondsPerTick = 0.5 * secondsPerQuarterTick; // 120 quarter notes a minute until a tempo says otherwise
    }

    CHeapArray<TimedEvent> events;
    uint32_t order = 0;
    size_t at = 8 + headerSize;
    unsigned tracksRead = 0;
    // Only MTrk chunks count towards trackCount; a file with fewer of them runs out of bytes and
    // gives kMidiTruncated.
    while (tracksRead < trackCount) {
        if (size - at < 8)
            return kMidiTruncated;
        const uint32_t chunkSize = ReadBig32(bytes + at + 4);
        // size - at is at least 8 here, so the subtraction cannot wrap.
        if (size - at - 8 < chunkSize)
            return kMidiTruncated;
        // Chunks of other kinds are skipped, as readers of the format must.
        if (memcmp(bytes + at, "MTrk", 4) == 0) {
            MidiReadResult result = ReadTrack(bytes + at + 8, chunkSize, &order, &events);
            if (result != kMidiRead)
                return result;
            ++tracksRead;
        }
        // at never passes size, since chunkSize was checked against what remains.
        at += 8 + static_cast<size_t>(chunkSize);
    }
    // Sorting by tick and order merges the tracks into one time line.
    if (events.Count() > 0)
        qsort(events.Data(), events.Count(), sizeof(TimedEvent), CompareEvents);

    CHeapArray<OpenNotes> openNotes;
    if (!openNotes.Allocate(1))
        return kMidiTooLarge;
    OpenNotes* open = openNotes.Data();
    uint8_t program[16] = {};
    CHeapArray<MidiNote> notes;
    MidiReadResult result = kMidiRead;
    double now = 0;
    uint64_t lastTick = 0;
    // Closes the note sounding on channel and key, with its length up to now; true when none
    // sounds. False when kMostNotes notes are already kept or the append fails; the note is closed
    // anyway.
    auto end = [&](uint8_t channel, uint8_t key) {
        if (open->velocity[channel][key] == 0)
            return true;
        MidiNote note = {static_cast<float>(open->start[channel][key]),
                         static_cast<float>(now - open->start[channel][key]), channel, key,
                         open->velocity[channel][key], open->program[channel][key]};
        open->velocity[channel][key] = 0;
        return notes.Count() < kMostNotes && notes.Append(note);
    };
    for (size_t i = 0; i < events.Count() && result == kMidiRead; ++i) {
        const TimedEvent& event = events.Data()[i];
        // Ticks are counted on from the last event, so a tempo change times
        // only what follows it.
        now += static_cast<double>(event.tick - lastTick) * secondsPerTick;
        lastTick = event.tick;
        // Checked at every event, so a run of huge deltas stops as soon as it passes an hour.
        if (now > kLongestSeconds) {
            result = kMidiTooLarge;
            break;
        }
        switch (event.kind) {
        case kTempo:
            // Only under a metrical division: under SMPTE time secondsPerQuarterTick stays 0 and
            // tempo events are ignored. Tempo 500000 at division 480 gives 500000 x 1e-6 / 480 =
            // 0.5 / 480 seconds a tick.
            if (secondsPerQuarterTick > 0)
                secondsPerTick = event.tempo * 1e-6 * secondsPerQuarterTick;
            break;
        case kProgram:
            program[event.channel] = event.data1;
            break;
        case kNoteOn:
            // A key struck again while it sounds ends its first note.
            if (!end(event.channel, event.data1)) {
                result = kMidiTooLarge;
                break;
            }
            // Starts timing the new note and takes the channel's program as it stands now.
            open->start[event.channel][event.data1] = now;
            open->velocity[event.channel][event.data1] = event.data2;
            open->program[event.channel][event.data1] = program[event.channel];
            break;
        case kNoteOff:
            if (!end(event.channel, event.data1))
                result = kMidiTooLarge;
            break;
        }
    }
    // Notes still sounding at the last event end there.
    for (uint8_t channel = 0; channel < 16 && result == kMidiRead; ++channel)
        for (uint8_t key = 0; key < 128 && result == kMidiRead; ++key)
            if (!end(channel, key))
                result = kMidiTooLarge;
    if (result != kMidiRead)
        return result;

    // The notes move into the tune only after every check has passed.
    m_notes = static_cast<CHeapArray<MidiNote>&&>(notes);
    if (m_notes.Count() > 0)
        qsort(m_notes.Data(), m_notes.Count(), sizeof(MidiNote), CompareNotes);
    // The latest end among the notes; 0 when there are none.
    for (size_t i = 0; i < m_notes.Count(); ++i)
        if (m_notes[i].start + m_notes[i].length > m_length)
            m_length = m_notes[i].start + m_notes[i].length;
    return kMidiRead;
}

const char* MidiReadResultText(MidiReadResult result)
{
    switch (result) {
    case kMidiRead:
        return "read";
    case kMidiNotMidi:
        return "it is no Standard MIDI File";
    case kMidiTruncated:
        return "the file is cut short";
    case kMidiDamaged:
        return "the file holds bytes that are no MIDI event";
    case kMidiUnsupported:
        return "the file's format or time division is not one that plays";
    case kMidiTooLarge:
        return "the tune is far longer than a greeting's";
    }
    // Reached only for a value outside the enum.
    return "unknown";
}
