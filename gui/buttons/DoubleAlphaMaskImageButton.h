#pragma once

// A button drawn from two masks, B over A, such as an arrow pointing up or down: A follows
// the button's state as an AlphaMaskImageButton does, B the opposite state (a button that
// does not toggle counts as off for A and on for B). So the half that shows the current
// state is lit and the other dim, and under the mouse or pressed they trade places.
// Colour ids and their first values as AlphaMaskImageButton's.

#include "gui/lookandfeel/MaskButtonColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DoubleAlphaMaskImageButton : public juce::Button
{
public:
    DoubleAlphaMaskImageButton (const juce::String& name, const juce::Image& maskA, const juce::Image& maskB);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    void colourChanged() override;

private:
    struct TintedImage
    {
        juce::Image image;
        int colourId = maskNormalColourId;
    };

    void showColourId (TintedImage& tinted, int colourId);

    TintedImage shownA, shownB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleAlphaMaskImageButton)
};
