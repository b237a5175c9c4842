/*
 * Tests the render program and what it is built on: parseRenderOptions turning a command line into
 * options, loadMidiFile and parseMidiFile turning a standard MIDI file into channel events timed
 * in seconds, and the zarn-render executable run as a child process. Good files are written either
 * with JUCE's MidiFile writer or byte by byte with the helpers below, which can also make files
 * JUCE would never write. Every bad input must be refused with a single line that names the cause.
 * The program tests then read back the WAV it writes, or check its exit code and its one-line
 * error.
 */
#include "MidiFileEvents.h"
#include "RenderOptions.h"

#include "NamedRows.h"
#include "ScratchFolder.h"

#include "common/StateBlob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <vector>

namespace
{
juce::StringArray words (const char* commandLine)
{
    // Splits on spaces only, with no quote characters, so no single argument here can contain a
    // space.
    return juce::StringArray::fromTokens (commandLine, " ", "");
}

void writeMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    // FileOutputStream writes onto the end of an existing file, so the old file is removed first.
    // The ASSERTs only leave this helper; a failed write then shows up when the caller loads the
    // file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out, 1));
}

// Track 0 holds the tempo map (120 bpm, then 60 bpm from beat 2); track 1 the notes.
juce::MidiFile chordsWithTempoChange()
{
    juce::MidiFile midi;
    // With 480 ticks per quarter, 500000 µs per quarter is 120 bpm from tick 0 and 1000000 µs is
    // 60 bpm from tick 960. Chords start at ticks 0, 960 and 1440 and last 240 ticks each, so they
    // fall at 0, 1 and 2 s and the last one ends at 2.5 s.
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence tempo, notes;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 960);
    for (const int start : { 0, 960, 1440 })
        for (const int note : { 48, 52, 55, 60 })
        {
            notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), start);
            notes.addEvent (juce::MidiMessage::noteOff (1, note), start + 240);
        }
    midi.addTrack (tempo);
    midi.addTrack (notes);
    return midi;
}

// Standard MIDI files byte by byte, for files JUCE's writer would not make.
using Bytes = std::vector<juce::uint8>;

