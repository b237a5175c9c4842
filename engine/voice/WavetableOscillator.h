#pragma once

// The saw oscillator of one voice: reads the shared band-limited tables with
// Catmull-Rom interpolation. The table in use is cached here, per voice, so the
// shared set is never written while voices render.

#include "engine/voice/BandLimitedWavetableSet.h"

class WavetableOscillator
{
public:
    explicit WavetableOscillator (const BandLimitedWavetableSet& tables) noexcept;

    // Sets the frequency (Hz) at the given voice rate and picks the table whose
    // harmonics stay below half the voice rate.
    void setFrequency (float hz, float sampleRate) noexcept;

    void resetPhase() noexcept { phase = 0.0f; }

    // Adds one interpolated table sample to out, then advances the phase.
    void addSample (float& out) noexcept;

    // Advances the phase only (the saw is muted but keeps running).
    void advance() noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getPhase() const noexcept { return phase; }
    float getPhaseIncrement() const noexcept { return increment; }
    // The length asked for: 1 above half the rate, else the smallest power of two
    // r with r × increment > 0.5 (capped where no table could differ).
    int getRequestedLength() const noexcept { return requestedLength; }
    int getTableLength() const noexcept { return table->length; }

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
