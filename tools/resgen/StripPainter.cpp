/*
 * Paints the knob and LED filmstrips: each frame fills its own square of one tall transparent
 * image, with frame n starting at row n times the frame size. The two strip functions only move
 * the origin and set the clip for each frame; the frame painters draw in local coordinates.
 * knobAngle is shared by the knob painter and outside callers, so both agree on where a frame
 * points.
 */
#include "StripPainter.h"

#include "resources/PanelGeometry.h"

namespace Zarn::Resgen::StripPainter
{

namespace
{

using PanelGeometry::knobImageSize;
using PanelGeometry::knobStripFrames;
using PanelGeometry::ledSize;
using PanelGeometry::ledStripFrames;

constexpr float sweep = juce::MathConstants<float>::pi * 1.5f; // 270 degrees
// Angles follow getPointOnCircumference, zero at 12 o'clock and growing clockwise, so the sweep
// runs from -135 to +135 degrees.
constexpr float startAngle = -sweep / 2.0f;

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void paintKnobFrame (juce::Graphics& g, int frame, juce::Colour arcColour)
{
    const auto centre = juce::Point<float> (knobImageSize * 0.5f, knobImageSize * 0.5f);
    const auto angle = knobAngle (frame);

    // Value track and arc around the body.
    g.setColour (juce::Colour (0xff0b0c0d));
    strokeArc (g, centre, 16.2f, startAngle, startAngle + sweep, 2.6f);
    g.setColour (arcColour);
    // At frame 0 the value arc is replaced by a dot of half the arc's thickness at the start
    // angle.
    if (frame > 0)
        strokeArc (g, centre, 16.2f, startAngle, angle, 2.6f);
    else
        fillCircle (g, onCircle (centre, 16.2f, startAngle), 1.3f);

    // Soft shadow, body with its rim, and a slightly dished cap.
    for (int step = 0; step < 3; ++step)
    {
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        // Three discs of 22% black, each lower and smaller than the last (offsets 0.8, 1.2, 1.6;
        // radii 12.9, 12.5, 12.1), darkest where all three overlap.
        fillCircle (g, centre.translated (0.0f, 0.8f + 0.4f * (float) step), 12.9f - 0.4f * (float) step);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff63676e), centre.x, centre.y - 12.0f,
                                             juce::Colour (0xff26282b), centre.x, centre.y + 12.0f, false));
    fillCircle (g, centre, 12.3f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (centre.x - 12.3f, centre.y - 12.3f, 24.6f, 24.6f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2f3236), centre.x, centre.y - 9.5f,
                                             juce::Colour (0xff4a4e54), centre.x, centre.y + 9.5f, false));
    fillCircle (g, centre, 9.4f);

    // The pointer: a light line from near the centre to the rim, with a dark edge.
    const auto inner = onCircle (centre, 3.0f, angle);
    const auto outer = onCircle (centre, 11.2f, angle);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // This wider translucent black line under the 2-pixel light stroke forms the pointer's dark
    // edge.
    g.drawLine ({ inner, outer }, 3.4f);
    g.setColour (juce::Colour (0xfff4f5f6));
    juce::Path pointer;
    pointer.startNewSubPath (inner);
    pointer.lineTo (outer);
    g.strokePath (pointer, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintLedFrame (juce::Graphics& g, float level, juce::Colour colour)
{
    const auto centre = juce::Point<float> (ledSize * 0.5f, ledSize * 0.5f);

    // Halo around the lens, growing with the level; one pixel beyond the bezel, so it stays
    // clear of the value windows beside the LED.
    const auto bezel = (float) PanelGeometry::ledBezelRadius;
    if (level > 0.0f)
    {
        // Radial gradient from 0.7 times the level as opacity at the centre to transparent at
        // bezel + 1, the radius of the circle it fills.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.7f * level), centre.x, centre.y,
                                                 colour.withAlpha (0.0f), centre.x + bezel + 1.0f, centre.y, true));
        fillCircle (g, centre, bezel + 1.0f);
    }

    // Bezel: a dark seat with a faint lower highlight.
    g.setColour (juce::Colour (0xff0a0a0b));
    fillCircle (g, centre, bezel);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), centre.x, centre.y - bezel,
                                             juce::Colours::white.withAlpha (0.22f), centre.x, centre.y + bezel, false));
    g.drawEllipse (centre.x - bezel + 0.5f, centre.y - bezel + 0.5f, bezel * 2.0f - 1.0f, bezel * 2.0f - 1.0f, 0.8f);

    // Lens: dark tinted when off, hot and bright in the middle when lit.
    const auto off = colour.withMultipliedBrightness (0.26f).withMultipliedSaturation (0.7f);
    const auto lit = colour.withMultipliedBrightness (1.0f);
    // As the level rises, the rim goes from the dimmed, desaturated off colour to the full colour,
    // and the core goes from a brighter off colour to the colour mixed 55% toward white.
    const auto rim = off.interpolatedWith (lit, level);
    const auto core = off.brighter (0.35f).interpolatedWith (lit.interpolatedWith (juce::Colours::white, 0.55f), level);
    g.setGradientFill (juce::ColourGradient (core, centre.x, centre.y - 0.8f, rim, centre.x + 4.5f, centre.y, true));
    fillCircle (g, centre, 4.5f);

    g.setColour (juce::Colours::white.withAlpha (0.38f));
    g.fillEllipse (centre.x - 2.7f, centre.y - 3.1f, 2.6f, 1.8f);
}

} // namespace

float knobAngle (int frame) noexcept
{
    // With 91 frames, frame 0 gives -135 degrees, frame 45 gives 0 and frame 90 gives +135.
    return startAngle + sweep * (float) frame / (float) (knobStripFrames - 1);
}

juce::Image paintKnobStrip (juce::Colour arcColour)
{
    juce::Image strip (juce::Image::ARGB, knobImageSize, knobImageSize * knobStripFrames, true);
    juce::Graphics g (strip);
    for (int frame = 0; frame < knobStripFrames; ++frame)
    {
        // Restores the origin and clip after each frame. setOrigin is relative, so without this
        // the offsets would add up frame by frame and each clip would shrink the next.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, frame * knobImageSize);
        // The clip keeps the shadow and rounded strokes from spilling into neighbouring frames.
        g.reduceClipRegion (0, 0, knobImageSize, knobImageSize);
        paintKnobFrame (g, frame, arcColour);
    }
    return strip;
}

juce::Image paintLedStrip (juce::Colour colour)
{
    juce::Image strip (juce::Image::ARGB, ledSize, ledSize * ledStripFrames, true);
    juce::Graphics g (strip);
    for (int frame = 0; frame < ledStripFrames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, frame * ledSize);
        g.reduceClipRegion (0, 0, ledSize, ledSize);
        // Levels run evenly from 0 to 1: with 512 frames, frame 73 has level 1/7 and frame 511 is
        // fully lit.
        paintLedFrame (g, (float) frame / (float) (ledStripFrames - 1), colour);
    }
    return strip;
}

} // namespace Zarn::Resgen::StripPainter