Bytes operator+ (Bytes a, const Bytes& b)
{
    // Takes the left side by value so chains like header + track + track build one new vector
    // without altering any operand.
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes header (int format, int numTracks, int division)
{
    // MThd, a length of 6, then format, track count and division as big-endian 16-bit values. The
    // casts keep only the low 16 bits, so a division such as 0xe028 goes out unchanged with its
    // SMPTE high byte.
    return { 'M', 'T', 'h', 'd', 0, 0, 0, 6, (juce::uint8) (format >> 8), (juce::uint8) format,
             (juce::uint8) (numTracks >> 8), (juce::uint8) numTracks, (juce::uint8) (division >> 8), (juce::uint8) division };
}

Bytes chunk (const char* type, const Bytes& data)
{
    // Four type characters, then the data length as a big-endian 32-bit value, then the data. type
    // must have at least four characters.
    const auto size = (juce::uint32) data.size();
    return Bytes { (juce::uint8) type[0], (juce::uint8) type[1], (juce::uint8) type[2], (juce::uint8) type[3],
                   (juce::uint8) (size >> 24), (juce::uint8) (size >> 16), (juce::uint8) (size >> 8), (juce::uint8) size }
         + data;
}

Bytes track (const Bytes& events) { return chunk ("MTrk", events); }

// Delta 0, then meta event 0x2f with no data bytes.
const Bytes endOfTrack { 0, 0xff, 0x2f, 0 };
// Middle C for a quarter note (480 ticks at 480 per quarter: half a second at 120 bpm).
const Bytes quarterNote = Bytes { 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 } + endOfTrack;

// A format 0 file with the single quarter note; only the time division varies, so a row can test
// the division alone.
Bytes noteFile (int division = 480) { return header (0, 1, division) + track (quarterNote); }

// One note event as notesOf reports it, for comparing whole event lists in seconds.
struct Event
{
    double seconds;
    int status, note;
    bool operator== (const Event& other) const
    {
        // Times within 1e-9 s count as equal, because they come out of tempo arithmetic in
        // floating point.
        return std::abs (seconds - other.seconds) < 1e-9 && status == other.status && note == other.note;
    }
};

std::ostream& operator<< (std::ostream& os, const Event& e)
{
    // Lets gtest print a differing vector, with the status shown in hex.
    return os << e.seconds << " s: " << std::hex << e.status << std::dec << " " << e.note;
}

// Note events with their kind (0x90 on, 0x80 off, whichever way the file wrote them).
std::vector<Event> notesOf (const MidiFileEvents& events)
{
    std::vector<Event> notes;
    for (const auto* holder : events.events)
        if (holder->message.isNoteOnOrOff())
            notes.push_back ({ holder->message.getTimeStamp(), holder->message.isNoteOn() ? 0x90 : 0x80, holder->message.getNoteNumber() });
    return notes;
}

bool parse (const Bytes& bytes, MidiFileEvents& events, juce::String& reason)
{
    // Parses bytes held in memory, with no file on disk; reason receives the refusal.
    return parseMidiFile (bytes.data(), bytes.size(), events, reason);
}

struct ProgramResult
{
    // Stays -1 when the process could not be started.
    int exitCode = -1;
    juce::String output;
};

ProgramResult runRenderer (const juce::StringArray& arguments, int streams)
{
    juce::StringArray command { ZARN_RENDER_PROGRAM };
    command.addArray (arguments);
    juce::ChildProcess process;
    ProgramResult result;
    // streams chooses which of stdout and stderr go into output; a stream that is not asked for is
    // not captured.
    if (! process.start (command, streams))
        return result;
    // All output is read before waiting, and the wait is then bounded at 120 s.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file, double& sampleRate)
{
    juce::WavAudioFormat wav;
    // The stream is handed to the reader, which also deletes it if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    sampleRate = reader->sampleRate;
    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads every sample into a buffer sized from the file's channel count and length, so the
    // tests can check duration exactly.
    reader->read (buffer.get(), 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}
} // namespace

TEST (RenderOptions, AcceptsTheDocumentedCommandLine)
{
    juce::String error;
    // Every option appears once except --set, which is given twice and must keep its order.
    const auto options = parseRenderOptions (
        words ("--rate 48000 --block 997 --voices 8 --state s.bin --set Glide_1=0.25 --set Monophon=1 --tail 0.5 --bench in.mid out.wav"), error);
    ASSERT_TRUE (options.has_value()) << error;
    EXPECT_EQ (options->sampleRate, 48000.0);
    EXPECT_EQ (options->blockSize, 997);
    EXPECT_EQ (options->voices, 8);
    EXPECT_EQ (options->stateFile.getFileName(), "s.bin");
    ASSERT_EQ (options->parameterValues.size(), 2u);
    EXPECT_EQ (options->parameterValues[0].first, "Glide_1");
    EXPECT_EQ (options->parameterValues[0].second, 0.25f);
    EXPECT_EQ (options->tailSeconds, 0.5);
    EXPECT_TRUE (options->bench);
    EXPECT_EQ (options->input.getFileName(), "in.mid");
    EXPECT_EQ (options->output.getFileName(), "out.wav");

    // Only the two positional files: the sample rate defaults to 44100, the tail to 2 s, and
    // voices is left unset.
    const auto defaults = parseRenderOptions (words ("a.mid b.wav"), error);
    ASSERT_TRUE (defaults.has_value());
    EXPECT_EQ (defaults->sampleRate, 44100.0);
    EXPECT_EQ (defaults->tailSeconds, 2.0);
    EXPECT_FALSE (defaults->voices.has_value());
    EXPECT_FALSE (defaults->bench);
}

TEST (RenderOptions, RefusesBadInputWithOneLine)
{
    // One refusal per row: output missing, an extra positional, a rate that is not a number or is
    // zero, block 0, voices out of range, a negative tail, --set without '=', values outside 0..1
    // or NaN, an unknown option, and an option with no value at the end.
    const char* rows[] = {
        "in.mid",
        "in.mid out.wav extra.wav",
        "--rate fast in.mid out.wav",
        "--rate 0 in.mid out.wav",
        "--block 0 in.mid out.wav",
        "--voices 101 in.mid out.wav",
        "--voices -1 in.mid out.wav",
        "--tail -1 in.mid out.wav",
        "--set Glide_1 in.mid out.wav",
        "--set Glide_1=1.5 in.mid out.wav",
        "--set Glide_1=-0.1 in.mid out.wav",
        "--set Glide_1=nan in.mid out.wav",
        "--loud in.mid out.wav",
        "in.mid out.wav --rate",
    };
    for (const auto* row : rows)
    {
        juce::String error;
        EXPECT_FALSE (parseRenderOptions (words (row), error).has_value()) << row;
        EXPECT_TRUE (error.isNotEmpty() && ! error.containsChar ('\n')) << row << ": " << error;
    }
}

TEST (MidiFileEvents, FormatOneWithTempoChangesInSeconds)
{
    const ScratchFolder scratch ("zarn-render-test");
    writeMidiFile (scratch / "chords.mid", chordsWithTempoChange());

    MidiFileEvents events;
    juce::String error;
    ASSERT_TRUE (loadMidiFile (scratch / "chords.mid", events, error)) << error;
    // 3 chords × 4 notes × on and off gives 24; the tempo track adds nothing.
    ASSERT_EQ (events.events.getNumEvents(), 24) << "tempo events are not channel events";
    EXPECT_DOUBLE_EQ (events.events.getEventTime (0), 0.0);
    // Beat 2 at 120 bpm is 1 s; half a beat later at 60 bpm is 1.5 s; the last note-off
    // comes half a beat (0.5 s) after the last note-on at 2 s.
    const double expectedOnsets[] = { 0.0, 1.0, 2.0 };
    int found = 0;
    for (const auto* holder : events.events)
        if (holder->message.isNoteOn())
            EXPECT_NEAR (holder->message.getTimeStamp(), expectedOnsets[found++ / 4], 1e-9);
    // endSeconds is the time of the last event, the final note-off at 2.5 s.
    EXPECT_NEAR (events.endSeconds, 2.5, 1e-9);

    (scratch / "broken.mid").replaceWithText ("MThd but not really a MIDI file");
    EXPECT_FALSE (loadMidiFile (scratch / "broken.mid", events, error));
    // The refusal names the file it was given, for a broken file and for a missing one alike.
    EXPECT_TRUE (error.contains ("broken.mid"));
    EXPECT_FALSE (loadMidiFile (scratch / "missing.mid", events, error));
    EXPECT_TRUE (error.contains ("missing.mid"));
}

// One track strikes middle C again at the tick where another releases it; a third strikes
// it while the first still holds it. Whatever the track order, the releases at a tick come
// first, and a key struck while it sounds is released just before.
TEST (MidiFileEvents, AtEqualTimesNoteOffsComeFirstAcrossTracks)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence strikesAgain, releases, strikesWhileHeld;
    strikesAgain.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 480);
    strikesAgain.addEvent (juce::MidiMessage::noteOff (1, 60), 1440);
    releases.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    releases.addEvent (juce::MidiMessage::noteOff (1, 60), 480);
    strikesWhileHeld.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 960);
    strikesWhileHeld.addEvent (juce::MidiMessage::noteOff (1, 60), 1200);
    midi.addTrack (strikesAgain);
    midi.addTrack (releases);
    midi.addTrack (strikesWhileHeld);

    const ScratchFolder scratch ("zarn-render-test");
    writeMidiFile (scratch / "tracks.mid", midi);
    MidiFileEvents events;
    juce::String error;
    ASSERT_TRUE (loadMidiFile (scratch / "tracks.mid", events, error)) << error;

    // With no tempo event the default 120 bpm applies, so ticks 480, 960, 1200 and 1440 are 0.5,
    // 1.0, 1.25 and 1.5 s. At 1.0 s the third track strikes the key while the first still holds it
    // from 0.5 s, so an off comes first; the first track's own off still follows at 1.5 s.
    const std::vector<Event> expected {
        { 0.0, 0x90, 60 }, { 0.5, 0x80, 60 }, { 0.5, 0x90, 60 }, // released, then struck again
        { 1.0, 0x80, 60 }, { 1.0, 0x90, 60 },                   // struck while held: released first
        { 1.25, 0x80, 60 }, { 1.5, 0x80, 60 },
    };
    EXPECT_EQ (notesOf (events), expected);
}

