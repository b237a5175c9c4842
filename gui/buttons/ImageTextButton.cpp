/*
 * Wraps ImageButton so that text is written on top of the images after the base class has painted
 * them; setImagesAndTextAreas sizes the two text areas from the images, setTextArea sets both at
 * once, and paint picks the area and the text colour from the mouse and press state.
 */
#include "gui/buttons/ImageTextButton.h"

namespace Quellmark::GUI
{

namespace
{

void takeImageSize (juce::Rectangle<int>& area, const juce::Image& image)
{
    area.setSize (image.getWidth(), image.getHeight());
}

} // namespace

ImageTextButton::ImageTextButton()
    : juce::ImageButton (juce::String())
{
}

void ImageTextButton::setImagesAndTextAreas (const juce::Image& normal, float normalAlpha, juce::Colour normalTint,
                                             const juce::Image& over, float overAlpha, juce::Colour overTint,
                                             const juce::Image& down, float downAlpha, juce::Colour downTint,
                                             float hitTestAlphaThreshold)
{
    setImages (false, false, true,
               normal, normalAlpha, normalTint,
               over, overAlpha, overTint,
               down, downAlpha, downTint,
               hitTestAlphaThreshold);

    takeImageSize (normalTextArea, normal);
    takeImageSize (overTextArea, over);
}

void ImageTextButton::setTextArea (juce::Rectangle<int> area)
{
    normalTextArea = overTextArea = area;
}

void ImageTextButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    juce::ImageButton::paintButton (g, isMouseOverButton, isButtonDown);

    const auto colourId = isButtonDown ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // False: the colour comes from the button itself or the look-and-feel, never from a parent.
    g.setColour (findColour (colourId, false));
    // Example: a button 25 pixels high writes in a 10-pixel font.
    g.setFont (juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont().withHeight ((float) getHeight() * 0.4f));

    const auto& area = isMouseOverButton && ! isButtonDown ? overTextArea : normalTextArea;
    // False: text too long for the area is cut off without an ellipsis.
    g.drawText (getButtonText(), area, juce::Justification::centred, false);
}

} // namespace Quellmark::GUI
