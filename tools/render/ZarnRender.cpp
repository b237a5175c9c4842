// zarn-render: plays a standard MIDI file through the engine and writes the result as a
// 32-bit float stereo WAV file. With --bench it also reports what processBlock cost.
// Errors end the program with a non-zero status and one line on stderr.

#include "MidiFileEvents.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include "common/StateBlob.h"
#include "common/checks/XmlTextCheck.h"
#include "engine/AudioEngine.h"

#include <cstdio>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "zarn-render: " << message << std::endl;
    return 1;
}

bool failWith (juce::String& error, const juce::String& text)
{
    error = text;
    return false;
}

// A folder of its own for the run, removed with everything in it.
struct ScratchFolder
{
    const juce::File folder = juce::File::createTempFile ("zarn-render");
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

// A state or preset file restores into the engine; anything else is an error, including
// a readable blob of some other program's document, which the engine would ignore.
bool restoreState (AudioEngine& engine, const juce::File& file, juce::String& error)
{
    const auto notOurs = file.getFullPathName() + " is not a Zarn state or preset";
    // The magic, the length, the text and its 0 byte.
    if (file.getSize() > (juce::int64) (8 + Quellmark::Misc::maxXmlTextBytes + 1))
        return failWith (error, notOurs + ": it is larger than any");

    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return failWith (error, "cannot read " + file.getFullPathName());
    const auto document = Quellmark::Misc::readStateBlob (bytes.getData(), bytes.getSize());
    if (document == nullptr || ! AudioEngine::isEngineDocument (*document))
        return failWith (error, notOurs);
    engine.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return true;
}

bool applyParameterValues (AudioEngine& engine, const RenderOptions& options, juce::String& error)
{
    for (const auto& [name, value] : options.parameterValues)
    {
        const int index = engine.getParameterIndex (name);
        if (index < 0)
            return failWith (error, "unknown parameter " + name);
        engine.setParameterValue (index, value);
    }
    return true;
}

std::unique_ptr<juce::AudioFormatWriter> openWavWriter (const juce::File& file, double sampleRate, juce::String& error)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        failWith (error, "cannot write " + file.getFullPathName());
        return nullptr;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer == nullptr)
    {
        failWith (error, "cannot write a WAV file at " + juce::String (sampleRate) + " Hz");
        return nullptr;
    }
    stream.release(); // the writer owns the stream now
    return writer;
}

void printBenchLine (const RenderStatistics& statistics)
{
    const double cpuPercent = 100.0 * statistics.processSeconds / statistics.audioSeconds;
    const double realtimeFactor = statistics.processSeconds > 0.0 ? statistics.audioSeconds / statistics.processSeconds : 0.0;
    const double worstBlockPercent = 100.0 * statistics.worstBlockSeconds / statistics.blockPeriodSeconds;
    std::printf ("cpu_percent %.3f realtime_factor %.1f worst_block_percent %.3f voices_peak %d\n", cpuPercent,
                 realtimeFactor, worstBlockPercent, statistics.voicesPeak);
}

int run (const juce::StringArray& arguments)
{
    juce::String error;
    const auto options = parseRenderOptions (arguments, error);
    if (! options)
        return fail (error);
    if (options->help)
    {
        std::cout << getRenderUsage() << std::endl;
        return 0;
    }

    MidiFileEvents midi;
    if (! loadMidiFile (options->input, midi, error))
        return fail (error);

    // A private settings folder keeps the output independent of the user's controller set-up
    // and leaves the user's presets and favourites alone; no factory presets are scanned.
    const ScratchFolder settings;
    AudioEngine engine (Quellmark::Misc::PresetLocations (settings.folder, {}));
    if (options->stateFile != juce::File() && ! restoreState (engine, options->stateFile, error))
        return fail (error);
    if (options->voices)
        engine.setNumberOfVoices (*options->voices);
    if (! applyParameterValues (engine, *options, error))
        return fail (error);

    engine.setPlayConfigDetails (0, 2, options->sampleRate, options->blockSize);
    engine.prepareToPlay (options->sampleRate, options->blockSize);

    auto writer = openWavWriter (options->output, options->sampleRate, error);
    if (writer == nullptr)
        return fail (error);

    OfflineRenderSettings render;
    render.sampleRate = options->sampleRate;
    render.blockSize = options->blockSize;
    render.tailSeconds = options->tailSeconds;
    render.countSoundingVoices = [&engine] { return engine.countSoundingVoices(); };

    RenderStatistics statistics;
    if (! renderOffline (engine, midi, render, *writer, statistics))
        return fail ("writing " + options->output.getFullPathName() + " failed");
    engine.releaseResources();
    writer.reset();

    if (options->bench)
        printBenchLine (statistics);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce; // timers and async updates need a message manager
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return run (arguments);
}
