// The macros (records 80..87) have no sound of their own: they act only through the links
// of their knobs. Set by the host, through the index API or by a mapped MIDI controller, a
// macro moves no other record and not one sample of the sound, even while it is linked.

#include "NamedRows.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int macro1 = ParameterTable::firstMacroIndex;

// Moves every macro to 1 before the block of `midi` renders.
struct PathRow
{
    const char* name;
    std::function<void (AudioEngine&, juce::MidiBuffer& midi)> moveMacros;
};

const PathRow pathRows[] = {
    { "HostParameter",
      [] (AudioEngine& engine, juce::MidiBuffer&) {
          for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
              engine.getHostParameter (macro1 + macro)->setValueNotifyingHost (1.0f);
      } },
    { "IndexApi",
      [] (AudioEngine& engine, juce::MidiBuffer&) {
          for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
              engine.setParameterValue (macro1 + macro, 1.0f);
      } },
    // Without a settings file, controller i + 1 moves record i.
    { "MappedMidiController",
      [] (AudioEngine&, juce::MidiBuffer& midi) {
          for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
              midi.addEvent (juce::MidiMessage::controllerEvent (1, macro1 + macro + 1, 127), 0);
      } },
};

juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

class MacroPaths : public ::testing::TestWithParam<PathRow>
{
protected:
    std::unique_ptr<AudioEngine> makePlayingEngine (const char* settings)
    {
        auto engine = std::make_unique<AudioEngine> (scratchLocations (scratch / settings));
        // Linked as a knob would link them, but no editor is open.
        engine->getLinkManager().link (macro1, ParameterTable::deviceParameterIndex (1, ParameterTable::frequency));
        engine->getLinkManager().link (macro1, ParameterTable::deviceParameterIndex (2, ParameterTable::tune));
        engine->setRateAndBufferSizeDetails (sampleRate, blockSize);
        engine->prepareToPlay (sampleRate, blockSize);
        return engine;
    }

    static juce::AudioBuffer<float> render (AudioEngine& engine, juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine.processBlock (buffer, midi);
        return buffer;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnMacroTest" };
};

TEST_P (MacroPaths, MoveNoOtherRecordAndNoSample)
{
    const auto moved = makePlayingEngine ("moved");
    const auto still = makePlayingEngine ("still");
    juce::MidiBuffer chord;
    for (const int note : { 36, 60, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    int differingBlocks = 0;
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi = block == 0 ? chord : juce::MidiBuffer();
        juce::MidiBuffer stillMidi = midi;
        if (block == 10)
            GetParam().moveMacros (*moved, midi);

        const auto a = render (*moved, midi);
        const auto b = render (*still, stillMidi);
        peak = std::max (peak, a.getMagnitude (0, blockSize));
        for (int channel = 0; channel < 2; ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * blockSize) != 0)
            {
                ++differingBlocks;
                break;
            }
    }

    for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
        ASSERT_EQ (moved->getParameterValue (macro1 + macro), 1.0f) << "the path reached macro " << macro + 1;
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const bool isMacro = index >= macro1 && index < macro1 + ParameterTable::numMacros;
        EXPECT_TRUE (isMacro || bitsOf (moved->getParameterValue (index)) == bitsOf (still->getParameterValue (index))) << "record " << index;
    }
    EXPECT_EQ (differingBlocks, 0);
    EXPECT_GT (peak, 1.0e-3f) << "equal silence would prove nothing";
}

INSTANTIATE_TEST_SUITE_P (Rows, MacroPaths, ::testing::ValuesIn (pathRows), rowName);

} // namespace
