#pragma once

#include <juce_graphics/juce_graphics.h>

// How the skinned widgets draw their images: at their own size, centred in the area, never
// scaled; a null image draws nothing.
inline void drawImageCentred (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    constexpr auto centredNotResized = juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize;
    g.drawImageWithin (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), centredNotResized, false);
}
