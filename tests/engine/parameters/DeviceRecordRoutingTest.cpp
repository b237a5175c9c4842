// Every device record 20 (d - 1) + k, set through the engine, reaches device d's k-th
// setter and no other: a voice held on each device shows the converted value, through the
// voice update of its field, on device d only, and every other observable value of every
// device stays as it was.

#include "NamedRows.h"
#include "ScratchEngine.h"
#include "engine/voice/Synth404.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr double hostRate = 44100.0, voiceRate = 88200.0; // the engine oversamples by 2
constexpr int blockSize = 512;

using Fields = std::map<std::string, double>;

// 1 - exp (-1 / (seconds × voice rate)).
double coefficient (double seconds) { return 1.0 - std::exp (-1.0 / (seconds * voiceRate)); }

double decaySeconds (double decay, double sustain)
{
    const double s = std::max (sustain, 0.5);
    return std::pow (10.0, ((77.03873 - 41.74303 * s) * decay + 41.74303 * s + 3.35897) * 0.05 - 3.0);
}

double lfoIncrement (double x) { return 2.0 * 0.005 * std::pow (2000000.0, x) / voiceRate; }

// Every value a held voice shows of its device.
Fields observe (const Synth404& voice)
{
    const auto& s = voice.getSettings();
    const auto& t = voice.getSmoothedTargets();
    using I = ParameterSmoother::Index;
    return {
        { "glideCoefficient", s.glideCoefficient },
        { "attackCoefficient", s.attackCoefficient },
        { "decayCoefficient", s.decayCoefficient },
        { "releaseCoefficient", s.releaseCoefficient },
        { "sustainTarget", s.sustainTarget },
        { "tune", s.tune },
        { "keyTracking", s.keyTracking },
        { "accentCurve", s.accentCurve },
        { "modulationMode", (double) s.modulationMode },
        { "sawGain", t[I::sawGain] },
        { "pulseGain", t[I::pulseGain] },
        { "noiseGain", t[I::noiseGain] },
        { "drivePreGain", t[I::drivePreGain] },
        { "driveGain", t[I::driveGain] },
        { "accentVelocity", t[I::accentVelocity] },
        { "envelopeDepth", t[I::envelopeDepth] },
        { "lfo1Level", t[I::lfo1Level] },
        { "lfo2Level", t[I::lfo2Level] },
        { "pulseWidth", t[I::pulseWidth] },
        { "cutoffBase", t[I::cutoffBase] },
        { "emphasis", t[I::emphasis] },
        { "lfo1Increment", voice.getSound()->getLfoIncrement (false) },
        { "lfo2Increment", voice.getSound()->getLfoIncrement (true) },
        { "acceptsNotes", 1.0 },
    };
}

// The k-th record of a device: a value away from its default and the fields it must set.
struct RecordRow
{
    const char* baseName;
    float value;
    Fields expected;
};

const std::vector<RecordRow>& recordRows()
{
    static const std::vector<RecordRow> rows = {
        { "Glide", 1.0f, { { "glideCoefficient", coefficient (0.01 * 150.0) } } },
        { "Tune", 0.75f, { { "tune", 12.0 } } },
        { "PulseWidth", 0.5f, { { "pulseWidth", 1.2 * 0.5 } } },
        // Default Pulse; 0.3 is Noise.
        { "OscillatorMode", 0.3f, { { "pulseGain", 0.0 }, { "noiseGain", std::pow (10.0, -0.4 + 0.25) } } },
        // Default PWM; 1 is FM.
        { "OscillatorModulationMode", 1.0f, { { "modulationMode", 1.0 } } },
        { "LFO1_Level", 0.4f, { { "lfo1Level", 0.4 } } },
        { "LFO1_Time", 0.5f, { { "lfo1Increment", lfoIncrement (0.5) } } },
        // Emphasis 0: the base pitch of 10^(3.058 x + 1.3222) Hz.
        { "Frequency", 0.25f, { { "cutoffBase", 12.0 * std::log2 (std::pow (10.0, 3.058 * 0.25 + 1.3222) / 440.0) + 69.0 } } },
        // Default Full; 0.5 is Half.
        { "Tracking", 0.5f, { { "keyTracking", 0.5 } } },
        { "Envelope", 0.5f, { { "envelopeDepth", 200.0 * 0.5 } } },
        { "LFO2_Level", 0.7f, { { "lfo2Level", 0.7 } } },
        { "LFO2_Time", 0.25f, { { "lfo2Increment", lfoIncrement (0.25) } } },
        // Below 1 - 0.3 × Frequency (default 0.5), emphasis leaves the cutoff base alone.
        { "Emphasis", 0.6f, { { "emphasis", 0.6 } } },
        // 1250 a / (1250 a + 50 (1 - a)(50 a + 25)) = 1/3 at 0.5, times velocity² = 1.
        { "Accent", 0.5f, { { "accentCurve", 1.0 / 3.0 }, { "accentVelocity", 1.0 / 3.0 } } },
        { "Attack", 0.5f, { { "attackCoefficient", coefficient (std::pow (10.0, (70.15081 * 0.5 + 9.84919) * 0.05 - 3.0) * 0.8747468) } } },
        // With the default Sustain 0.5.
        { "Decay", 0.5f, { { "decayCoefficient", coefficient (decaySeconds (0.5, 0.5)) } } },
        // With the default Decay 0.
        { "Sustain", 0.8f, { { "sustainTarget", 0.944444 * 0.8 }, { "decayCoefficient", coefficient (decaySeconds (0.0, 0.8)) } } },
        { "Release", 0.2f, { { "releaseCoefficient", coefficient (std::pow (10.0, (71.32691 * 0.2 + 9.84919) * 0.05 - 3.0)) } } },
        { "Drive", 0.5f, { { "drivePreGain", std::pow (10.0, 0.9 * 0.5) }, { "driveGain", std::pow (10.0, 2.16 * 0.5) } } },
        { "MidiOn", 0.0f, { { "acceptsNotes", 0.0 } } },
    };
    return rows;
}

