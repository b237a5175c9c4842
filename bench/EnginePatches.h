#pragma once

// The two patches that the engine's speed is measured and pinned with: engine_bench
// times them and the reference-render test keeps their sound. Each is a list of
// parameter record names with normalized values, applied to a fresh engine.

#include "engine/AudioEngine.h"

#include <string>
#include <utility>
#include <vector>

namespace EnginePatches
{

struct Patch
{
    const char* name;
    std::vector<std::pair<std::string, float>> values; // record name, normalized value
};

inline std::string deviceRecord (const char* base, int device)
{
    return std::string (base) + "_" + std::to_string (device);
}

// Everything that makes a voice compute more per sample: oscillator and cutoff pitches
// that move every sample (FM or PWM from LFO1, fast LFO2 and the full envelope on the
// cutoff, glide), emphasis and drive at their maximum; pulse everywhere but on the last
// device, which plays noise.
inline Patch demanding()
{
    Patch patch { "worst", { { "Voice_Mode", 0.4f } } }; // Revolver: notes cycle over the devices
    for (int d = 1; d <= AudioEngine::numDevices; ++d)
    {
        const bool noise = d == AudioEngine::numDevices;
        const bool fm = d % 2 == 1;
        for (const auto& [base, value] : std::vector<std::pair<const char*, float>> {
                 { "OscillatorMode", noise ? 0.3f : 1.0f },        // Noise or Pulse
                 { "OscillatorModulationMode", fm ? 1.0f : 0.5f }, // FM or PWM
                 { "PulseWidth", 0.3f },
                 { "LFO1_Level", 1.0f },
                 { "LFO1_Time", 0.55f },                           // about 15 Hz
                 { "LFO2_Level", 1.0f },
                 { "LFO2_Time", 0.6f },                            // about 30 Hz
                 { "Envelope", 1.0f },
                 { "Emphasis", 1.0f },
                 { "Drive", 1.0f },
                 { "Glide", 0.5f },
                 { "Tracking", 1.0f },
                 { "Sustain", 1.0f } })
            patch.values.emplace_back (deviceRecord (base, d), value);
    }
    return patch;
}

// The defaults with the saw oscillator.
inline Patch plain()
{
    Patch patch { "plain", { { "Voice_Mode", 0.4f } } };
    for (int d = 1; d <= AudioEngine::numDevices; ++d)
        patch.values.emplace_back (deviceRecord ("OscillatorMode", d), 0.6f);
    return patch;
}

} // namespace EnginePatches
