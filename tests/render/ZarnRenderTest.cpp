#include "MidiFileEvents.h"
#include "RenderOptions.h"
#include "ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace
{
juce::StringArray words (const char* commandLine)
{
    return juce::StringArray::fromTokens (commandLine, " ", "");
}

void writeMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out, 1));
}

// Track 0 holds the tempo map (120 bpm, then 60 bpm from beat 2); track 1 the notes.
juce::MidiFile chordsWithTempoChange()
{
    juce::MidiFile midi;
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

struct ProgramResult
{
    int exitCode = -1;
    juce::String output;
};

ProgramResult runRenderer (const juce::StringArray& arguments, int streams)
{
    juce::StringArray command { ZARN_RENDER_PROGRAM };
    command.addArray (arguments);
    juce::ChildProcess process;
    ProgramResult result;
    if (! process.start (command, streams))
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file, double& sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    sampleRate = reader->sampleRate;
    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (buffer.get(), 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}
} // namespace

TEST (RenderOptions, AcceptsTheDocumentedCommandLine)
{
    juce::String error;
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

    const auto defaults = parseRenderOptions (words ("a.mid b.wav"), error);
    ASSERT_TRUE (defaults.has_value());
    EXPECT_EQ (defaults->sampleRate, 44100.0);
    EXPECT_EQ (defaults->tailSeconds, 2.0);
    EXPECT_FALSE (defaults->voices.has_value());
    EXPECT_FALSE (defaults->bench);
}

TEST (RenderOptions, RefusesBadInputWithOneLine)
{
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
    ASSERT_EQ (events.events.getNumEvents(), 24) << "tempo events are not channel events";
    EXPECT_DOUBLE_EQ (events.events.getEventTime (0), 0.0);
    // Beat 2 at 120 bpm is 1 s; half a beat later at 60 bpm is 1.5 s; the last note-off
    // comes half a beat (0.5 s) after the last note-on at 2 s.
    const double expectedOnsets[] = { 0.0, 1.0, 2.0 };
    int found = 0;
    for (const auto* holder : events.events)
        if (holder->message.isNoteOn())
            EXPECT_NEAR (holder->message.getTimeStamp(), expectedOnsets[found++ / 4], 1e-9);
    EXPECT_NEAR (events.endSeconds, 2.5, 1e-9);

    (scratch / "broken.mid").replaceWithText ("MThd but not really a MIDI file");
    EXPECT_FALSE (loadMidiFile (scratch / "broken.mid", events, error));
    EXPECT_TRUE (error.contains ("broken.mid"));
    EXPECT_FALSE (loadMidiFile (scratch / "missing.mid", events, error));
    EXPECT_TRUE (error.contains ("missing.mid"));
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
        EXPECT_EQ (audio->getNumSamples(), (int) std::ceil (4.5 * 44100.0)) << "2.5 s of notes and a 2 s tail";

        bool finite = true;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio->getNumSamples(); ++i)
                finite = finite && std::isfinite (audio->getSample (channel, i));
        EXPECT_TRUE (finite) << mode;
        EXPECT_GT (audio->getMagnitude (0, (int) (2.6 * 44100)), 0.01f) << "mode " << mode << " sounds";
        const int lastQuarterSecond = audio->getNumSamples() - 11025;
        EXPECT_LT (audio->getMagnitude (lastQuarterSecond, 11025), 1e-3f) << "mode " << mode << " falls silent";
    }
}

TEST (ZarnRenderProgram, BenchLineAndClearErrors)
{
    const ScratchFolder scratch ("zarn-render-test");
    writeMidiFile (scratch / "chords.mid", chordsWithTempoChange());
    (scratch / "broken.mid").replaceWithText ("not midi");
    const auto in = (scratch / "chords.mid").getFullPathName();
    const auto out = (scratch / "out.wav").getFullPathName();

    const auto bench = runRenderer ({ "--bench", "--tail", "0.1", in, out }, juce::ChildProcess::wantStdOut);
    ASSERT_EQ (bench.exitCode, 0);
    const auto lastLine = juce::StringArray::fromLines (bench.output.trimEnd()).strings.getLast().toStdString();
    EXPECT_TRUE (std::regex_match (lastLine, std::regex (R"(cpu_percent [0-9.]+ realtime_factor [0-9.]+ worst_block_percent [0-9.]+ voices_peak [0-9]+)")))
        << lastLine;

    struct Row
    {
        const char* name;
        juce::StringArray arguments;
    };
    const Row rows[] = {
        { "missing MIDI file", { (scratch / "nothing.mid").getFullPathName(), out } },
        { "malformed MIDI file", { (scratch / "broken.mid").getFullPathName(), out } },
        { "missing state file", { "--state", (scratch / "nothing.bin").getFullPathName(), in, out } },
        { "malformed state file", { "--state", (scratch / "broken.mid").getFullPathName(), in, out } },
        { "unknown parameter", { "--set", "Wobble_9=0.5", in, out } },
        { "value above 1", { "--set", "Glide_1=2", in, out } },
        { "value below 0", { "--set", "Glide_1=-1", in, out } },
    };
    for (const auto& row : rows)
    {
        const auto result = runRenderer (row.arguments, juce::ChildProcess::wantStdErr);
        EXPECT_NE (result.exitCode, 0) << row.name;
        const auto lines = juce::StringArray::fromLines (result.output.trimEnd());
        EXPECT_EQ (lines.size(), 1) << row.name << ": " << result.output;
        EXPECT_TRUE (result.output.startsWith ("zarn-render: ")) << row.name << ": " << result.output;
    }
}
