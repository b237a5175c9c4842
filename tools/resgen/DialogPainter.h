#pragma once

// The images of the message boxes, the about box and the splash screen: the box's
// background (black texts on light paper, the product's emblem on the left), its three
// button states and the round splash image.

#include "IconPainter.h"

namespace Zarn::Resgen
{

class DialogPainter
{
public:
    explicit DialogPainter (const ArtTypeface& typefaceToUse) : typeface (typefaceToUse), icons (typefaceToUse) {}

    juce::Image paintMessageBackground() const;        // 650 x 375
    juce::Image paintMessageButton (int state) const;  // 128 x 43; 0 normal, 1 mouse over, 2 pressed
    juce::Image paintSplashScreen() const;              // 363 x 363, round

private:
    void drawEmblem (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness) const;

    const ArtTypeface& typeface;
    IconPainter icons;
};

} // namespace Zarn::Resgen
