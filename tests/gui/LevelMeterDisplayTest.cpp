// The level meter as the panel shows it: 116 x 5, a 110-wide bar whose colour changes at
// x = 98, and the clip circle in the square at x = 111.

#include "gui/widgets/LevelMeterDisplay.h"

#include "MessageLoop.h"
#include "NamedRows.h"
#include "WidgetProbes.h"

#include <cmath>
#include <vector>

namespace
{

using Quellmark::GUI::LevelMeterDisplay;

constexpr juce::uint32 background = 0xff000000, bar = 0xffffffff, barTop = 0xffffa500, clip = 0xffff0000;

// Feeds channel 0 of the source, at 44.1 kHz, these sample values, each for that many samples.
struct Signal
{
    float value;
    int samples;
};

struct MeterRow
{
    const char* name;
    std::vector<Signal> signal;
    int litUpTo;      // the bar is lit left of this x and dark from the next pixel on
    bool clipShown;
};

const MeterRow meterRows[] = {
    { "SilenceLightsNothing", { { 0.0f, 64 } }, 0, false },
    { "MinusSixtyDecibelsLightsNothing", { { 0.001f, 64 } }, 0, false },
    { "MinusThirtyDecibelsLightsHalf", { { std::sqrt (0.001f), 64 } }, 55, false },
    { "JustBelowTheSplitIsAllBarColour", { { std::pow (10.0f, (97.0f / 110.0f * 60.0f - 60.0f) / 20.0f), 64 } }, 97, false },
    { "FullScaleLightsAllAndClips", { { 1.0f, 64 } }, 110, true },
    { "AboveFullScaleLightsAllAndClips", { { 4.0f, 64 } }, 110, true },
    { "AFullBarWithoutClipOnceTheHoldHasRunOut", { { 1.0f, 1 }, { 0.99999f, 2 * 44100 } }, 110, false },
};

struct LevelMeter : ::testing::TestWithParam<MeterRow>
{
    LevelMeter() { source.prepare (44100.0f); }

    void feed (const std::vector<Signal>& signal)
    {
        for (const auto& part : signal)
        {
            juce::AudioBuffer<float> buffer (1, part.samples);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), part.value, part.samples);
            source.process (buffer);
        }
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    LevelMeterSource source;
    LevelMeterDisplay meter { "MeterL", &source, 0 };
};

TEST_P (LevelMeter, LightsTheBarUpToTheLevelAndShowsTheClipWhileHeld)
{
    const auto& row = GetParam();
    feed (row.signal);
    meter.setSize (116, 5);

    const auto painted = paintComponent (meter);
    constexpr int middle = 2;

    for (int x = 3; x < 108; ++x)
    {
        if (x >= row.litUpTo - 1 && x <= row.litUpTo + 1)
            continue; // the rounded end of the lit part
        const auto expected = x > row.litUpTo ? background : (x < 98 ? bar : barTop);
        ASSERT_TRUE (pixelIs (painted, x, middle, expected));
    }

    EXPECT_TRUE (pixelIs (painted, 110, middle, 0)) << "one pixel stays empty before the clip square";
    EXPECT_TRUE (pixelIs (painted, 113, middle, row.clipShown ? clip : 0));
    EXPECT_LT (painted.getPixelAt (111, 0).getAlpha(), 0x40) << "a circle, not the square";
}

INSTANTIATE_TEST_SUITE_P (Rows, LevelMeter, ::testing::ValuesIn (meterRows), rowName);

// W - H - 1 is the bar's width: none is left at W <= H + 1, and then nothing is drawn, not
// even the clip circle that would still fit.
TEST_F (LevelMeter, AMeterWithoutRoomForABarDrawsNothing)
{
    feed ({ { 1.0f, 64 } });

    for (const auto& size : { juce::Point<int> (6, 5), juce::Point<int> (5, 5), juce::Point<int> (2, 5), juce::Point<int> (0, 5) })
    {
        meter.setSize (size.x, size.y);
        meter.setColour (LevelMeterDisplay::barColourId, juce::Colours::green);
        EXPECT_TRUE (isTransparent (paintImage (8, 8, [&] (juce::Graphics& g) { meter.paint (g); })))
            << size.x << " x " << size.y;
    }
}

TEST_F (LevelMeter, TakesNewColoursAtOnce)
{
    feed ({ { 1.0f, 64 } });
    meter.setSize (116, 5);
    meter.setColour (LevelMeterDisplay::barColourId, juce::Colour (0xff00ff00));
    meter.setColour (LevelMeterDisplay::barTopColourId, juce::Colour (0xff0000ff));

    const auto painted = paintComponent (meter);
    EXPECT_TRUE (pixelIs (painted, 97, 2, 0xff00ff00));
    EXPECT_TRUE (pixelIs (painted, 98, 2, 0xff0000ff));
}

// Its timer repaints only when what it would draw changed: nothing while the level stays
// where the last paint left it (silence or a steady tone), one repaint when it moves or
// the clip lights.
TEST_F (LevelMeter, RepaintsOnlyWhenTheLitLengthOrTheClipChanges)
{
    meter.setSize (116, 5);
    meter.setVisible (true); // an invisible component asks for no repaints at all
    const auto timerTicks = [] (int ticks)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) (ticks * LevelMeterDisplay::repaintInterval);
        deliverMessagesUntil ([&] { return juce::Time::getMillisecondCounter() >= until; });
    };

    for (const auto& [level, name] : { std::pair { 0.0f, "silence" }, std::pair { 0.5f, "a steady level" } })
    {
        feed ({ { level, 64 } });
        paintComponent (meter);
        auto& repaints = RepaintCounter::attachTo (meter);
        timerTicks (4);
        EXPECT_EQ (repaints.requests, 0) << name;
    }

    auto& repaints = RepaintCounter::attachTo (meter);
    feed ({ { 1.0f, 64 } });
    EXPECT_TRUE (deliverMessagesUntil ([&] { return repaints.requests > 0; })) << "a clip";
}

} // namespace
