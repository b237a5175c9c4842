#pragma once

// The saw oscillator of one voice: reads the shared band-limited tables with
// Catmull-Rom interpolation. The table in use is cached here, per voice, so the
// shared set is never written while voices render.

#include "common/dsp/CatmullRom.h"
#include "engine/voice/BandLimitedWavetableSet.h"

#include <cmath>

class WavetableOscillator
{
public:
    explicit WavetableOscillator (const BandLimitedWavetableSet& tables) noexcept;

    // Sets the frequency (Hz) at the given voice rate and picks the table whose
    // harmonics stay below half the voice rate.
    void setFrequency (float hz, float sampleRate) noexcept;

    void resetPhase() noexcept { phase = 0.0f; }
    // For a caller that steps the phase itself, as advance does.
    void setPhase (float newPhase) noexcept { phase = newPhase; }

    // Adds one interpolated table sample to out, then advances the phase. The voices of a
    // group read their tables and step their phases the same way, all voices at once
    // (Synth404's front end), with the table and range getters below.
    void addSample (float& out) noexcept
    {
        // The cubic between s[i - 1] and s[i]: the table read one sample late.
        const float position = (float) table->length * phase;
        const int i = (int) position;
        const auto w = Quellmark::DSP::CatmullRom::weights (position - (float) i);
        const float* s = table->samples.data();
        const int mask = table->mask;

        out += s[(size_t) ((i + 1) & mask)] * w[0]
             + s[(size_t) (i & mask)] * w[1]
             + s[(size_t) ((i - 1) & mask)] * w[2]
             + s[(size_t) ((i - 2) & mask)] * w[3];

        advance();
    }

    // Advances the phase only (the saw is muted but keeps running).
    void advance() noexcept
    {
        phase += increment;
        // phase - floor (phase), which leaves a phase in [0, 1) as it is.
        if (phase >= 1.0f || phase < 0.0f)
            phase -= std::floor (phase);
    }

    float getFrequency() const noexcept { return frequency; }
    float getPhase() const noexcept { return phase; }
    float getPhaseIncrement() const noexcept { return increment; }
    // The length asked for: 1 above half the rate, else the smallest power of two
    // r with r × increment > 0.5 (capped where no table could differ).
    int getRequestedLength() const noexcept { return requestedLength; }
    int getTableLength() const noexcept { return table->length; }
    // The table in use, for a caller that reads it as addSample does.
    const float* getTableSamples() const noexcept { return table->samples.data(); }
    int getTableMask() const noexcept { return table->mask; }
    // The increments (lower, upper] for which the table stays at the next setFrequency.
    struct IncrementRange
    {
        float lower, upper;
    };
    IncrementRange getIncrementRange() const noexcept { return { lengthLowerBound, lengthUpperBound }; }

private:
    // The length search, only when the increment leaves the current length's range.
    void chooseLength() noexcept;

    const BandLimitedWavetableSet& tables;
    const BandLimitedWavetableSet::Table* table;
    float frequency = 0.0f;
    float phase = 0.0f;
    float increment = 0.0f;
    int requestedLength = 1;
    // The increments for which requestedLength holds: (lower, upper]; none at first.
    float lengthLowerBound = 1.0f;
    float lengthUpperBound = 0.0f;
};
