/*
 * Turns position k of N into the value a click sends and the half-open range in which the button
 * shows on; clicks send the value, parameterChanged decides on or off, and updateState re-tints
 * the one image only when the colour it should show changes.
 */
#include "gui/buttons/ParameterRadioButton.h"

#include "gui/lookandfeel/AlphaMaskTint.h"

namespace
{

// (position + offset) / (N - 1) in double precision; the bounds sit halfway to the neighbours.
float positionValue (int numPositions, int position, double offset)
{
    // At least 1, so N of 1 divides by 1 instead of 0. Example: N 3 and k 1 give 0.5, with bounds
    // 0.25 and 0.75.
    const auto steps = (double) juce::jmax (1, numPositions - 1);
    return (float) (((double) position + offset) / steps);
}

} // namespace

ParameterRadioButton::ParameterRadioButton (const juce::String& name, Processor* processorToUse, int index, int numPositions, int position,
                                            const juce::Image& mask, juce::Colour normal, juce::Colour mouseOverTint, juce::Colour onTint)
    : juce::Component (name),
      processor (processorToUse),
      parameterIndex (index),
      value (positionValue (numPositions, position, 0.0)),
      lowerBound (positionValue (numPositions, position, -0.5)),
      upperBound (positionValue (numPositions, position, 0.5)),
      image (createTintedImageFromAlphaMask (mask, normal)),
      normalColour (normal),
      mouseOverColour (mouseOverTint),
      onColour (onTint)
{
}

void ParameterRadioButton::mouseEnter (const juce::MouseEvent&)
{
    updateState (true, on);
}

void ParameterRadioButton::mouseExit (const juce::MouseEvent&)
{
    updateState (false, on);
}

void ParameterRadioButton::mouseDown (const juce::MouseEvent&)
{
    if (processor == nullptr)
        return;

    auto* hostParameter = processor->getHostParameter (parameterIndex);

    // The gesture brackets the one change, so a host records a click as a single edit.
    if (hostParameter != nullptr)
        hostParameter->beginChangeGesture();

    Quellmark::Parameter::setParameterNotifyingHost (*processor, parameterIndex, value);

    if (hostParameter != nullptr)
        hostParameter->endChangeGesture();
}

void ParameterRadioButton::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImageAt (image, 0, 0);
}

void ParameterRadioButton::parameterChanged (int index, float newValue)
{
    if (index == parameterIndex)
        updateState (mouseOver, lowerBound < newValue && newValue <= upperBound);
}

void ParameterRadioButton::updateState (bool isMouseOver, bool isOn)
{
    if (isOn)
    {
        if (! on)
            retintImage (image, onColour);
    }
    else if (on || isMouseOver != mouseOver)
    {
        retintImage (image, isMouseOver ? mouseOverColour : normalColour);
    }

    mouseOver = isMouseOver;
    on = isOn;
    repaint();
}
