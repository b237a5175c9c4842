/*
 * Keeps two tinted images, each with the colour id it was last tinted for; paint works out both
 * ids from the state, showColourId re-tints an image only when its id changes, and colourChanged
 * re-tints both for their current ids after any colour is set.
 */
#include "gui/buttons/DoubleAlphaMaskImageButton.h"

#include "gui/buttons/AlphaMaskImageButton.h"
#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/widgets/CentredImage.h"

DoubleAlphaMaskImageButton::DoubleAlphaMaskImageButton (const juce::String& name, const juce::Image& maskA, const juce::Image& maskB)
    : juce::Button (name),
      shownA { createTintedImageFromAlphaMask (maskA, juce::Colours::black) },
      shownB { createTintedImageFromAlphaMask (maskB, juce::Colours::black) }
{
    AlphaMaskImageButton::setDefaultMaskColours (*this);
}

void DoubleAlphaMaskImageButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const auto toggles = getClickingTogglesState();
    const auto on = getToggleState();

    if (isEnabled())
    {
        showColourId (shownA, maskColourIdFor (toggles && on, isButtonDown, isMouseOverButton));
        // Example: a toggling button that is off, with no mouse over it, gives A the id for off
        // and B the id for on.
        showColourId (shownB, maskColourIdFor (! toggles || ! on, isButtonDown, isMouseOverButton));
    }
    else
    {
        showColourId (shownA, maskDisabledColourId);
        showColourId (shownB, maskDisabledColourId);
    }

    drawImageCentred (g, shownA.image, getLocalBounds());
    // B is drawn second, so it lies over A.
    drawImageCentred (g, shownB.image, getLocalBounds());
}

void DoubleAlphaMaskImageButton::colourChanged()
{
    retintImage (shownA.image, findColour (shownA.colourId));
    retintImage (shownB.image, findColour (shownB.colourId));
    repaint();
}

void DoubleAlphaMaskImageButton::showColourId (TintedImage& tinted, int colourId)
{
    if (colourId == tinted.colourId)
        return;

    retintImage (tinted.image, findColour (colourId));
    tinted.colourId = colourId;
}
