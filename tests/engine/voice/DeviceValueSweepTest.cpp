// Every device record, at its ends and at absurd finite values (hosts and controllers may
// store anything finite), must keep the whole engine's output finite and bounded at every
// host rate: through the converters, the voices, the oversampling stage and the master gain.

#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include "ScratchFolder.h"
#include "ScratchLocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace
{

// Far above anything these chords play (they peak below 2.5) and far below what a
// runaway filter or gain gives.
constexpr float peakBound = 16.0f;

constexpr int blockSize = 256;
// Wide enough for tracking and tune to push the pitch to both ends.
constexpr int chord[] = { 24, 48, 67, 96 };

const float extremeValues[] = { -1.0f, 2.0f, 1.0e-30f, -1.0e6f, 1.0e6f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN };
// Fewer for the pass over single records, which renders twenty times as often.
const float singleRecordValues[] = { 0.0f, 1.0f, -1.0e6f, 1.0e6f, FLT_MAX, -FLT_MAX };

struct RateRow
{
    const char* name;
    double rate;
};

void PrintTo (const RateRow& row, std::ostream* os)
{
    *os << row.name;
}

struct RenderResult
{
    float peak = 0.0f;
    bool finite = true;
};

class DeviceValueSweep : public ::testing::TestWithParam<RateRow>
{
protected:
    std::unique_ptr<AudioEngine> makePreparedEngine()
    {
        auto engine = std::make_unique<AudioEngine> (scratchLocations (scratch.getFolder()));
        const double rate = GetParam().rate;
        engine->setPlayConfigDetails (0, 2, rate, blockSize);
        engine->prepareToPlay (rate, blockSize);
        return engine;
    }

    // Plays the chord, releases it after 60% of the time (so release values act too) and
    // gives the peak of both channels.
    RenderResult renderChord (AudioEngine& engine, double seconds)
    {
        const int total = (int) (GetParam().rate * seconds);
        const int releaseAt = total * 6 / 10;
        juce::AudioBuffer<float> buffer (2, blockSize);
        RenderResult result;

        for (int start = 0; start < total; start += blockSize)
        {
            juce::MidiBuffer midi;
            for (const int note : chord)
            {
                if (start == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
                if (releaseAt >= start && releaseAt < start + blockSize)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), releaseAt - start);
            }

            engine.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                const auto* samples = buffer.getReadPointer (channel);
                for (int i = 0; i < blockSize; ++i)
                {
                    result.finite = result.finite && std::isfinite (samples[i]);
                    result.peak = std::max (result.peak, std::abs (samples[i]));
                }
            }
        }

        return result;
    }

    static void expectFiniteAndBounded (const RenderResult& result)
    {
        EXPECT_TRUE (result.finite);
        EXPECT_LT (result.peak, peakBound);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnDeviceSweepTest" };
};

// Every record of all four devices at once, except the three that would silence a device
// by themselves and so prove nothing about the rest: the oscillator (one waveform per
// device), the attack (instant) and the MIDI switch (on).
TEST_P (DeviceValueSweep, AllDevicesAtOnceAtExtremeValues)
{
    using P = ParameterTable::DeviceParameter;
    const float oscillatorModes[] = { 0.3f, 0.6f, 1.0f, 1.0f }; // noise, saw, pulse, pulse

    for (const float value : extremeValues)
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        const auto engine = makePreparedEngine();
        for (int device = 1; device <= ParameterTable::numDevices; ++device)
        {
            for (int k = 0; k < ParameterTable::parametersPerDevice; ++k)
                engine->setParameterValue (ParameterTable::deviceParameterIndex (device, k), value);

            engine->setParameterValue (ParameterTable::deviceParameterIndex (device, P::oscillatorMode), oscillatorModes[device - 1]);
            engine->setParameterValue (ParameterTable::deviceParameterIndex (device, P::attack), 0.0f);
            engine->setParameterValue (ParameterTable::deviceParameterIndex (device, P::midiOn), 1.0f);
        }

        const auto result = renderChord (*engine, 0.1);
        expectFiniteAndBounded (result);
        EXPECT_GT (result.peak, 0.0f) << "the chord sounds, so the values were played through";
    }
}

// One record at a time on device 1 alone, over a patch that makes the other records
// audible (LFOs and envelope at full depth, emphasis and drive up), at both ends of the
// knob and at the extremes.
TEST_P (DeviceValueSweep, EachRecordAloneAtEndsAndExtremes)
{
    for (int k = 0; k < ParameterTable::parametersPerDevice; ++k)
    {
        const int index = ParameterTable::deviceParameterIndex (1, k);
        SCOPED_TRACE (ParameterTable::getDefinition (index)->name.toStdString());

        for (const float value : singleRecordValues)
        {
            SCOPED_TRACE ("value " + std::to_string (value));
            const auto engine = makePreparedEngine();
            for (int device = 2; device <= ParameterTable::numDevices; ++device)
                engine->setParameterValue (ParameterTable::deviceParameterIndex (device, ParameterTable::midiOn), 0.0f);

            using P = ParameterTable::DeviceParameter;
            for (const auto& [record, hot] : { std::pair { P::lfo1Level, 1.0f }, { P::lfo1Time, 0.5f }, { P::lfo2Level, 1.0f },
                                              { P::lfo2Time, 0.5f }, { P::envelope, 1.0f }, { P::emphasis, 1.0f },
                                              { P::drive, 1.0f }, { P::glide, 0.3f } })
                engine->setParameterValue (ParameterTable::deviceParameterIndex (1, record), hot);

            engine->setParameterValue (index, value);
            expectFiniteAndBounded (renderChord (*engine, 0.05));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          DeviceValueSweep,
                          ::testing::Values (RateRow { "Hz22050", 22050.0 },
                                             RateRow { "Hz44100", 44100.0 },
                                             RateRow { "Hz48000", 48000.0 },
                                             RateRow { "Hz96000", 96000.0 },
                                             RateRow { "Hz192000", 192000.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
