/*
 * Checks the engine's outward shape, with no sound made. For a mono and a stereo output,
 * processBlock must leave exact zeros in a buffer filled with nonzero values, while notes start
 * and stop in every block. isBusesLayoutSupported is asked directly about nine layouts and may
 * accept only a mono or stereo output with no input bus. A fresh engine must report its name, no
 * input bus, one stereo output bus, MIDI in but not out, and an editor. Each test builds its own
 * engine; the silence test sets the layout, then rate and block size, then prepares, before it
 * processes.
 */
#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using juce::AudioChannelSet;

// One output layout to render into; the name labels the test and its failure messages.
struct SilenceCase
{
    const char* name;
    AudioChannelSet output;
};

// gtest calls this to print a parameter in failure messages, so only the name is shown, not the
// channel set's internals.
void PrintTo (const SilenceCase& row, std::ostream* os)
{
    *os << row.name;
}

class AudioEngineSilence : public ::testing::TestWithParam<SilenceCase>
{
};

TEST_P (AudioEngineSilence, RendersExactZerosOverNotesAndGarbage)
{
    AudioEngine engine;
    const auto output = GetParam().output;
    // No input bus and one output bus of the row's layout. The assertion stops the test if the
    // layout is refused, since every later channel count depends on it.
    ASSERT_TRUE (engine.setBusesLayout ({ {}, { output } }));

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // Rate and block size are stored on the processor before prepareToPlay, so both agree with
    // what prepareToPlay is given.
    engine.setRateAndBufferSizeDetails (sampleRate, blockSize);
    engine.prepareToPlay (sampleRate, blockSize);

    const int channels = output.size();
    // Shows the layout took effect: 1 channel for mono, 2 for stereo.
    ASSERT_EQ (engine.getTotalNumOutputChannels(), channels);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    // Four blocks, so whatever one block leaves behind is tested in the next: note 60 is released
    // at the last sample, and a new pitch (64, 65, 66, 67) starts in each block.
    for (int block = 0; block < 4; ++block)
    {
        // A host hands over whatever is in its buffer; the engine must overwrite all of it.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (i % 2 == 0 ? 1.0f : -0.5f) * (float) (c + 1));

        juce::MidiBuffer midi;
        // Events at sample 0, at 128 (half of 256) and at 255, the last sample, so every part of
        // the block follows an event.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 64 + block, (juce::uint8) 90), blockSize / 2);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), blockSize - 1);

        engine.processBlock (buffer, midi);

        // Exact comparison, not a tolerance. The prefill on channel 1 is 2.0 and -1.0, and every
        // prefilled sample is nonzero, so any sample the engine left untouched fails.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f) << "channel " << c << " sample " << i;
    }

    engine.releaseResources();
}

// The name lambda gives the test names their suffixes, such as "/Mono".
INSTANTIATE_TEST_SUITE_P (Outputs,
                          AudioEngineSilence,
                          ::testing::Values (SilenceCase { "Mono", AudioChannelSet::mono() },
                                             SilenceCase { "Stereo", AudioChannelSet::stereo() }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A disabled input means the row adds no input bus at all.
struct LayoutCase
{
    const char* name;
    AudioChannelSet input;
    AudioChannelSet output;
    bool accepted;
};

void PrintTo (const LayoutCase& row, std::ostream* os)
{
    *os << row.name;
}

class AudioEngineLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (AudioEngineLayout, AcceptsOnlyMonoOrStereoOutputWithoutInput)
{
    const auto& row = GetParam();
    AudioEngine engine;

    // Asked directly: the host-side check would already refuse an input bus by count.
    AudioEngine::BusesLayout layout;
    // Rows with a disabled input get an empty inputBuses array rather than a disabled bus.
    if (! row.input.isDisabled())
        layout.inputBuses.add (row.input);
    layout.outputBuses.add (row.output);

    EXPECT_EQ (engine.isBusesLayoutSupported (layout), row.accepted);
}

// Only MonoOut and StereoOut are accepted; no output, three, four or eight channels, and any input
// bus are refused.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    AudioEngineLayout,
    ::testing::Values (
        LayoutCase { "MonoOut", AudioChannelSet::disabled(), AudioChannelSet::mono(), true },
        LayoutCase { "StereoOut", AudioChannelSet::disabled(), AudioChannelSet::stereo(), true },
        LayoutCase { "NoOutput", AudioChannelSet::disabled(), AudioChannelSet::disabled(), false },
        LayoutCase { "ThreeChannelOut", AudioChannelSet::disabled(), AudioChannelSet::createLCR(), false },
        LayoutCase { "QuadOut", AudioChannelSet::disabled(), AudioChannelSet::quadraphonic(), false },
        LayoutCase { "DiscreteEightOut", AudioChannelSet::disabled(), AudioChannelSet::discreteChannels (8), false },
        LayoutCase { "MonoInStereoOut", AudioChannelSet::mono(), AudioChannelSet::stereo(), false },
        LayoutCase { "StereoInStereoOut", AudioChannelSet::stereo(), AudioChannelSet::stereo(), false },
        LayoutCase { "StereoInMonoOut", AudioChannelSet::stereo(), AudioChannelSet::mono(), false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (AudioEngineIdentity, DeclaresStereoSynthWithMidiInOnly)
{
    AudioEngine engine;
    EXPECT_EQ (engine.getName(), juce::String ("Zarn"));
    EXPECT_EQ (engine.getBusCount (true), 0);
    ASSERT_EQ (engine.getBusCount (false), 1);
    EXPECT_EQ (engine.getChannelLayoutOfBus (false, 0), AudioChannelSet::stereo());
    EXPECT_TRUE (engine.acceptsMidi());
    EXPECT_FALSE (engine.producesMidi());
    EXPECT_FALSE (engine.isMidiEffect());
    EXPECT_TRUE (engine.hasEditor());
}

} // namespace
