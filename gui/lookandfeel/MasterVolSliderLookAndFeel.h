#pragma once

// The master-volume slider's skin: no track, only a thin white bar as thumb, 5 wide, centred
// on the slider position and as tall as the slider. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class MasterVolSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    static constexpr int thumbWidth = 5;

    MasterVolSliderLookAndFeel() = default;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterVolSliderLookAndFeel)
};
