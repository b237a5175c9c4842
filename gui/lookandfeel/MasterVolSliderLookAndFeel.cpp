/*
 * Draws the master-volume slider with no track and a white bar as its thumb.
 */
#include "gui/lookandfeel/MasterVolSliderLookAndFeel.h"

void MasterVolSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                             juce::Slider::SliderStyle, juce::Slider&)
{
}

void MasterVolSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                                        juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The bar is thumbWidth wide and rounded by half of it, so its ends are semicircles; at
    // sliderPos 100 it spans x 97.5 to 102.5.
    const auto width = (float) getSliderThumbRadius (slider);

    g.setColour (juce::Colour (0xffffffff));
    g.fillRoundedRectangle (sliderPos - width * 0.5f, 0.0f, width, (float) slider.getHeight(), width * 0.5f);
}

int MasterVolSliderLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return thumbWidth;
}