namespace
{
struct MalformedRow
{
    const char* name;
    // Empty bytes mean an empty file rather than no file.
    Bytes bytes;
    const char* reason; // a part of the one-line reason
};
} // namespace

class MalformedMidiFile : public ::testing::TestWithParam<MalformedRow>
{
};

TEST_P (MalformedMidiFile, IsRefusedWithItsReasonInOneLine)
{
    const ScratchFolder scratch ("zarn-render-test");
    const auto file = scratch / "bad.mid";
    const auto& bytes = GetParam().bytes;
    // replaceWithData with no bytes would leave no file behind, so the empty row is made with
    // create().
    ASSERT_TRUE (bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));

    MidiFileEvents events;
    juce::String error;
    EXPECT_FALSE (loadMidiFile (file, events, error));
    // The refusal starts with the full path, then gives the reason, all on one line.
    EXPECT_TRUE (error.startsWith (file.getFullPathName())) << error;
    EXPECT_TRUE (error.contains (GetParam().reason)) << error;
    EXPECT_FALSE (error.containsAnyOf ("\r\n")) << error;
}

// 0x0fffffff ticks, the longest delta a file can hold.
const Bytes longestDelta { 0xff, 0xff, 0xff, 0x7f };

// Traces: TrackCutShort drops three bytes, so the only track's declared length overruns the file
// and none is counted. The four-byte delta row sets the continuation bit in all four bytes, so a
// fifth would be needed. In the running-status row the first event byte is below 0x80, with no
// status before it. AbsurdlyLong runs 268435455 quarters at about 16.78 s each, roughly 4.5e9 s.
// The last row pads a valid file past maxMidiFileBytes.
const MalformedRow malformedRows[] = {
    { "Empty", {}, "is not a standard MIDI file" },
    { "NotMidi", { 'n', 'o', 't', ' ', 'm', 'i', 'd', 'i' }, "is not a standard MIDI file" },
    { "HeaderCutShort", Bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0 }, "is not a standard MIDI file" },
    { "FormatTwo", header (2, 1, 480) + track (quarterNote), "format 2" },
    { "FormatZeroWithTwoTracks", header (0, 2, 480) + track (quarterNote) + track (quarterNote), "format 0 with 2 tracks" },
    { "TimeDivisionZero", noteFile (0), "time division of 0" },
    { "SmpteRateThatDoesNotExist", noteFile (0xe028), "32 frames per second" }, // -32 fps, 40 ticks per frame
    { "SmpteWithoutTicksPerFrame", noteFile (0xe700), "0 ticks per frame" },
    { "FewerTracksThanDeclared", header (1, 3, 480) + track (quarterNote), "declares 3 tracks and holds 1" },
    { "TrackCutShort", [] { auto b = noteFile(); b.resize (b.size() - 3); return b; }(), "declares 1 tracks and holds 0" },
    { "EventCutOffByTheTrackEnd", header (0, 1, 480) + track ({ 0, 0x90, 60 }), "an event cut short at the end in track 1" },
    { "DeltaTimeLongerThanFourBytes", header (0, 1, 480) + track ({ 0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100 }), "delta time longer than four bytes" },
    { "DataByteAbove127", header (0, 1, 480) + track ({ 0, 0x90, 60, 0xc0 }), "data byte above 127" },
    { "RunningStatusWithNothingToRunOn", header (0, 1, 480) + track ({ 0, 60, 100 }), "data byte where a status byte belongs" },
    { "SystemMessage", header (0, 1, 480) + track (Bytes { 0, 0xf8 } + quarterNote), "system message 0xf8" },
    { "TempoOfZero", header (0, 1, 480) + track (Bytes { 0, 0xff, 0x51, 3, 0, 0, 0 } + quarterNote), "tempo of 0" },
    { "TempoEventTooShort", header (0, 1, 480) + track (Bytes { 0, 0xff, 0x51, 2, 7, 0xa1 } + quarterNote), "tempo event of 2 bytes" },
    // The slowest tempo and one tick per quarter: the note-off would come after 142 years.
    { "AbsurdlyLong", header (0, 1, 1) + track (Bytes { 0, 0xff, 0x51, 3, 0xff, 0xff, 0xff, 0, 0x90, 60, 100 } + longestDelta + Bytes { 0x80, 60, 0 }),
      "lasts longer than the 3600 s the renderer plays" },
    { "LargerThanAnyMidiFile", noteFile() + Bytes ((size_t) maxMidiFileBytes, 0), "larger than 4 MB" },
};

