/*
 * Paints the small icons, the logos and the program icon, each into a fresh, cleared ARGB image.
 * Every image has a fixed size, except the product logo, which takes the size of its box in the
 * panel geometry. Shared drawing lives in two helpers: the static drawMakerMark, which needs no
 * typeface, and drawProductWordmark, which uses the typeface this painter holds by reference. The
 * ArtTypeface must therefore outlive the painter.
 */
#include "IconPainter.h"

#include "Palette.h"

#include <cmath>
#include <utility>

namespace Zarn::Resgen
{

namespace
{

juce::Path makeStar (juce::Point<float> centre, float outer, float inner)
{
    juce::Path star;
    star.addStar (centre, 5, inner, outer, 0.0f);
    return star;
}

// The true argument clears the image, so every pixel that is not painted stays transparent.
juce::Image newImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

} // namespace

juce::Image IconPainter::paintFavouriteStar (bool favourite, bool mouseOver) const
{
    auto image = newImage (15, 15);
    juce::Graphics g (image);
    // The star is centred half a pixel below the middle of the 15 pixel square. The outer radius
    // of 7 and inner radius of 2.9 set how long and how slim the arms are.
    const auto star = makeStar ({ 7.5f, 8.0f }, 7.0f, 2.9f);
    // A favourite is filled, lighter on hover, and outlined in a dark colour. Otherwise only the
    // outline shows, with a faint translucent fill added on hover; the final stroke uses whichever
    // colour the branch set last.
    if (favourite)
    {
        g.setColour (mouseOver ? juce::Colour (0xffffcf4a) : juce::Colour (0xffffb400));
        g.fillPath (star);
        g.setColour (juce::Colour (0xff6b4700));
    }
    else
    {
        if (mouseOver)
        {
            g.setColour (juce::Colour (0x66ffb400));
            g.fillPath (star);
        }
        g.setColour (mouseOver ? juce::Colour (0xff3d4046) : juce::Colour (0xff767b83));
    }
    g.strokePath (star, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved));
    return image;
}

juce::Image IconPainter::paintFolder (bool open) const
{
    auto image = newImage (15, 13);
    juce::Graphics g (image);
    const juce::Colour body (0xff4c535c);

    g.setColour (body);
    g.fillRoundedRectangle (1.0f, 1.5f, 6.0f, 3.0f, 1.0f);
    g.fillRoundedRectangle (1.0f, 3.0f, 12.0f, 9.0f, 1.2f);
    if (! open)
        return image;

    // The open folder's front leaf, tipped forward and lighter.
    juce::Path leaf;
    // The leaf's top edge runs from x 3.2 out to 14.5, overhanging the body on the right. It then
    // slants back to the body's bottom at y 12.
    leaf.startNewSubPath (3.2f, 6.0f);
    leaf.lineTo (14.5f, 6.0f);
    leaf.lineTo (12.6f, 12.0f);
    leaf.lineTo (1.0f, 12.0f);
    leaf.closeSubPath();
    g.setColour (juce::Colour (0xff7d8691));
    g.fillPath (leaf);
    g.setColour (body.darker (0.4f));
    g.strokePath (leaf, juce::PathStrokeType (0.8f));
    return image;
}

juce::Image IconPainter::paintBrowserButton (bool opens, bool mouseOver) const
{
    auto image = newImage (14, 14);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (0.5f);
    g.setColour (mouseOver ? juce::Colour (0xff535861) : juce::Colour (0xff3a3e44));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);

    // A chevron pointing where the browser goes: out to the right, or back in.
    juce::Path chevron;
    // direction flips the x offsets. Opening draws from 5.4 to 8.8 and back, a chevron pointing
    // right; closing draws from 8.6 to 5.2, pointing left.
    const auto direction = opens ? 1.0f : -1.0f;
    chevron.startNewSubPath (7.0f - 1.6f * direction, 3.8f);
    chevron.lineTo (7.0f + 1.8f * direction, 7.0f);
    chevron.lineTo (7.0f - 1.6f * direction, 10.2f);
    g.setColour (mouseOver ? juce::Colours::white : juce::Colour (0xffc9ccd1));
    g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

