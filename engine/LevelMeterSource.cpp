/*
 * Follows each channel's squared peak and clip hold for the meter. process carries each channel's
 * level and counter in locals across a block and stores them back once, so a reader sees at most
 * one change per block. A cleared buffer takes the followSilence path, which gives the same result
 * without reading samples. prepare sets the decay and hold from the rate and then clears. A rate
 * that is not positive and finite keeps the previous decay and hold.
 */
#include "engine/LevelMeterSource.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

LevelMeterSource::LevelMeterSource() noexcept
{
    clear();
}

void LevelMeterSource::prepare (float sampleRate) noexcept
{
    if (sampleRate > 0.0f && std::isfinite (sampleRate))
    {
        // The time constant is 0.15 s in samples: at 48000 Hz that is 7200 samples, so the level
        // falls to 1/e of a peak after 7200 samples.
        decay = std::exp (-1.0f / (sampleRate * 0.15f));
        // At 48000 Hz the hold is 96000 samples.
        holdLength = (int) std::floor (2.0f * sampleRate);
    }
    clear();
}

void LevelMeterSource::clear() noexcept
{
    for (auto& level : levels)
        level.store (0.0f, relaxed);
    for (auto& counter : clipCounters)
        counter.store (0, relaxed);
}

void LevelMeterSource::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int channels = std::min (numChannels, buffer.getNumChannels());

    if (buffer.hasBeenCleared())
    {
        followSilence (channels, buffer.getNumSamples());
        return;
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        const float* samples = buffer.getReadPointer (channel);
        float level = levels[(size_t) channel].load (relaxed);
        int counter = clipCounters[(size_t) channel].load (relaxed);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float squared = samples[i] * samples[i];
            level = std::max (level * decay, squared); // a NaN sample leaves the level as it was
            // A squared value of at least 1 is a sample at or beyond full scale. Each such sample
            // restarts the full hold, so the hold ends 2 s after the last clip.
            if (squared >= 1.0f)
                counter = holdLength;
            else if (counter > 0)
                --counter;
        }

        levels[(size_t) channel].store (level, relaxed);
        clipCounters[(size_t) channel].store (counter, relaxed);
    }
}

// What the loop below gives for zeros, and nothing at all once the level and the hold are 0.
void LevelMeterSource::followSilence (int channels, int numSamples) noexcept
{
    for (int channel = 0; channel < channels; ++channel)
    {
        float level = levels[(size_t) channel].load (relaxed);
        // The loop stops once the level is 0, because further decay would leave it at 0.
        for (int i = 0; i < numSamples && level != 0.0f; ++i)
            level = std::max (level * decay, 0.0f);

        const int counter = clipCounters[(size_t) channel].load (relaxed);
        levels[(size_t) channel].store (level, relaxed);
        // The hold loses one per sample, so a silent block takes numSamples off at once, floored
        // at 0.
        clipCounters[(size_t) channel].store (std::max (0, counter - numSamples), relaxed);
    }
}

float LevelMeterSource::getLevel (int channel) const noexcept
{
    return levels[(size_t) channel].load (relaxed);
}

int LevelMeterSource::getClipCounter (int channel) const noexcept
{
    return clipCounters[(size_t) channel].load (relaxed);
}