INSTANTIATE_TEST_SUITE_P (Rows, MalformedMidiFile, ::testing::ValuesIn (malformedRows), rowName);

TEST (MidiFileEvents, SmpteDivisionCountsFramesAndIgnoresTempo)
{
    struct Row
    {
        // framesCode is a signed byte, so it goes into the high byte of the division as two's
        // complement.
        int framesCode; // minus the frames per second, as the file holds it
        double framesPerSecond;
    };
    // -29 stands for 29.97 frames per second, which is 30000/1001.
    for (const Row row : { Row { -24, 24.0 }, Row { -25, 25.0 }, Row { -29, 30000.0 / 1001.0 }, Row { -30, 30.0 } })
    {
        // For -24: -24 & 0xff is 0xe8, so the division is 0xe828.
        const int division = ((row.framesCode & 0xff) << 8) | 40; // 40 ticks per frame
        // The tempo event would change the length if it were honoured. The expected length is 480
        // ticks / (40 ticks per frame × fps), e.g. 0.5 s at 24 fps.
        const auto bytes = header (0, 1, division) + track (Bytes { 0, 0xff, 0x51, 3, 0x0f, 0x42, 0x40 } + quarterNote);
        MidiFileEvents events;
        juce::String reason;
        ASSERT_TRUE (parse (bytes, events, reason)) << row.framesPerSecond << ": " << reason;
        EXPECT_NEAR (events.endSeconds, 480.0 / (40.0 * row.framesPerSecond), 1e-12) << row.framesPerSecond;
    }
}

