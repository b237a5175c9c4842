// Times the engine's processBlock without a sound card, in thread CPU time (the clock
// zarn-render's --bench uses), and prints one line per figure:
//
//   paths in_use <sse2|avx2> available <sse2 [avx2]>
//   per_voice path <p> patch <worst|plain> rate <hz> block 256 voices <n> ns_per_sample_per_voice <t> cpu_percent_per_voice <p>
//        [goal_cpu_percent_per_voice <g> pass <yes|no>]   (at 48 kHz)
//   load path <p> patch worst rate 48000 block 256 voices <n> seconds <s> cpu_percent <p> worst_block_percent <p>
//        goal_cpu_percent 5 goal_worst_block_percent 15 pass <yes|no>
//   idle path <p> state <after_notes|never_played> rate 48000 block 256 seconds <s> cpu_percent <p> goal_cpu_percent 0.05 pass <yes|no>
//   sounding path <p> patch worst rate 48000 block 256 voices <1|4|8|16> seconds <s> cpu_percent <p>
//
// The sounding lines give the whole engine's cost with that many held voices, so the steps
// of the lane groups show that the per-voice figure (eight voices divided by eight) hides.
//
// The figures come once for each voice code path the processor has (VoiceRenderPath),
// or for the one that --path names, so the paths compare side by side in one run.
//
// ns_per_sample_per_voice is per host sample. A voice's cost is the difference between
// the engine with that many held voices and the same engine once they have ended,
// divided by the count; timed runs are repeated and the cheapest kept, so a preempted
// or throttled run does not inflate a figure. The load figure renders the timeline of
// the MIDI file that --write-midi writes (every note from 0 s, released at the end) block
// by block as zarn-render does, so the two are comparable.
//
// Usage:
//   engine_bench [--seconds S] [--path sse2|avx2]
//                                    seconds of audio per timed run (default 8); one path only
//   engine_bench --write-midi FILE   writes that MIDI file and prints the matching
//                                    zarn-render options (--rate, --block, --voices, --set ...)

#include "EnginePatches.h"
#include "OfflineRenderer.h"
#include "engine/AudioEngine.h"
#include "engine/voice/VoiceRenderPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr double loadRate = 48000.0;
constexpr int loadVoices = 16;
constexpr int perVoiceCount = 8;
constexpr int repeats = 3;
constexpr double goalLoadPercent = 5.0;
constexpr double goalWorstBlockPercent = 15.0;
constexpr double goalIdlePercent = 0.05;
// One voice at 48 kHz, % of a core, by patch.
constexpr double goalDemandingVoicePercent = 0.30;
constexpr double goalPlainVoicePercent = 0.22;

const char* pathName()
{
    return VoiceRenderPaths::getName (VoiceRenderPaths::getActive());
}

using EnginePatches::Patch;

// Distinct notes, so every one takes a voice of its own.
int noteNumber (int index)
{
    return 36 + 2 * index;
}

struct Timing
{
    double seconds = 0.0;      // CPU time inside processBlock
    double worstBlock = 0.0;   // the slowest block
    double audioSeconds = 0.0;
};

// One engine in its own settings folder (no presets, no factory folder), prepared for stereo
// output.
class BenchEngine
{
public:
    BenchEngine (const Patch* patch, double rate, int voices)
        : sampleRate (rate)
    {
        folder.createDirectory();
        engine = std::make_unique<AudioEngine> (Quellmark::Misc::PresetLocations (folder, {}));
        engine->setNumberOfVoices (voices);
        if (patch != nullptr)
            for (const auto& [name, value] : patch->values)
            {
                const int index = engine->getParameterIndex (name);
                if (index < 0)
                {
                    std::fprintf (stderr, "engine_bench: unknown parameter %s\n", name.c_str());
                    std::exit (1);
                }
                engine->setParameterValue (index, value);
            }
        engine->setPlayConfigDetails (0, 2, rate, blockSize);
        engine->prepareToPlay (rate, blockSize);
    }

    ~BenchEngine()
    {
        engine.reset();
        folder.deleteRecursively();
    }

