// The Standard MIDI File reader the web edition plays its tune through:
// notes timed through tempo changes and merged tracks, and a clear refusal
// for every damaged or cut file, under the sanitizers natively.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/midi_tune.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void Put32(Bytes* out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(v >> shift));
}

// A file of the given tracks (each the bytes of its events), format 0 for
// one track and 1 for more, at division ticks per quarter note.
Bytes MidiFile(const std::vector<Bytes>& tracks, uint16_t division = 480, uint16_t format = 0xFFFF)
{
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    const uint16_t kind = format != 0xFFFF ? format : (tracks.size() > 1 ? 1 : 0);
    const uint16_t fields[] = {kind, static_cast<uint16_t>(tracks.size()), division};
    for (uint16_t field : fields) {
        file.push_back(static_cast<uint8_t>(field >> 8));
        file.push_back(static_cast<uint8_t>(field));
    }
    for (const Bytes& track : tracks) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Put32(&file, static_cast<uint32_t>(track.size()));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes Track(Bytes events, bool ended = true)
{
    if (ended)
        events.insert(events.end(), kEnd.begin(), kEnd.end());
    return events;
}

struct ExpectedNote {
    double start, length;
    int channel, key, velocity, program;
};

void ExpectNotes(const CMidiTune& tune, const std::vector<ExpectedNote>& want)
{
    ASSERT_EQ(tune.NoteCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "note " << i);
        const MidiNote& got = tune.Notes()[i];
        EXPECT_NEAR(got.start, want[i].start, 1e-4);
        EXPECT_NEAR(got.length, want[i].length, 1e-4);
        EXPECT_EQ(got.channel, want[i].channel);
        EXPECT_EQ(got.key, want[i].key);
        EXPECT_EQ(got.velocity, want[i].velocity);
        EXPECT_EQ(got.program, want[i].program);
    }
}

} // namespace

TEST(MidiTune, NotesAreTimedAtTheDefaultTempoAndThroughTempoChanges)
{
    // 480 ticks a quarter: half a second at the default 120 a minute; after
    // the tempo turns to 1 s a quarter (at tick 960), a quarter lasts 1 s.
    const Bytes conductor = Track({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,          // a time signature: skipped
                                   0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}); // tick 960: 1000000 us
    const Bytes part = Track({0x00, 0xC1, 73,              // channel 2 plays the flute
                              0x00, 0x91, 60, 100,         // tick 0
                              0x83, 0x60, 0x81, 60, 0,     // tick 480: off
                              0x00, 0x91, 62, 90,          // running status not used: a new status
                              0x87, 0x40, 0x91, 62, 0,     // tick 1440: on with velocity 0 is off
                              0x00, 64, 80,                // running status: another note on
                              0x83, 0x60, 64, 0});         // tick 1920
    const Bytes file = MidiFile({conductor, part});
    CMidiTune tune;
    ASSERT_EQ(tune.Read(file.data(), file.size()), kMidiRead);
    ExpectNotes(tune, {{0.0, 0.5, 1, 60, 100, 73}, {0.5, 1.5, 1, 62, 90, 73}, {2.0, 1.0, 1, 64, 80, 73}});
    EXPECT_NEAR(tune.Length(), 3.0, 1e-4);
}

TEST(MidiTune, TracksMergeSortedByStartAndEachChannelKeepsItsProgram)
{
    const Bytes melody = Track({0x00, 0xC0, 0x00, 0x00, 0x90, 72, 100, 0x81, 0x70, 0x80, 72, 64});
    const Bytes bass = Track({0x00, 0xC3, 32, 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, // a system-exclusive: skipped
                              0x78, 0x93, 36, 80, 0x78, 0x83, 36, 0});
    const Bytes drums = Track({0x3C, 0x99, 42, 70, 0x3C, 0x89, 42, 0, 0x00, 0xB9, 7, 100});
    CMidiTune tune;
    const Bytes file = MidiFile({melody, bass, drums});
    ASSERT_EQ(tune.Read(file.data(), file.size()), kMidiRead);
    const double tick = 0.5 / 480;
    ExpectNotes(tune, {{0, 240 * tick, 0, 72, 100, 0}, {60 * tick, 60 * tick, 9, 42, 70, 0},
                       {120 * tick, 120 * tick, 3, 36, 80, 32}});
}

TEST(MidiTune, AKeyStruckAgainEndsItsNoteAndANoteLeftSoundingEndsAtTheLastEvent)
{
    const Bytes part = Track({0x00, 0x90, 60, 100, 0x83, 0x60, 0x90, 60, 50, 0x83, 0x60, 0x90, 67, 10}, false);
    CMidiTune tune;
    const Bytes file = MidiFile({part});
    ASSERT_EQ(tune.Read(file.data(), file.size()), kMidiRead);
    ExpectNotes(tune, {{0, 0.5, 0, 60, 100, 0}, {0.5, 0.5, 0, 60, 50, 0}, {1.0, 0, 0, 67, 10, 0}});
}

TEST(MidiTune, FramesPerSecondDivisionTimesTicksWithoutTempo)
{
    // 25 frames of 40 ticks: a tick is a millisecond whatever the tempo says.
    const Bytes part = Track({0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00, 0x00, 0x90, 50, 1, 0x87, 0x68, 0x80, 50, 0});
    CMidiTune tune;
    const Bytes file = MidiFile({part}, 0xE728);
    ASSERT_EQ(tune.Read(file.data(), file.size()), kMidiRead);
    ExpectNotes(tune, {{0, 1.0, 0, 50, 1, 0}});
}

