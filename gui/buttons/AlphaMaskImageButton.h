#pragma once

// A button drawn from one grey mask, tinted with the colour of its state: the colour ids of
// MaskButtonColours.h, set on the button (normal 0xff555555, mouse over 0xff808080,
// pressed white, on 0xffd3d3d3, disabled black until the owner sets others). The image is
// re-tinted in place only when the state's colour id or a colour changes.

#include "gui/lookandfeel/MaskButtonColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AlphaMaskImageButton : public juce::Button
{
public:
    AlphaMaskImageButton (const juce::String& name, const juce::Image& mask);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    void colourChanged() override;

    // The colours every mask button starts with.
    static void setDefaultMaskColours (juce::Component& button);

private:
    juce::Image image;
    int shownColourId = maskNormalColourId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlphaMaskImageButton)
};