// Files that stray from the plain layout in ways readers have always accepted.
TEST (MidiFileEvents, TolerableVariationsReadLikeThePlainFile)
{
    MidiFileEvents plain;
    juce::String reason;
    ASSERT_TRUE (parse (noteFile(), plain, reason)) << reason;

    struct Row
    {
        const char* name;
        Bytes bytes;
    };
    // In the running-status row, the bytes 60, 0 after the meta event reuse 0x90 with velocity 0,
    // and notesOf reports that as an off, as in the plain file. RIFF/RMID wraps the whole file;
    // the other rows add an unknown chunk, leave out the end-of-track event, or add trailing
    // bytes.
    const Row rows[] = {
        { "RIFF wrapper", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0 } + noteFile() },
        { "unknown chunk before the track", header (0, 1, 480) + chunk ("XTRA", { 1, 2, 3 }) + track (quarterNote) },
        { "running status across a meta event", header (0, 1, 480) + track (Bytes { 0, 0x90, 60, 100, 0x83, 0x60, 0xff, 0x01, 1, 'x', 0, 60, 0 } + endOfTrack) },
        { "no end of track", header (0, 1, 480) + track ({ 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 }) },
        { "bytes after the last track", noteFile() + Bytes { 0, 0, 0 } },
    };
    for (const auto& row : rows)
    {
        MidiFileEvents events;
        ASSERT_TRUE (parse (row.bytes, events, reason)) << row.name << ": " << reason;
        // Only the note events are compared, so a wrapper, a foreign chunk or trailing bytes must
        // not change timing or order.
        EXPECT_EQ (notesOf (events), notesOf (plain)) << row.name;
    }
}

