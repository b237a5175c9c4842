#pragma once

// One device with one voice, rendered as the pool renders it (chunks of 128 samples, the
// device's LFOs moved after each chunk), for measurements on the voice's output.

#include "engine/voice/Synth404.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{

struct VoiceProbe
{
    using Mode = Synth404::tOscillatorMode;

    // A plain patch: saw through the open filter, instant attack, full sustain and accent,
    // no drive, no emphasis, no modulation.
    explicit VoiceProbe (float voiceRate) : rate (voiceRate)
    {
        sound.setSampleRate (rate);
        voice.prepare (rate);
        sound.addVoice (&voice);
        sound.setOscillatorMode (Mode::Saw);
        sound.setFrequency (1.0f);
        sound.setAccent (1.0f);
        sound.setAttack (0.0f);
        sound.setDecay (0.0f);
        sound.setSustain (1.0f);
        sound.setRelease (0.5f);
    }

    // Holds each LFO still at a value in -1..1: one step of half a period from the start
    // phase 0.5 reaches phase 1 (the triangle's top) or 0 (its bottom); then the LFO stops.
    void holdLfos (float lfo1, float lfo2)
    {
        sound.setLfo1Level (std::abs (lfo1));
        sound.setLfo2Level (std::abs (lfo2));
        const float halfPeriodPerSample = rate / 4.0f; // Hz: a phase step of 0.5
        sound.setLfo1Rate (lfo1 < 0.0f ? -halfPeriodPerSample : halfPeriodPerSample);
        sound.setLfo2Rate (lfo2 < 0.0f ? -halfPeriodPerSample : halfPeriodPerSample);
        sound.resetLfoPhases();
        sound.advanceLfos (1);
        sound.setLfo1Rate (0.0f);
        sound.setLfo2Rate (0.0f);
    }

    // glideFromNote -1 starts at the note itself.
    void play (int note, float velocity = 1.0f, float glideFromNote = -1.0f)
    {
        sound.applyPendingUpdates();
        voice.start (&bend, velocity, true);
        voice.setNote (note, glideFromNote);
    }

    void renderInto (float* out, int numSamples)
    {
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int count = std::min (chunk, numSamples - start);
            voice.render (out + start, count);
            sound.advanceLfos (count);
        }
    }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out ((size_t) numSamples);
        renderInto (out.data(), numSamples);
        return out;
    }

    int samplesIn (double seconds) const { return (int) std::lround (seconds * rate); }

    static constexpr int chunk = 128;

    const float rate;
    Synth404::Sound sound;
    Synth404 voice; // leaves the sound before the sound goes
    std::atomic<float> bend { 0.0f };
};

} // namespace
