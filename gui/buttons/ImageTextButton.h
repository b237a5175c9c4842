#pragma once

// An image button that writes its own text over its image (the message boxes' buttons): in
// the default look-and-feel's popup-menu font at 0.4 of the button's height, centred in the
// normal text area, or in the mouse-over area while the mouse is over it and it is not
// pressed. The text colours are TextButton::textColourOffId and, while pressed,
// textColourOnId, set on the button.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::GUI
{

class ImageTextButton : public juce::ImageButton
{
public:
    ImageTextButton();

    // juce::ImageButton::setImages, never resizing or rescaling and keeping proportions; the
    // normal and mouse-over text areas take the size of their state's image (0 for a null
    // image), keeping their positions. A pressed button writes into the normal area.
    void setImagesAndTextAreas (const juce::Image& normal, float normalAlpha, juce::Colour normalTint,
                                const juce::Image& over, float overAlpha, juce::Colour overTint,
                                const juce::Image& down, float downAlpha, juce::Colour downTint,
                                float hitTestAlphaThreshold);

    // Both text areas.
    void setTextArea (juce::Rectangle<int> area);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    juce::Rectangle<int> normalTextArea, overTextArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageTextButton)
};

} // namespace Quellmark::GUI