    void noteOns (int count)
    {
        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, noteNumber (i), (juce::uint8) 100), 0);
    }

    void noteOffs (int count)
    {
        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (1, noteNumber (i)), 0);
    }

    // Renders whole blocks for the given seconds (at least one block), timing each.
    Timing render (double seconds)
    {
        const int blocks = std::max (1, (int) std::ceil (seconds * sampleRate / blockSize));
        Timing timing;
        for (int b = 0; b < blocks; ++b)
        {
            const double before = threadCpuSeconds();
            engine->processBlock (buffer, midi);
            const double spent = threadCpuSeconds() - before;
            timing.seconds += spent;
            timing.worstBlock = std::max (timing.worstBlock, spent);
        }
        timing.audioSeconds = blocks * blockSize / sampleRate;
        return timing;
    }

    // Renders until no voice sounds (at most the given seconds).
    void renderUntilSilent (double limitSeconds)
    {
        const int blocks = (int) std::ceil (limitSeconds * sampleRate / blockSize);
        for (int b = 0; b < blocks && engine->countSoundingVoices() > 0; ++b)
            engine->processBlock (buffer, midi);
    }

    int soundingVoices() const { return engine->countSoundingVoices(); }

private:
    const juce::File folder = juce::File::createTempFile ("zarn-engine-bench");
    const double sampleRate;
    std::unique_ptr<AudioEngine> engine;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

double percentOf (const Timing& timing)
{
    return 100.0 * timing.seconds / timing.audioSeconds;
}

const char* passText (bool pass)
{
    return pass ? "yes" : "no";
}

// Held voices against the same engine after they ended, best of the repeats for each.
void perVoice (const Patch& patch, double rate, double seconds)
{
    double best = 1e300;
    for (int run = 0; run < repeats; ++run)
    {
        BenchEngine engine (&patch, rate, perVoiceCount);
        engine.noteOns (perVoiceCount);
        engine.render (0.1); // past the note-ons and the first envelope stretch
        if (engine.soundingVoices() != perVoiceCount)
        {
            std::fprintf (stderr, "engine_bench: %d voices sound, not %d\n", engine.soundingVoices(), perVoiceCount);
            std::exit (1);
        }
        const Timing playing = engine.render (seconds);
        engine.noteOffs (perVoiceCount);
        engine.renderUntilSilent (30.0);
        const Timing idle = engine.render (seconds);
        best = std::min (best, (playing.seconds - idle.seconds) / playing.audioSeconds);
    }
    const double perVoiceShare = best / perVoiceCount;
    std::printf ("per_voice path %s patch %s rate %.0f block %d voices %d ns_per_sample_per_voice %.1f cpu_percent_per_voice %.3f",
                 pathName(), patch.name, rate, blockSize, perVoiceCount, 1e9 * perVoiceShare / rate, 100.0 * perVoiceShare);
    if (rate == loadRate)
    {
        const double goal = std::string (patch.name) == "plain" ? goalPlainVoicePercent : goalDemandingVoicePercent;
        std::printf (" goal_cpu_percent_per_voice %.2f pass %s", goal, passText (100.0 * perVoiceShare <= goal));
    }
    std::printf ("\n");
}

// All notes from the first sample, held for the whole run, as the MIDI file plays them.
void load (double seconds)
{
    const auto patch = EnginePatches::demanding();
    Timing best;
    best.seconds = 1e300;
    int voices = 0;
    for (int run = 0; run < repeats; ++run)
    {
        BenchEngine engine (&patch, loadRate, loadVoices);
        engine.noteOns (loadVoices);
        const Timing timing = engine.render (seconds);
        voices = engine.soundingVoices();
        if (timing.seconds < best.seconds)
            best = timing;
    }
    const double average = percentOf (best);
    const double worst = 100.0 * best.worstBlock * loadRate / blockSize;
    std::printf ("load path %s patch worst rate %.0f block %d voices %d seconds %.1f cpu_percent %.3f worst_block_percent %.3f "
                 "goal_cpu_percent %.0f goal_worst_block_percent %.0f pass %s\n",
                 pathName(), loadRate, blockSize, voices, best.audioSeconds, average, worst, goalLoadPercent, goalWorstBlockPercent,
                 passText (average <= goalLoadPercent && worst <= goalWorstBlockPercent));
}

void idle (bool afterNotes, double seconds)
{
    const auto patch = EnginePatches::demanding();
    double best = 1e300;
    for (int run = 0; run < repeats; ++run)
    {
        BenchEngine engine (&patch, loadRate, loadVoices);
        if (afterNotes)
        {
            engine.noteOns (loadVoices);
            engine.render (1.0);
            engine.noteOffs (loadVoices);
            engine.renderUntilSilent (30.0);
            engine.render (1.0); // the filters' and resamplers' tails decay towards denormal range
        }
        best = std::min (best, percentOf (engine.render (seconds)));
    }
    std::printf ("idle path %s state %s rate %.0f block %d seconds %.1f cpu_percent %.4f goal_cpu_percent %.2f pass %s\n",
                 pathName(), afterNotes ? "after_notes" : "never_played", loadRate, blockSize, seconds, best, goalIdlePercent,
                 passText (best <= goalIdlePercent));
}

