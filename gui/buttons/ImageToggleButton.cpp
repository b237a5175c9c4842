/*
 * Holds four images by value and picks one for each paint from the toggle state, the press and the
 * mouse, drawing it centred in the bounds.
 */
#include "gui/buttons/ImageToggleButton.h"

#include "gui/widgets/CentredImage.h"

ImageToggleButton::ImageToggleButton (const juce::String& name, const juce::Image& off, const juce::Image& offOver,
                                      const juce::Image& on, const juce::Image& onOver)
    : juce::Button (name),
      offImage (off),
      offOverImage (offOver),
      onImage (on),
      onOverImage (onOver)
{
}

void ImageToggleButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    drawImageCentred (g, imageFor (isMouseOverButton, isButtonDown), getLocalBounds());
}

const juce::Image& ImageToggleButton::imageFor (bool isMouseOverButton, bool isButtonDown) const noexcept
{
    const auto on = getToggleState();

    // Example: pressed while on shows offOverImage, pressed while off shows onOverImage; the mouse
    // flag is ignored then.
    if (isButtonDown)
        return on ? offOverImage : onOverImage;
    if (on)
        return isMouseOverButton ? onOverImage : onImage;
    return isMouseOverButton ? offOverImage : offImage;
}
