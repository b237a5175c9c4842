#pragma once

// The voice's twelve smoothed values. A change ramps linearly over a fixed number of
// samples (70 ms at the voice rate); a change arriving during a ramp restarts every
// value's ramp from where it stands, so all values land together.

#include <algorithm>
#include <array>

class ParameterSmoother
{
public:
    static constexpr int numValues = 12;

    enum Index
    {
        sawGain = 0,
        pulseGain,
        noiseGain,
        drivePreGain,
        driveGain,
        accentVelocity,
        envelopeDepth,
        lfo1Level,
        lfo2Level,
        pulseWidth,
        cutoffBase,
        emphasis,
    };

    void prepare (float sampleRate) noexcept
    {
        // At least one step, so that very low rates still land on the target.
        const float wanted = sampleRate * 0.07f;
        steps = wanted >= 1.0f ? (int) std::min (wanted, 1.0e8f) : 1;
        jumpToTargets();
    }

    void set (int index, float value) noexcept
    {
        const auto i = (size_t) index;
        if (value == target[i])
            return;

        target[i] = value;
        increment[i] = (value - current[i]) / (float) steps;

        if (remaining != 0 && remaining != steps)
            for (size_t k = 0; k < numValues; ++k)
                increment[k] = (target[k] - current[k]) / (float) steps;

        remaining = steps;
    }

    void tick() noexcept
    {
        if (remaining > 1)
        {
            for (size_t k = 0; k < numValues; ++k)
                current[k] += increment[k];
            --remaining;
        }
        else if (remaining == 1)
        {
            jumpToTargets();
        }
    }

    void jumpToTargets() noexcept
    {
        current = target;
        increment.fill (0.0f);
        remaining = 0;
    }

    // Whether a ramp is under way (tick changes the values).
    bool isMoving() const noexcept { return remaining != 0; }

    float operator[] (int index) const noexcept { return current[(size_t) index]; }
    float getTarget (int index) const noexcept { return target[(size_t) index]; }
    const std::array<float, numValues>& getTargets() const noexcept { return target; }
    int getSteps() const noexcept { return steps; }

private:
    int steps = 1;
    int remaining = 0;
    std::array<float, numValues> current {};
    std::array<float, numValues> increment {};
    std::array<float, numValues> target {};
};
