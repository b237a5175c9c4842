/*
 * Renders a drag label: a labelWidth by labelHeight ARGB image filled with translucent black, with
 * the text centred in white.
 */
#include "gui/linking/LinkItem.h"

juce::Image LinkItem::makeLabelImage (const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, labelWidth, labelHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black.withAlpha (0.6f));
    g.setColour (juce::Colours::white);
    g.setFont (13.0f);
    g.drawText (text, image.getBounds(), juce::Justification::centred, true);
    return image;
}
