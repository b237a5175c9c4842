// Long notes at the extremes of emphasis and drive stay finite and bounded, and once the
// keys are let go the output dies away to silence without passing through denormal
// values (which would cost the host's CPU in every later stage).

#include "ScratchEngine.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms
constexpr int blocksPerSecond = (int) sampleRate / blockSize;
constexpr int heldSeconds = 20;
// The default release (0.5) is silent within half a second; this allows for far more.
constexpr int maxReleaseSeconds = 10;
// Twice the loudest these settings reach (under 1.9 with twelve voices), so a filter that
// runs away or a gain that doubles trips it.
constexpr float bound = 4.0f;
constexpr float silence = 1.0e-30f;

// Normalized OscillatorMode values.
constexpr float noise = 1.0f / 3.0f, saw = 2.0f / 3.0f, pulse = 1.0f;

struct Row
{
    const char* name;
    float frequency;
    float oscillatorMode;
};

std::ostream& operator<< (std::ostream& os, const Row& row) { return os << row.name; }

const Row rows[] {
    { "SawFilterOpen", 1.0f, saw },
    { "PulseFilterClosed", 0.0f, pulse },
    { "NoiseFilterHalfOpen", 0.5f, noise },
};

struct Stats
{
    float peak = 0.0f;
    int nonFinite = 0;
    int subnormal = 0;
};

void follow (Stats& stats, const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (channel, i);
            stats.nonFinite += std::isfinite (x) ? 0 : 1;
            stats.subnormal += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
            stats.peak = std::max (stats.peak, std::abs (x));
        }
}

class Denormals : public ::testing::TestWithParam<Row>, protected ScratchEngine
{
protected:
    Denormals()
        : ScratchEngine ("ZarnDenormalTest")
    {
        prepare (sampleRate, blockSize);
    }

    // Every device at full emphasis, drive, envelope and sustain, in Unison, so each key
    // sounds on all four devices.
    void setExtremes (const Row& row)
    {
        using T = ParameterTable;
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
        {
            const auto set = [&] (int parameter, float value) { engine->setParameterValue (T::deviceParameterIndex (device, parameter), value); };
            set (T::emphasis, 1.0f);
            set (T::drive, 1.0f);
            set (T::envelope, 1.0f);
            set (T::sustain, 1.0f);
            set (T::accent, 1.0f);
            set (T::frequency, row.frequency);
            set (T::oscillatorMode, row.oscillatorMode);
        }
        engine->setParameterValue (T::voiceModeIndex, 0.0f);
    }

    Stats render (juce::MidiBuffer& midi, int numBlocks)
    {
        Stats stats;
        for (int block = 0; block < numBlocks; ++block)
        {
            engine->processBlock (buffer, midi);
            follow (stats, buffer);
        }
        return stats;
    }

    juce::AudioBuffer<float> buffer { 2, blockSize };
};

TEST_P (Denormals, HeldNotesStayBoundedAndTheirTailDiesWithoutDenormals)
{
    setExtremes (GetParam());

    // Low, middle and high keys at full velocity: twelve voices.
    juce::MidiBuffer midi;
    for (const int note : { 24, 60, 96 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    const auto held = render (midi, heldSeconds * blocksPerSecond); // processBlock empties midi

    EXPECT_EQ (held.nonFinite, 0);
    EXPECT_EQ (held.subnormal, 0);
    EXPECT_LT (held.peak, bound);
    EXPECT_GT (held.peak, 1.0e-3f); // the notes did sound
    EXPECT_EQ (engine->countSoundingVoices(), 12);

    for (const int note : { 24, 60, 96 })
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    Stats tail;
    int blocks = 0;
    for (; blocks < maxReleaseSeconds * blocksPerSecond; ++blocks)
    {
        engine->processBlock (buffer, midi);
        follow (tail, buffer);
        if (engine->countSoundingVoices() == 0 && buffer.getMagnitude (0, blockSize) <= silence) // all channels
            break;
    }

    EXPECT_LT (blocks, maxReleaseSeconds * blocksPerSecond) << "never silent";
    EXPECT_EQ (tail.nonFinite, 0);
    EXPECT_EQ (tail.subnormal, 0);

    // Silence stays silence: a second more of it, still free of denormals.
    const auto after = render (midi, blocksPerSecond);
    EXPECT_LE (after.peak, silence);
    EXPECT_EQ (after.subnormal, 0);
}

INSTANTIATE_TEST_SUITE_P (Extremes, Denormals, ::testing::ValuesIn (rows),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