TEST (ZarnRenderProgram, EveryAllocationModeRendersChordsThatEndInSilence)
{
    const ScratchFolder scratch ("zarn-render-test");
    writeMidiFile (scratch / "chords.mid", chordsWithTempoChange());

    // Voice_Mode steps: Unison, Split, Revolver, Random, Chord (Blow), Chord (Grow).
    for (const char* mode : { "0", "0.2", "0.4", "0.6", "0.8", "1" })
    {
        const auto output = scratch / "out.wav";
        const auto result = runRenderer ({ "--set", juce::String ("Voice_Mode=") + mode, "--tail", "2",
                                           (scratch / "chords.mid").getFullPathName(), output.getFullPathName() },
                                         juce::ChildProcess::wantStdErr);
        ASSERT_EQ (result.exitCode, 0) << "mode " << mode << ": " << result.output;

        double sampleRate = 0.0;
        const auto audio = readWav (output, sampleRate);
        ASSERT_NE (audio, nullptr) << mode;
        ASSERT_EQ (audio->getNumChannels(), 2);
        EXPECT_EQ (sampleRate, 44100.0);
        // ceil((2.5 s of events + 2 s tail) × 44100) samples.
        EXPECT_EQ (audio->getNumSamples(), (int) std::ceil (4.5 * 44100.0)) << "2.5 s of notes and a 2 s tail";

        bool finite = true;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio->getNumSamples(); ++i)
                finite = finite && std::isfinite (audio->getSample (channel, i));
        EXPECT_TRUE (finite) << mode;
        // getMagnitude takes a start and a count, so this covers the first 2.6 s, which holds
        // every chord.
        EXPECT_GT (audio->getMagnitude (0, (int) (2.6 * 44100)), 0.01f) << "mode " << mode << " sounds";
        // 11025 samples is the last quarter second at 44100 Hz.
        const int lastQuarterSecond = audio->getNumSamples() - 11025;
        EXPECT_LT (audio->getMagnitude (lastQuarterSecond, 11025), 1e-3f) << "mode " << mode << " falls silent";
    }
}

// Two tracks where one strikes middle C again as the other releases it sound exactly like
// one track holding the same notes: the new note is not cut.
TEST (ZarnRenderProgram, TracksSoundLikeOneTrackWithTheSameNotes)
{
    const Bytes strikesAgain { 0x83, 0x60, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 }; // beats 2 and 3
    const Bytes releases { 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 };            // beat 1
    // One track with both notes: on at 0, off at 480, on again at 480 with delta 0, off at 960,
    // the same events the two tracks make together.
    const Bytes together { 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 };

    const ScratchFolder scratch ("zarn-render-test");
    // A format 1 file where strikesAgain comes first, so its note-on at tick 480 precedes the
    // other track's note-off at that tick in file order.
    const auto twoTracks = header (1, 2, 480) + track (strikesAgain + endOfTrack) + track (releases + endOfTrack);
    const auto oneTrack = header (0, 1, 480) + track (together + endOfTrack);
    ASSERT_TRUE ((scratch / "two.mid").replaceWithData (twoTracks.data(), twoTracks.size()));
    ASSERT_TRUE ((scratch / "one.mid").replaceWithData (oneTrack.data(), oneTrack.size()));

    std::unique_ptr<juce::AudioBuffer<float>> audio[2];
    for (const int i : { 0, 1 })
    {
        const auto output = scratch / (i == 0 ? "two.wav" : "one.wav");
        const auto input = scratch / (i == 0 ? "two.mid" : "one.mid");
        const auto result = runRenderer ({ "--tail", "0.5", input.getFullPathName(), output.getFullPathName() }, juce::ChildProcess::wantStdErr);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        double sampleRate = 0.0;
        audio[i] = readWav (output, sampleRate);
        ASSERT_NE (audio[i], nullptr);
    }

    ASSERT_EQ (audio[0]->getNumSamples(), audio[1]->getNumSamples());
    // 0.75 s is in the middle of the second note; 2205 samples is 0.05 s.
    EXPECT_GT (audio[1]->getMagnitude ((int) (0.75 * 44100), 2205), 0.01f) << "the second note sounds";
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio[0]->getNumSamples(); ++i)
            ASSERT_EQ (audio[0]->getSample (channel, i), audio[1]->getSample (channel, i)) << "channel " << channel << " sample " << i;
}