// The whole engine with `voices` held notes, past their attack.
void sounding (int voices, double seconds)
{
    const auto patch = EnginePatches::demanding();
    Timing best;
    best.seconds = 1e300;
    for (int run = 0; run < repeats; ++run)
    {
        BenchEngine engine (&patch, loadRate, voices);
        engine.noteOns (voices);
        engine.render (0.1);
        const Timing timing = engine.render (seconds);
        if (timing.seconds < best.seconds)
            best = timing;
    }
    std::printf ("sounding path %s patch worst rate %.0f block %d voices %d seconds %.1f cpu_percent %.3f\n", pathName(), loadRate,
                 blockSize, voices, best.audioSeconds, percentOf (best));
}

// Every note from 0 s to `seconds`, at 120 beats per minute (960 ticks per second).
bool writeLoadMidiFile (const juce::File& file, double seconds)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    const double end = std::round (seconds * 960.0);
    for (int i = 0; i < loadVoices; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, noteNumber (i), (juce::uint8) 100), 0);
        track.addEvent (juce::MidiMessage::noteOff (1, noteNumber (i)), end);
    }
    track.updateMatchedPairs();
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out, 0);
}

void printRenderOptions()
{
    std::printf ("--rate %.0f --block %d --voices %d", loadRate, blockSize, loadVoices);
    for (const auto& [name, value] : EnginePatches::demanding().values)
        std::printf (" --set %s=%g", name.c_str(), (double) value);
    std::printf ("\n");
}

std::vector<VoiceRenderPath> availablePaths()
{
    std::vector<VoiceRenderPath> paths;
    for (const auto path : VoiceRenderPaths::all)
        if (VoiceRenderPaths::isAvailable (path))
            paths.push_back (path);
    return paths;
}

// --path NAME: that path alone, refused when unknown or missing on this processor.
bool choosePath (const std::string& name, std::vector<VoiceRenderPath>& paths)
{
    for (const auto path : VoiceRenderPaths::all)
        if (name == VoiceRenderPaths::getName (path))
        {
            if (! VoiceRenderPaths::isAvailable (path))
            {
                std::fprintf (stderr, "engine_bench: this processor cannot run the %s path\n", name.c_str());
                return false;
            }
            paths = { path };
            return true;
        }
    std::fprintf (stderr, "engine_bench: unknown path %s (sse2 or avx2)\n", name.c_str());
    return false;
}

void printPaths()
{
    std::printf ("paths in_use %s available", pathName());
    for (const auto path : availablePaths())
        std::printf (" %s", VoiceRenderPaths::getName (path));
    std::printf ("\n");
}

int run (int argc, char* argv[])
{
    double seconds = 8.0;
    auto paths = availablePaths();
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (i + 1 >= argc)
        {
            std::fprintf (stderr, "usage: engine_bench [--seconds S] [--path sse2|avx2] | --write-midi FILE\n");
            return 1;
        }
        const char* value = argv[++i];
        if (argument == "--seconds")
            seconds = std::max (0.1, std::atof (value));
        else if (argument == "--path")
        {
            if (! choosePath (value, paths))
                return 1;
        }
        else if (argument == "--write-midi")
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            if (! writeLoadMidiFile (file, seconds))
            {
                std::fprintf (stderr, "engine_bench: cannot write %s\n", value);
                return 1;
            }
            printRenderOptions();
            return 0;
        }
        else
        {
            std::fprintf (stderr, "engine_bench: unknown option %s\n", argument.c_str());
            return 1;
        }
    }

    printPaths();
    for (const auto path : paths)
    {
        VoiceRenderPaths::force (path);
        for (const auto& patch : { EnginePatches::demanding(), EnginePatches::plain() })
            for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
                perVoice (patch, rate, seconds);
        load (seconds);
        idle (true, seconds);
        idle (false, seconds);
        for (const int voices : { 1, 4, 8, 16 })
            sounding (voices, seconds);
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce; // the engine's timers and async updates need a message manager
    return run (argc, argv);
}
