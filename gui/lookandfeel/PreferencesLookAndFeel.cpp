/*
 * Sets only the white combo-box background and black text; everything else comes from the base.
 */
#include "gui/lookandfeel/PreferencesLookAndFeel.h"

PreferencesLookAndFeel::PreferencesLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff000000));
}
