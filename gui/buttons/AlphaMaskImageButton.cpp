/*
 * Draws a button from one mask kept as a single tinted image: paint picks the colour id for the
 * enabled, toggle, pressed and mouse-over state and re-tints the image only when that id differs
 * from shownColourId, and colourChanged re-tints for the id already shown.
 */
#include "gui/buttons/AlphaMaskImageButton.h"

#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/widgets/CentredImage.h"

AlphaMaskImageButton::AlphaMaskImageButton (const juce::String& name, const juce::Image& mask)
    : juce::Button (name),
      image (createTintedImageFromAlphaMask (mask, juce::Colours::black))
{
    // Setting the colours here calls this class's colourChanged, which replaces the black first
    // tint with the normal colour.
    setDefaultMaskColours (*this);
}

void AlphaMaskImageButton::setDefaultMaskColours (juce::Component& button)
{
    button.setColour (maskNormalColourId, juce::Colour (0xff555555));
    button.setColour (maskMouseOverColourId, juce::Colour (0xff808080));
    button.setColour (maskPressedColourId, juce::Colour (0xffffffff));
    button.setColour (maskOnColourId, juce::Colour (0xffd3d3d3));
    button.setColour (maskDisabledColourId, juce::Colour (0xff000000));
}

void AlphaMaskImageButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const auto on = getClickingTogglesState() && getToggleState();
    const auto id = isEnabled() ? maskColourIdFor (on, isButtonDown, isMouseOverButton) : maskDisabledColourId;

    if (id != shownColourId)
    {
        retintImage (image, findColour (id));
        shownColourId = id;
    }

    drawImageCentred (g, image, getLocalBounds());
}

void AlphaMaskImageButton::colourChanged()
{
    retintImage (image, findColour (shownColourId));
    repaint();
}
