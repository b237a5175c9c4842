// The level-meter source: squared peak with a 150 ms decay, a 2 s clip hold, and
// channels beyond the buffer left alone.

#include "engine/LevelMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Each test prepares a LevelMeterSource at 44.1 kHz, feeds it constant buffers and reads each
// channel's level and clip counter. A level is the square of the peak, so 0.5 reads 0.25. After
// the peak it decays by e^-1 every 150 ms. A full-scale sample sets the counter to two seconds of
// samples, and each later sample lowers it by one, down to zero.
constexpr float rate = 44100.0f;

juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, samples);
    return buffer;
}
} // namespace

TEST (LevelMeter, ConstantHalfReadsAQuarter)
{
    LevelMeterSource meter;
    meter.prepare (rate);
    meter.process (constantBuffer (2, 4410, 0.5f));
    EXPECT_FLOAT_EQ (meter.getLevel (0), 0.25f);
    EXPECT_FLOAT_EQ (meter.getLevel (1), 0.25f);
    EXPECT_EQ (meter.getClipCounter (0), 0);
}

TEST (LevelMeter, PeakDecaysWithA150msTimeConstant)
{
    LevelMeterSource meter;
    meter.prepare (rate);
    meter.process (constantBuffer (2, 1, 0.8f));

    // 0.15 × 44100 gives 6615 silent samples, one time constant, so the squared peak of 0.64 falls
    // to about 0.2354.
    const int timeConstant = (int) (0.15f * rate);
    meter.process (constantBuffer (2, timeConstant, 0.0f));
    EXPECT_NEAR (meter.getLevel (0), 0.64f * std::exp (-1.0f), 1.0e-4f);
}

TEST (LevelMeter, FullScaleHoldsTheClipForTwoSeconds)
{
    LevelMeterSource meter;
    meter.prepare (rate);
    const int hold = (int) (2 * rate);

    // The sample is negative and still clips, so the magnitude is what counts.
    meter.process (constantBuffer (2, 1, -1.0f));
    EXPECT_EQ (meter.getClipCounter (0), hold);

    meter.process (constantBuffer (2, hold - 1, 0.5f));
    EXPECT_EQ (meter.getClipCounter (0), 1);
    meter.process (constantBuffer (2, 1, 0.5f));
    EXPECT_EQ (meter.getClipCounter (0), 0);
    meter.process (constantBuffer (2, 10, 0.5f));
    EXPECT_EQ (meter.getClipCounter (0), 0);
}

TEST (LevelMeter, MonoBufferTouchesTheFirstChannelOnly)
{
    LevelMeterSource meter;
    meter.prepare (rate);
    meter.process (constantBuffer (2, 1, 1.0f));
    const float level = meter.getLevel (1);
    const int counter = meter.getClipCounter (1);

    // The one-channel buffer lowers channel 0 only, and channel 1 keeps its level and counter
    // exactly.
    meter.process (constantBuffer (1, 4410, 0.1f));
    EXPECT_LT (meter.getLevel (0), level);
    EXPECT_LT (meter.getClipCounter (0), counter);
    EXPECT_EQ (meter.getLevel (1), level);
    EXPECT_EQ (meter.getClipCounter (1), counter);
}
