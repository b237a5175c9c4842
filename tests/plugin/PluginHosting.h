#pragma once

// The plug-in host tests' side of hosting: the built VST3 and LV2 bundles loaded through
// JUCE's own hosting classes, instances driven as a host's audio callback drives them, what
// they play compared, and the engine's blob found inside a host's saved state.
//
// Everything runs on the main thread, which is JUCE's message thread here: JUCE 7 creates
// plug-in instances and moves their state on the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

// JUCE's own step of its message loop (runDispatchLoopUntil needs modal loops, which are
// off): dispatches what is pending, false when nothing was.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace PluginHosting
{

enum class Format
{
    vst3,
    lv2
};

struct FormatRow
{
    const char* name;
    Format format;
};

void PrintTo (const FormatRow& row, std::ostream* os);

inline constexpr FormatRow formatRows[] { { "VST3", Format::vst3 }, { "LV2", Format::lv2 } };

// LV2 hosts know a plug-in by its URI, which the bundle's manifest declares.
juce::String readPluginUri (const juce::File& bundle);

// The build's bundle, or the installed one where LV2_PATH names the folders to search, as it
// does for lilv's hosts: the installed-tree test loads what cmake --install wrote.
juce::File lv2BundleUnderTest();

// Finds Zarn in the built bundle once per format; records a failure and returns null if not.
const juce::PluginDescription* findZarn (Format format);

std::unique_ptr<juce::AudioPluginInstance> createZarn (Format format, double sampleRate, int blockSize);

// The format objects live for the whole run (the LV2 one owns the lilv world the bundle is
// loaded into); main releases them while JUCE is still initialised.
void releaseHostingFormats();

//==============================================================================
// Drives a prepared instance the way a host's audio callback does: whole blocks, a fresh
// MIDI buffer each time.
class HostedRun
{
public:
    HostedRun (juce::AudioPluginInstance& pluginToRun, double sampleRateToUse, int blockSizeToUse)
        : plugin (pluginToRun), sampleRate (sampleRateToUse), blockSize (blockSizeToUse)
    {
        plugin.enableAllBuses();
        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);
        block.setSize (std::max (1, std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels())),
                       blockSize);
    }

    ~HostedRun() { plugin.releaseResources(); }

    // What an LV2 plug-in tells its host arrives only with a run, so a host shows it after one.
    void runOneBlock() { render (blockSize / sampleRate, false); }

    int blocksFor (double seconds) const { return (int) std::ceil (seconds * sampleRate / blockSize); }

    // Renders whole blocks for at least `seconds`, with a note-on (channel 1, note 60,
    // velocity 100) at the start of the first block when asked.
    juce::AudioBuffer<float> render (double seconds, bool startNote)
    {
        const int numBlocks = blocksFor (seconds);
        const int outputs = plugin.getTotalNumOutputChannels();
        juce::AudioBuffer<float> result (std::max (1, outputs), numBlocks * blockSize);
        result.clear();

        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            juce::MidiBuffer midi;

            if (startNote && b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

            plugin.processBlock (block, midi);

            for (int c = 0; c < outputs; ++c)
                result.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }

        return result;
    }

private:
    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> block;
};

constexpr double noteSeconds = 0.3;
// About -60 dBFS: far below any played note, far above denormal residue.
constexpr double audibleRms = 1.0e-3;

double rms (const juce::AudioBuffer<float>& audio, int channel);

// Index of the first NaN or infinity over all channels, or -1.
int firstNonFinite (const juce::AudioBuffer<float>& audio);

struct Difference
{
    double maximum = 0.0;
    double rms = 0.0;
};

Difference difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

//==============================================================================
// The engine's own state blob inside what a host keeps. JUCE's VST3 host keeps a
// "VST3PluginState" document whose "IComponent" holds, in JUCE's base-64 form, the engine's
// blob followed by the wrapper's private data; JUCE's LV2 host keeps a Turtle document in
// which the wrapper's state string is the engine's blob in the same base-64 form.
struct EngineBlobPlace
{
    juce::String before, after; // the host's text around the base-64 text
    juce::MemoryBlock trailer;  // what follows the engine's blob inside it
    std::unique_ptr<juce::XmlElement> vst3State;
};

// Length of the blob at the start of data: header, text, closing 0; 0 when there is none.
size_t engineBlobSize (const juce::MemoryBlock& data);

// The wrapper's state inside the host's, as base-64 text, with what is around it kept in
// place; empty when the host's state does not have the expected shape.
juce::String findWrapperState (Format format, const juce::MemoryBlock& hostState, EngineBlobPlace& place);

// The engine's state document inside the host's state; null when there is none.
std::unique_ptr<juce::XmlElement> openEngineState (Format format, const juce::MemoryBlock& hostState, EngineBlobPlace& place);

// The host's state again, with the engine's state document in place of the old one.
juce::MemoryBlock closeEngineState (const EngineBlobPlace& place, const juce::XmlElement& engineState);

// An engine blob of the document, as the engine writes it.
juce::MemoryBlock engineBlobOf (const juce::XmlElement& xml);

// The instance's message thread may be one of the wrapper's own (LV2), so what it does
// shows after a while; this thread delivers the host's messages meanwhile.
template <typename Condition>
bool becomesTrue (Condition condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return condition();
}

} // namespace PluginHosting