juce::Image IconPainter::paintCpuWarning (bool overload) const
{
    auto image = newImage (52, 42);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (1.0f);
    const auto colour = overload ? juce::Colour (0xffd82222) : juce::Colour (0xffffb400);

    // Overload is a solid badge with white text. High load is a tinted badge with an outline, and
    // the text stays in the warning colour that setColour leaves current.
    if (overload)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (colour.withAlpha (0.18f));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (area.reduced (0.75f), 4.0f, 1.5f);
    }
    g.setFont (typeface.legendFont (15.0f));
    g.drawText ("CPU", area.withHeight (24.0f).withY (4.0f), juce::Justification::centred, false);
    g.setFont (typeface.legendFont (9.0f));
    g.drawText (overload ? "OVERLOAD" : "HIGH LOAD", area.withHeight (10.0f).withY (26.0f), juce::Justification::centred, false);
    return image;
}

juce::Image IconPainter::paintCutLinkCursor() const
{
    auto image = newImage (24, 24);
    juce::Graphics g (image);

    // Open scissors cutting at (5, 8): two blades from the pivot, two ring handles below
    // right; white lines edged in black, so they show on any background.
    const juce::Point<float> pivot (12.0f, 12.5f);
    juce::Path lines;
    for (const auto& [tip, ring] : { std::pair { juce::Point<float> (5.0f, 8.0f), juce::Point<float> (18.5f, 14.5f) },
                                     std::pair { juce::Point<float> (9.0f, 4.0f), juce::Point<float> (14.0f, 19.5f) } })
    {
        lines.startNewSubPath (tip);
        lines.lineTo (pivot);
        // Each blade runs from its tip to the pivot, then continues 45% of the way toward its ring
        // to form the handle's shank.
        lines.lineTo (pivot + (ring - pivot) * 0.45f);
        lines.addEllipse (ring.x - 2.8f, ring.y - 2.8f, 5.6f, 5.6f);
    }

    // The wide black stroke under the narrow white one leaves a 0.95 pixel black edge on each side
    // of every line.
    g.setColour (juce::Colours::black);
    g.strokePath (lines, juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.strokePath (lines, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::black);
    g.fillEllipse (pivot.x - 1.0f, pivot.y - 1.0f, 2.0f, 2.0f);
    return image;
}

//==============================================================================
void IconPainter::drawMakerMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Worked example for a 20 by 20 area: thickness is 3.2 and the ring is inset by 2.1 to a 15.8
    // pixel circle. The arc of 1.62 pi radians leaves an opening, a 4.48 pixel dot sits at the
    // centre, and the tail runs from 2.4 pixels past the centre to the bottom-right corner.
    const auto size = juce::jmin (area.getWidth(), area.getHeight());
    const auto box = area.withSizeKeepingCentre (size, size);
    const auto thickness = size * 0.16f;
    const auto ring = box.reduced (thickness * 0.5f + 0.5f);

    g.setColour (colour);
    juce::Path arc;
    arc.addCentredArc (ring.getCentreX(), ring.getCentreY(), ring.getWidth() * 0.5f, ring.getHeight() * 0.5f, 0.0f,
                       0.0f, juce::MathConstants<float>::pi * 1.62f, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.fillEllipse (ring.getCentre().x - thickness * 0.7f, ring.getCentre().y - thickness * 0.7f, thickness * 1.4f, thickness * 1.4f);

    juce::Path tail;
    tail.startNewSubPath (ring.getCentre().translated (size * 0.12f, size * 0.12f));
    tail.lineTo (box.getBottomRight().translated (-thickness * 0.4f, -thickness * 0.4f));
    g.strokePath (tail, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void IconPainter::drawProductWordmark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    // For a 42 pixel area, the bars are 3.36 high at the bottom with an equal gap above them,
    // leaving 35.28 pixels for the name.
    const auto barHeight = juce::jmax (2.0f, area.getHeight() * 0.08f);
    auto bars = area.removeFromBottom (barHeight);
    area.removeFromBottom (barHeight);

    // The font is 1.22 times the text area's height, 43.04 in that example, so the capitals fill
    // more of the area.
    const auto font = typeface.font (area.getHeight() * 1.22f).withExtraKerningFactor (0.12f);
    g.setColour (colour);
    g.setFont (font);
    g.drawText ("ZARN", area, juce::Justification::centred, false);

    // The kerning also adds space after the last letter, so one kerning step, 0.12 of the height,
    // is taken off to measure the visible letters. The bars never grow wider than the area.
    const auto textWidth = font.getStringWidthFloat ("ZARN") - font.getHeight() * 0.12f;
    bars = bars.withSizeKeepingCentre (juce::jmin (bars.getWidth(), textWidth), bars.getHeight());
    const auto barWidth = bars.getWidth() / (float) PanelGeometry::numDevices;
    for (int device = 0; device < PanelGeometry::numDevices; ++device)
    {
        g.setColour (Palette::device (device));
        // Each bar is one pixel narrower than its share, leaving a gap between the colours.
        g.fillRect (bars.getX() + barWidth * (float) device, bars.getY(), barWidth - 1.0f, bars.getHeight());
    }
}

juce::Image IconPainter::paintProductLogo() const
{
    // The image takes the size of the logo button's box in the panel geometry, the same box the
    // main panel layout gives that button.
    const auto box = PanelGeometry::globalBox ("LogoButtonZARN");
    auto image = newImage (box.width, box.height);
    juce::Graphics g (image);
    drawProductWordmark (g, image.getBounds().toFloat().reduced (4.0f, 3.0f), Palette::caption);
    return image;
}

juce::Image IconPainter::paintMakerLogo (bool onPaper) const
{
    auto image = onPaper ? newImage (100, 29) : newImage (131, 33);
    juce::Graphics g (image);
    const auto colour = onPaper ? Palette::ink : Palette::legend;
    auto area = image.getBounds().toFloat().reduced (2.0f);

    // The mark takes a square as tall as the area, then a quarter of that height is skipped as a
    // gap. For 131 x 33 this gives a 29 pixel mark, a 7.25 pixel gap and 90.75 pixels for the
    // text.
    drawMakerMark (g, area.removeFromLeft (area.getHeight()), colour);
    area.removeFromLeft (area.getHeight() * 0.25f);
    g.setColour (colour);
    auto font = typeface.font (area.getHeight() * 0.5f).withExtraKerningFactor (0.08f);
    const auto textWidth = font.getStringWidthFloat ("QUELLMARK");
    // A name wider than the space has its height scaled by the ratio of the widths so it fits; a
    // narrower name keeps half the area's height.
    if (textWidth > area.getWidth())
        font = font.withHeight (font.getHeight() * area.getWidth() / textWidth);
    g.setFont (font);
    g.drawText ("QUELLMARK", area, juce::Justification::centredLeft, false);
    return image;
}

juce::Image IconPainter::paintEngineLogo() const
{
    auto image = newImage (80, 36);
    juce::Graphics g (image);
    g.setColour (Palette::ink);
    g.setFont (typeface.font (22.0f).withExtraKerningFactor (0.1f));
    g.drawText ("ORNA", juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 24.0f), juce::Justification::centred, false);

    // A wave under the name: the engine's oscillators.
    juce::Path wave;
    // 65 samples over 64 pixels draw two full sine periods of amplitude 3.5 about y 29. The wave
    // runs from x 8 to 72, centred in the 80 pixel width.
    for (int x = 0; x <= 64; ++x)
    {
        const auto y = 29.0f + 3.5f * std::sin ((float) x / 64.0f * juce::MathConstants<float>::twoPi * 2.0f);
        if (x == 0)
            wave.startNewSubPath (8.0f, y);
        else
            wave.lineTo (8.0f + (float) x, y);
    }
    g.setColour (juce::Colour (0xff00afdb));
    g.strokePath (wave, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// The product's wordmark on a plate of the panel's colours, as the header shows it.
juce::Image IconPainter::paintProgramIcon() const
{
    auto image = newImage (128, 128);
    juce::Graphics g (image);
    // The plate is 120 pixels square. After insets of 14 and 44, the wordmark goes in a 92 x 32
    // band in its middle.
    const auto plate = image.getBounds().toFloat().reduced (4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (Palette::rowPlateTop, plate.getY(), Palette::header, plate.getBottom()));
    g.fillRoundedRectangle (plate, 18.0f);
    g.setColour (Palette::plateEdgeLight);
    g.drawRoundedRectangle (plate.reduced (0.5f), 18.0f, 1.0f);
    drawProductWordmark (g, plate.reduced (14.0f, 44.0f), Palette::caption);
    return image;
}

} // namespace Zarn::Resgen