struct IndexRow
{
    std::string name; // the record's name, e.g. "Glide_1"
    int index;
    int device;
    const RecordRow* record;
};

std::vector<IndexRow> allDeviceRecords()
{
    std::vector<IndexRow> rows;
    for (int d = 1; d <= 4; ++d)
        for (int k = 0; k < 20; ++k)
        {
            const auto& record = recordRows()[(size_t) k];
            rows.push_back ({ std::string (record.baseName) + "_" + std::to_string (d), 20 * (d - 1) + k, d, &record });
        }
    return rows;
}

class DeviceRecordRouting : public ::testing::TestWithParam<IndexRow>, protected ScratchEngine
{
protected:
    DeviceRecordRouting() : ScratchEngine ("ZarnDeviceRecordRoutingTest")
    {
        prepare (hostRate, blockSize);
        listenOnFiveChannels();
    }

    // A note-on of the given note for every device, each on its own channel.
    void playOnEveryDevice (int note)
    {
        juce::MidiBuffer midi;
        for (int device = 1; device <= 4; ++device)
            midi.addEvent (juce::MidiMessage::noteOn (device + 1, note, (juce::uint8) 127), 0);
        render (midi);
    }

    void render (juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine->processBlock (buffer, midi);
    }

    // The fields of each device's first held voice, devices 1..4.
    std::vector<Fields> observeDevices() const
    {
        std::vector<Fields> devices (4);
        engine->visitVoiceLists ([&] (const VoiceManager::Voice& voice, int list)
        {
            if (list >= 1 && devices[(size_t) list - 1].empty() && voice.getState() == VoiceManager::Voice::held)
                devices[(size_t) list - 1] = observe (static_cast<const Synth404&> (voice));
        });
        return devices;
    }

    // Whether each device still takes new notes: a second note starts a second voice.
    std::vector<bool> devicesTakingNotes()
    {
        playOnEveryDevice (72);
        std::vector<int> held (4, 0);
        engine->visitVoiceLists ([&] (const VoiceManager::Voice& voice, int list)
        {
            if (list >= 1 && voice.getState() == VoiceManager::Voice::held)
                ++held[(size_t) list - 1];
        });
        return { held[0] == 2, held[1] == 2, held[2] == 2, held[3] == 2 };
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (DeviceRecordRouting, ReachesItsDeviceAndFieldOnly)
{
    const auto& row = GetParam();
    ASSERT_EQ (engine->getParameterIdentifier (row.index), juce::String (row.name));

    playOnEveryDevice (60);
    const auto before = observeDevices();
    for (const auto& device : before)
        ASSERT_FALSE (device.empty()) << "a voice held on every device";

    engine->setParameterValue (row.index, row.record->value);
    juce::MidiBuffer none;
    render (none); // the audio thread applies the change at the block's start
    auto after = observeDevices();
    const auto takingNotes = devicesTakingNotes();
    for (size_t d = 0; d < 4; ++d)
        after[d]["acceptsNotes"] = takingNotes[d] ? 1.0 : 0.0;

    for (int device = 1; device <= 4; ++device)
        for (const auto& [field, old] : before[(size_t) device - 1])
        {
            SCOPED_TRACE ("device " + std::to_string (device) + ", " + field);
            const double now = after[(size_t) device - 1][field];
            const auto expected = row.record->expected.find (field);
            if (device != row.device || expected == row.record->expected.end())
            {
                EXPECT_EQ (now, old);
                continue;
            }
            EXPECT_NE (now, old) << "the row's value differs from the default";
            EXPECT_NEAR (now, expected->second, 1.0e-5 * std::abs (expected->second) + 1.0e-12);
        }
}

INSTANTIATE_TEST_SUITE_P (AllEighty, DeviceRecordRouting, ::testing::ValuesIn (allDeviceRecords()), rowName);

} // namespace
