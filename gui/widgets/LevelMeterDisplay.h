#pragma once

// The output level of one channel of the engine's level-meter source: a horizontal bar over
// -60 dB .. 0 dB, its last tenth in a second colour, and a round clip indicator at the right
// end while the source holds a clip. The bar is W - H - 1 wide, the indicator an H x H
// square at W - H; a meter not wider than H + 1 has no room for a bar and draws nothing.
//
// It polls: every 30 ms, on its window's display refresh (a timer while it has no window), it
// reads the source and repaints only when the lit length (in whole pixels) or the clip
// indicator differs from what the last paint drew, so a silent meter paints nothing. The two-colour bar is drawn into an image when the size or a colour
// changes, so a paint fills only two rounded rectangles and at most one circle. Message
// thread only; the source must outlive it.

#include "common/DisplayRefreshPoll.h"
#include "engine/LevelMeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::GUI
{

class LevelMeterDisplay : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0, // the empty bar
        barColourId = 1,        // the lit bar below 90 % of its width
        barTopColourId = 2,     // the lit bar from 90 % of its width
        clipColourId = 3        // the clip indicator
    };

    static constexpr int repaintInterval = 30; // ms

    LevelMeterDisplay (const juce::String& name, const LevelMeterSource* source, int channelIndex);
    ~LevelMeterDisplay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    // The lit part of the bar, 0..1, for a squared peak level: -60 dB .. 0 dB.
    static float levelToProportion (float level) noexcept;

    const Quellmark::Misc::DisplayRefreshPoll& getPoll() const noexcept { return refreshPoll; }

private:
    // What a paint shows: the lit length in whole pixels and whether the clip is lit.
    struct Shown
    {
        int litPixels = -1;
        bool clip = false;
        bool operator== (const Shown& other) const noexcept { return litPixels == other.litPixels && clip == other.clip; }
    };

    void poll();
    void updateBarFill();
    int getBarWidth() const noexcept { return getWidth() - getHeight() - 1; }
    // The source's level and clip as the bar's proportion and pixels.
    bool isReadable() const noexcept;
    float readProportion() const noexcept;
    Shown readShown (float proportion) const noexcept;

    const LevelMeterSource* const source;
    const int channel;
    juce::FillType barFill { juce::Colours::black };
    bool hasBar = false;
    Shown drawn;
    Quellmark::Misc::DisplayRefreshPoll refreshPoll { repaintInterval, [this] { poll(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterDisplay)
};

} // namespace Quellmark::GUI