TEST(MidiTune, DamagedFilesAreRefusedWithTheirReasonAndLeaveTheTuneEmpty)
{
    const Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0};
    Bytes notMidi = MidiFile({Track(note)});
    notMidi[0] = 'X';
    Bytes shortHeader = MidiFile({Track(note)});
    shortHeader[7] = 5;
    Bytes trackTooLong = MidiFile({Track(note)});
    trackTooLong[21] += 1;
    Bytes hugeTrack = MidiFile({Track(note)});
    hugeTrack[18] = 0xFF;
    Bytes missingTrack = MidiFile({Track(note)});
    missingTrack[11] = 2;
    struct {
        const char* what;
        Bytes file;
        MidiReadResult result;
    } cases[] = {
        {"no MThd", notMidi, kMidiNotMidi},
        {"a header shorter than six bytes", shortHeader, kMidiNotMidi},
        {"a track chunk longer than the file", trackTooLong, kMidiTruncated},
        {"a track length near 4 GB", hugeTrack, kMidiTruncated},
        {"fewer tracks than the header counts", missingTrack, kMidiTruncated},
        {"format 2", MidiFile({Track(note)}, 480, 2), kMidiUnsupported},
        {"no tracks", MidiFile({}), kMidiUnsupported},
        {"a division of 0", MidiFile({Track(note)}, 0), kMidiUnsupported},
        {"a data byte before any status", MidiFile({Track({0x00, 60, 100})}), kMidiDamaged},
        {"running status after a meta event", MidiFile({Track({0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 61, 1})}),
         kMidiDamaged},
        {"a status byte where data belongs", MidiFile({Track({0x00, 0x90, 0x90, 100})}), kMidiDamaged},
        {"a system common message", MidiFile({Track({0x00, 0xF2, 0, 0})}), kMidiDamaged},
        {"a delta time of five bytes", MidiFile({Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})}), kMidiDamaged},
        {"an event cut at the track's end", MidiFile({Track({0x00, 0x90, 60}, false)}), kMidiTruncated},
        {"a meta event longer than its track", MidiFile({Track({0x00, 0xFF, 0x01, 0x7F, 'a'}, false)}),
         kMidiTruncated},
        {"a system-exclusive longer than its track", MidiFile({Track({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F}, false)}),
         kMidiTruncated},
        {"a delta time cut short", MidiFile({Track({0x00, 0x90, 60, 1, 0x81}, false)}), kMidiTruncated},
        // Deltas of the largest kind add up to far beyond an hour.
        {"a tune of days", MidiFile({Track({0x00, 0x90, 60, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0})}, 1),
         kMidiTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMidiTune tune;
        const Bytes good = MidiFile({Track(note)});
        ASSERT_EQ(tune.Read(good.data(), good.size()), kMidiRead);
        ASSERT_EQ(tune.NoteCount(), 1u);
        EXPECT_EQ(tune.Read(c.file.data(), c.file.size()), c.result);
        EXPECT_EQ(tune.NoteCount(), 0u);
        EXPECT_EQ(tune.Length(), 0.0f);
        EXPECT_STRNE(MidiReadResultText(c.result), "unknown");
    }
}

TEST(MidiTune, TooManyNotesAreRefused)
{
    Bytes events;
    for (unsigned i = 0; i <= CMidiTune::kMostNotes; ++i)
        events.insert(events.end(), {0x00, 0x90, 60, 1, 0x01, 0x80, 60, 0});
    const Bytes file = MidiFile({Track(events)});
    CMidiTune tune;
    EXPECT_EQ(tune.Read(file.data(), file.size()), kMidiTooLarge);
    EXPECT_EQ(tune.NoteCount(), 0u);
}

// The program's own tune reads whole, and every file cut short of its end
// is refused as cut, wherever the cut falls.
TEST(MidiTune, TheProgramsTuneReadsAndEveryCutOfItIsRefused)
{
    FILE* f = fopen(FESTLING_SOURCE_DIR "/resources/generated/idm_music.mid", "rb");
    ASSERT_NE(f, nullptr);
    Bytes tune;
    int c;
    while ((c = fgetc(f)) != EOF)
        tune.push_back(static_cast<uint8_t>(c));
    fclose(f);
    CMidiTune whole;
    ASSERT_EQ(whole.Read(tune.data(), tune.size()), kMidiRead);
    EXPECT_GT(whole.NoteCount(), 100u);
    for (size_t i = 1; i < whole.NoteCount(); ++i)
        ASSERT_LE(whole.Notes()[i - 1].start, whole.Notes()[i].start);
    for (size_t size = 0; size < tune.size(); ++size) {
        // A copy of exactly that size, so that the sanitizers see any read past it.
        Bytes cut(tune.begin(), tune.begin() + static_cast<std::ptrdiff_t>(size));
        cut.shrink_to_fit();
        CMidiTune tuneCut;
        const MidiReadResult result = tuneCut.Read(cut.data(), cut.size());
        ASSERT_EQ(result, size < 14 ? kMidiNotMidi : kMidiTruncated) << "cut at " << size;
    }
}
