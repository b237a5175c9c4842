#pragma once

// Filmstrips: the knob strips (91 frames of 37 x 37, stacked vertically, the pointer
// sweeping 270 degrees) and the LED strips (512 frames of 20 x 20, dark to fully lit).

#include <juce_graphics/juce_graphics.h>

namespace Zarn::Resgen::StripPainter
{

// A knob with a value arc in arcColour.
juce::Image paintKnobStrip (juce::Colour arcColour);

// An LED whose lens glows in colour.
juce::Image paintLedStrip (juce::Colour colour);

// The pointer angle of a knob frame, radians clockwise from 12 o'clock.
float knobAngle (int frame) noexcept;

} // namespace Zarn::Resgen::StripPainter