TEST (ZarnRenderProgram, HelpPrintsTheUsageAndSucceeds)
{
    for (const auto* option : { "--help", "-h" })
    {
        // Both streams are captured, so the usage may be printed on either.
        const auto result = runRenderer ({ option }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (result.exitCode, 0) << option << ": " << result.output;
        EXPECT_TRUE (result.output.startsWith ("usage: zarn-render ")) << option << ": " << result.output;
    }
}

TEST (ZarnRenderProgram, BenchLineAndClearErrors)
{
    const ScratchFolder scratch ("zarn-render-test");
    writeMidiFile (scratch / "chords.mid", chordsWithTempoChange());
    (scratch / "broken.mid").replaceWithText ("not midi");
    const auto timeless = noteFile (0); // once rendered until the disk was full
    (scratch / "timeless.mid").replaceWithData (timeless.data(), timeless.size());
    juce::MemoryBlock foreign;
    // A valid state blob whose root element belongs to another program, to check that the state's
    // owner is verified.
    Quellmark::Misc::writeStateBlob (juce::XmlElement ("OtherSynth_State"), foreign);
    (scratch / "foreign.bin").replaceWithData (foreign.getData(), foreign.getSize());
    const auto in = (scratch / "chords.mid").getFullPathName();
    const auto out = (scratch / "out.wav").getFullPathName();

    const auto bench = runRenderer ({ "--bench", "--tail", "0.1", in, out }, juce::ChildProcess::wantStdOut);
    ASSERT_EQ (bench.exitCode, 0);
    // trimEnd drops the final newline, so the last line is the bench line and not an empty string.
    const auto lastLine = juce::StringArray::fromLines (bench.output.trimEnd()).strings.getLast().toStdString();
    EXPECT_TRUE (std::regex_match (lastLine, std::regex (R"(cpu_percent [0-9.]+ realtime_factor [0-9.]+ worst_block_percent [0-9.]+ voices_peak [0-9]+)")))
        << lastLine;

    struct Row
    {
        const char* name;
        juce::StringArray arguments;
    };
    // Each row must end with exit code 1 and one stderr line starting with "zarn-render: "; the
    // state rows reuse broken.mid as a malformed state file.
    const Row rows[] = {
        { "missing MIDI file", { (scratch / "nothing.mid").getFullPathName(), out } },
        { "malformed MIDI file", { (scratch / "broken.mid").getFullPathName(), out } },
        { "missing state file", { "--state", (scratch / "nothing.bin").getFullPathName(), in, out } },
        { "malformed state file", { "--state", (scratch / "broken.mid").getFullPathName(), in, out } },
        { "time division 0", { (scratch / "timeless.mid").getFullPathName(), out } },
        { "another program's state", { "--state", (scratch / "foreign.bin").getFullPathName(), in, out } },
        { "unknown parameter", { "--set", "Wobble_9=0.5", in, out } },
        { "value above 1", { "--set", "Glide_1=2", in, out } },
        { "value below 0", { "--set", "Glide_1=-1", in, out } },
    };
    for (const auto& row : rows)
    {
        const auto result = runRenderer (row.arguments, juce::ChildProcess::wantStdErr);
        EXPECT_EQ (result.exitCode, 1) << row.name;
        const auto lines = juce::StringArray::fromLines (result.output.trimEnd());
        EXPECT_EQ (lines.size(), 1) << row.name << ": " << result.output;
        EXPECT_TRUE (result.output.startsWith ("zarn-render: ")) << row.name << ": " << result.output;
    }
}
