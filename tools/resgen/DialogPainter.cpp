/*
 * Paints the dialog images: the message and about box background, the three states of its button
 * and the round splash screen. All of them share a private emblem drawing and the IconPainter's
 * wordmark, reached through the member icons, which holds the same typeface. The splash also sets
 * two texts with fonts sized by capital height. Each method returns a fresh, cleared ARGB image of
 * a fixed size.
 */
#include "DialogPainter.h"

#include "Palette.h"

#include "resources/PanelLegends.h"

namespace Zarn::Resgen
{

// Four arcs in the device colours, TAVO from the top clockwise.
void DialogPainter::drawEmblem (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness) const
{
    // Each device owns a quarter turn. JUCE arcs start at 12 o'clock and run clockwise, so device
    // 0 is centred on the top.
    const auto quarter = juce::MathConstants<float>::halfPi;
    const auto gap = 0.12f;
    for (int device = 0; device < PanelGeometry::numDevices; ++device)
    {
        juce::Path arc;
        // For device 0, from = -pi/4 + 0.12 and the arc ends at pi/4 - 0.12. Every arc therefore
        // spans pi/2 - 0.24 radians, and neighbouring arcs are separated by a 0.24 radian gap.
        const auto from = quarter * (float) device - quarter * 0.5f + gap;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, from + quarter - gap * 2.0f, true);
        g.setColour (Palette::device (device));
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
}

juce::Image DialogPainter::paintMessageBackground() const
{
    constexpr float footerTop = 288.0f; // the footer's capitals start at about 298
    juce::Image image (juce::Image::ARGB, 650, 375, true);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (bounds, 10.0f);
    // The inset leaves a 6 pixel panel-coloured rim, so the paper spans 6 to 644 across and 6 to
    // 369 down.
    const auto paper = bounds.reduced (6.0f);
    g.setGradientFill (juce::ColourGradient (Palette::paper.brighter (0.1f), 0.0f, paper.getY(), Palette::paper.darker (0.06f), 0.0f, paper.getBottom(), false));
    g.fillRoundedRectangle (paper, 6.0f);

    // The emblem column; the build line of the about box sits in its lower part. Column and
    // divider end above the about box's footer line, which runs across the whole box.
    const auto column = paper.withWidth (210.0f).withBottom (footerTop);
    g.setColour (juce::Colours::black.withAlpha (0.06f));
    g.fillRoundedRectangle (column.reduced (8.0f, 0.0f).withTrimmedTop (8.0f), 6.0f);
    drawEmblem (g, { column.getCentreX(), 112.0f }, 50.0f, 9.0f);
    icons.drawProductWordmark (g, juce::Rectangle<float> (column.getCentreX() - 56.0f, 182.0f, 112.0f, 42.0f), Palette::ink);

    g.setColour (juce::Colours::black.withAlpha (0.12f));
    // A one pixel divider on the column's right edge at x = 216, running from y = 26 down to
    // footerTop, so it ends where the column does.
    g.fillRect (paper.getX() + 210.0f, paper.getY() + 20.0f, 1.0f, footerTop - paper.getY() - 20.0f);
    return image;
}

juce::Image DialogPainter::paintMessageButton (int state) const
{
    juce::Image image (juce::Image::ARGB, 128, 43, true);
    juce::Graphics g (image);
    // Pressed moves the face 1 pixel down and drops the shadow, so the button looks pushed in.
    const auto pressed = state == 2;
    const auto face = juce::Rectangle<float> (4.0f, pressed ? 3.0f : 2.0f, 120.0f, 30.0f);

    if (! pressed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillRoundedRectangle (face.translated (0.0f, 2.0f), 5.0f);
    }
    // Mouse over brightens the face and also changes the outline colour; pressed uses the darkest
    // face.
    const auto top = state == 1 ? juce::Colour (0xff4a4f57) : pressed ? juce::Colour (0xff1e2023) : juce::Colour (0xff3c4046);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), top.darker (0.35f), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (state == 1 ? juce::Colour (0xff00afdb) : juce::Colour (0xff101113));
    g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
    return image;
}

juce::Image DialogPainter::paintSplashScreen() const
{
    juce::Image image (juce::Image::ARGB, 363, 363, true);
    juce::Graphics g (image);
    // The disc is 359 pixels wide and centred at 181.5. The emblem, with radius 158 and thickness
    // 10, reaches out to 163, inside the disc's 179.5 radius.
    const auto disc = image.getBounds().toFloat().reduced (2.0f);
    const auto centre = disc.getCentre();

    g.setGradientFill (juce::ColourGradient (Palette::rowPlateTop.brighter (0.15f), centre.x, disc.getY(),
                                             Palette::header, centre.x, disc.getBottom(), false));
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black);
    g.drawEllipse (disc.reduced (0.5f), 1.5f);
    drawEmblem (g, centre, 158.0f, 10.0f);

    icons.drawProductWordmark (g, juce::Rectangle<float> (centre.x - 110.0f, 120.0f, 220.0f, 84.0f), Palette::caption);
    g.setColour (Palette::legend);
    // Both texts are sized by PanelGeometry's legend cap height, with the same 0.06 extra kerning
    // that legendFont applies.
    g.setFont (typeface.fontForCapHeight ((float) PanelGeometry::legendCapHeight).withExtraKerningFactor (0.06f));
    g.drawText ("POLYPHONIC SYNTHESIZER", juce::Rectangle<float> (centre.x - 130.0f, 214.0f, 260.0f, 16.0f), juce::Justification::centred, false);
    IconPainter::drawMakerMark (g, juce::Rectangle<float> (centre.x - 58.0f, 262.0f, 20.0f, 20.0f), Palette::legend);
    g.setFont (typeface.fontForCapHeight ((float) PanelGeometry::legendCapHeight).withExtraKerningFactor (0.06f));
    g.drawText ("QUELLMARK", juce::Rectangle<float> (centre.x - 32.0f, 262.0f, 100.0f, 20.0f), juce::Justification::centredLeft, false);
    return image;
}

} // namespace Zarn::Resgen
