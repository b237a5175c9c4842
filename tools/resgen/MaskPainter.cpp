/*
 * Paints white-on-black mask images for the editor's button icons and choice labels, each at a
 * fixed pixel size. getDesigns keeps a static table from resource name to width, height and
 * painter. getMaskNames lists those names in the table's sorted key order. paintMask looks a name
 * up, creates a cleared image of that size, sets white as the current colour and hands the whole
 * image bounds and the typeface to the painter. Painters draw in the current colour, and some
 * switch to black to cut holes, then back to white.
 */
#include "MaskPainter.h"

#include "resources/PanelLegends.h"

#include <cmath>
#include <functional>
#include <map>

namespace Zarn::Resgen::MaskPainter
{

namespace
{

using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> area, const ArtTypeface&)>;

// width and height are the mask's size in pixels; paint receives the full image bounds as a float
// rectangle.
struct MaskDesign
{
    int width, height;
    Painter paint;
};

// Curved joints and rounded ends, so corners and line ends stay soft at these small sizes.
juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void strokePath (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, roundStroke (thickness));
}

// Centred, with ellipsis disabled, so a word that is too wide is drawn whole. The kerning factor
// widens the letter spacing by 0.04 of the font height.
void drawWord (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, const ArtTypeface& typeface)
{
    g.setFont (typeface.font (height).withExtraKerningFactor (0.04f));
    g.drawText (text, area, juce::Justification::centred, false);
}

juce::Path triangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    return path;
}

// A filled triangle with slightly rounded corners.
void fillArrow (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    // The 1-pixel rounded stroke laid over the fill reaches half a pixel outside every edge, so
    // the drawn shape is slightly larger than the triangle a, b, c.
    const auto path = triangle (a, b, c);
    g.fillPath (path);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
// Oscillator waveforms, drawn on a 20-pixel-wide baseline centred in the button.

struct WaveBox
{
    // All four are pixel-centre coordinates produced by waveBox.
    float left, right, top, bottom;
};

// On pixel centres, so that the strokes have a solid core.
WaveBox waveBox (juce::Rectangle<float> area)
{
    // The height is at most 7 and always leaves 2 pixels above and below. For a 32×11 button the
    // box spans x 6 to 26 and y 2 to 9, which snap to 6.5, 26.5, 2.5 and 9.5.
    const auto box = area.withSizeKeepingCentre (20.0f, juce::jmin (7.0f, area.getHeight() - 4.0f));
    const auto centreOfPixel = [] (float position) { return std::floor (position) + 0.5f; };
    return { centreOfPixel (box.getX()), centreOfPixel (box.getRight()), centreOfPixel (box.getY()), centreOfPixel (box.getBottom()) };
}

void paintPulse (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto [l, r, t, b] = waveBox (area);
    const auto mid = (l + r) * 0.5f;
    juce::Path path;
    // One period of a square wave: up at the left edge, across half the width, down, across, and
    // up again at the right edge.
    path.startNewSubPath (l, b);
    path.lineTo (l, t);
    path.lineTo (mid, t);
    path.lineTo (mid, b);
    path.lineTo (r, b);
    path.lineTo (r, t);
    strokePath (g, path, 1.6f);
}

void paintSaw (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto [l, r, t, b] = waveBox (area);
    const auto mid = (l + r) * 0.5f;
    juce::Path path;
    // Two ramps, each rising from the bottom to the top and then dropping straight down.
    path.startNewSubPath (l, b);
    path.lineTo (mid, t);
    path.lineTo (mid, b);
    path.lineTo (r, t);
    path.lineTo (r, b);
    strokePath (g, path, 1.6f);
}

void paintNoise (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto [l, r, t, b] = waveBox (area);
    juce::Path path;
    // A fixed jagged line: the same every time it is drawn.
    const float heights[] = { 0.5f, 0.1f, 0.8f, 0.3f, 1.0f, 0.0f, 0.65f, 0.2f, 0.9f, 0.4f, 0.75f, 0.05f, 0.55f };
    // Each height is a fraction of the box measured from the top, so 0 is the top and 1 is the
    // bottom.
    const auto steps = (int) std::size (heights);
    for (int index = 0; index < steps; ++index)
    {
        // The 13 points span 12 equal steps. Across the 20-pixel box (6.5 to 26.5) each step is
        // about 1.67 pixels.
        const auto x = l + (r - l) * (float) index / (float) (steps - 1);
        const auto y = t + (b - t) * heights[index];
        if (index == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    strokePath (g, path, 1.3f);
}

// A choice's word in the panel legends' cap height, standing two pixels above the bottom,
// condensed where it would touch the sides.
void paintWord (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface& typeface, const char* word)
{
    // The cap height comes from the panel geometry, so the word matches the printed legends. room
    // leaves one pixel at each side. The scale only ever shrinks: a 26-pixel word in a 24-pixel
    // mask is scaled by 22/26 and starts at x = 12 − 11 = 1, with its baseline 2 pixels above the
    // bottom.
    auto font = typeface.fontForCapHeight ((float) PanelGeometry::legendCapHeight);
    const auto width = font.getStringWidthFloat (word);
    const auto room = area.getWidth() - 2.0f;
    if (width > room)
        font.setHorizontalScale (room / width);
    g.setFont (font);
    g.drawSingleLineText (word, juce::roundToInt (area.getCentreX() - juce::jmin (width, room) * 0.5f), (int) area.getBottom() - 2);
}

//==============================================================================
// Keyboard tracking: a dot that is empty, half or fully filled.

void paintTrack (juce::Graphics& g, juce::Rectangle<float> area, float filled)
{
    // The centre is snapped to a pixel centre so that the 1.6-pixel ring falls evenly on the
    // pixels.
    const juce::Point<float> centre (std::floor (area.getCentreX()) + 0.5f, std::floor (area.getCentreY()) + 0.5f);
    constexpr float radius = 3.5f;
    g.drawEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, 1.6f);
    if (filled <= 0.0f)
        return;

    // The dot's diameter, 7 + 1.6, covers the ring's outer edge. Trimming the top by (1 − filled)
    // of its height keeps the lower part: at 0.5 about 4.3 pixels are cut, leaving the bottom half
    // filled. The clip is rounded to whole pixels, and the saved state restores it afterwards.
    const auto dot = juce::Rectangle<float> (radius * 2.0f + 1.6f, radius * 2.0f + 1.6f).withCentre (centre);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (dot.withTrimmedTop (dot.getHeight() * (1.0f - filled)).toNearestInt());
    g.fillEllipse (dot);
}

//==============================================================================
// Header buttons.

void paintReload (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // An arc open at the top, with an arrow head at its end pointing on clockwise.
    const auto centre = area.getCentre().translated (0.0f, 0.5f);
    // JUCE measures angles clockwise from twelve o'clock. The arc therefore runs from 0.35 rad
    // round to −0.45 rad (written as 2π − 0.45), leaving a gap at the top.
    const auto radius = 5.5f;
    const auto end = -0.45f;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.35f, juce::MathConstants<float>::twoPi + end, true);
    strokePath (g, arc, 2.0f);

    const auto tip = centre.getPointOnCircumference (radius, end);
    // (sin, −cos) points radially outward and (cos, sin) along the direction of increasing angle.
    // The head's base straddles the arc by 3.4 pixels on each side, and its tip lies 4.2 pixels
    // further on clockwise.
    const juce::Point<float> along (std::cos (end), std::sin (end)), outwards (std::sin (end), -std::cos (end));
    fillArrow (g, tip + outwards * 3.4f, tip - outwards * 3.4f, tip + along * 4.2f);
}

void paintPrevious (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto box = area.withSizeKeepingCentre (8.0f, 10.0f);
    // An 8×10 triangle with its base on the right and its point on the left.
    fillArrow (g, { box.getRight(), box.getY() }, { box.getRight(), box.getBottom() }, { box.getX(), box.getCentreY() });
}

void paintNext (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto box = area.withSizeKeepingCentre (8.0f, 10.0f);
    // The mirror image of the previous arrow: base on the left, point on the right.
    fillArrow (g, { box.getX(), box.getY() }, { box.getX(), box.getBottom() }, { box.getRight(), box.getCentreY() });
}

// A disk with its shutter and label: also the save-target marker of the preset browser.
void paintSave (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // A 13-pixel square with its top-right corner cut off by 3 pixels. The black rectangles then
    // punch out the shutter and the label, and the small white bar inside the shutter is drawn in
    // again.
    const auto body = area.withSizeKeepingCentre (13.0f, 13.0f);
    juce::Path outline;
    outline.startNewSubPath (body.getX(), body.getY());
    outline.lineTo (body.getRight() - 3.0f, body.getY());
    outline.lineTo (body.getRight(), body.getY() + 3.0f);
    outline.lineTo (body.getRight(), body.getBottom());
    outline.lineTo (body.getX(), body.getBottom());
    outline.closeSubPath();
    g.fillPath (outline);

    g.setColour (juce::Colours::black);
    g.fillRect (body.getX() + 3.0f, body.getY(), 6.0f, 4.0f);
    g.fillRect (body.getX() + 2.5f, body.getY() + 7.0f, 8.0f, 4.5f);
    g.setColour (juce::Colours::white);
    g.fillRect (body.getX() + 6.5f, body.getY() + 0.5f, 1.5f, 2.5f);
}

void paintDirectionDown (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // The down arrow uses the left half of the mask and the up arrow the right half, so the two
    // masks line up as a pair. The 2-pixel shaft is 6 pixels long, and the head starts at 5,
    // overlapping it by one pixel.
    const auto half = area.removeFromLeft (area.getWidth() * 0.5f).withSizeKeepingCentre (8.0f, 11.0f);
    g.fillRect (half.getCentreX() - 1.0f, half.getY(), 2.0f, 6.0f);
    fillArrow (g, { half.getX(), half.getY() + 5.0f }, { half.getRight(), half.getY() + 5.0f }, { half.getCentreX(), half.getBottom() });
}

void paintDirectionUp (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto half = area.removeFromRight (area.getWidth() * 0.5f).withSizeKeepingCentre (8.0f, 11.0f);
    g.fillRect (half.getCentreX() - 1.0f, half.getBottom() - 6.0f, 2.0f, 6.0f);
    fillArrow (g, { half.getX(), half.getBottom() - 5.0f }, { half.getRight(), half.getBottom() - 5.0f }, { half.getCentreX(), half.getY() });
}

// Fill: a frame whose bars fill it from the left.
void paintFill (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // Reducing the frame by 0.6 keeps the 1.2-pixel stroke inside the 17×10 area. The bars sit at
    // offsets 3, 7 and 11, each 3 pixels wide, leaving 3-pixel margins on both sides.
    const auto frame = area.withSizeKeepingCentre (17.0f, 10.0f);
    g.drawRoundedRectangle (frame.reduced (0.6f), 1.5f, 1.2f);
    for (int bar = 0; bar < 3; ++bar)
        g.fillRect (frame.getX() + 3.0f + 4.0f * (float) bar, frame.getY() + 3.0f, 3.0f, 4.0f);
}

// Monophonic: a single voice, a note head with its stem.
void paintMonophon (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto centre = area.getCentre();
    juce::Path head;
    // The ellipse is built around the origin, tilted by −0.45 rad, and then moved below and left
    // of the centre. The stem runs from 6 pixels above the centre down to 3 below it, and the flag
    // curves out from the stem's top.
    head.addEllipse (-3.2f, -2.3f, 6.4f, 4.6f);
    head.applyTransform (juce::AffineTransform::rotation (-0.45f).translated (centre.x - 1.5f, centre.y + 3.2f));
    g.fillPath (head);
    g.fillRect (centre.x + 1.1f, centre.y - 6.0f, 1.5f, 9.0f);
    juce::Path flag;
    flag.startNewSubPath (centre.x + 2.5f, centre.y - 6.0f);
    flag.quadraticTo (centre.x + 3.2f, centre.y - 2.8f, centre.x + 6.2f, centre.y - 1.6f);
    strokePath (g, flag, 1.4f);
}

// Tooltips: a speech bubble with a question mark cut out.
void paintTooltip (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface& typeface)
{
    // The bubble is raised 1.5 pixels to make room for the tail, which reaches 4 pixels below it.
    // The tail starts one pixel inside the bubble, so no seam shows. The black question mark then
    // cuts out of the white.
    const auto bubble = area.withSizeKeepingCentre (15.0f, 11.0f).translated (0.0f, -1.5f);
    juce::Path path;
    path.addRoundedRectangle (bubble, 3.0f);
    path.addTriangle (bubble.getX() + 3.0f, bubble.getBottom() - 1.0f, bubble.getX() + 8.0f, bubble.getBottom() - 1.0f,
                      bubble.getX() + 3.5f, bubble.getBottom() + 4.0f);
    g.fillPath (path);
    g.setColour (juce::Colours::black);
    drawWord (g, "?", bubble.translated (0.0f, 0.5f), 10.0f, typeface);
}

// Link mode: two chain links.
void paintLink (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto centre = area.getCentre();
    // Each link is an 8.4×4.8 rectangle whose corner radius is half its height, giving a stadium
    // shape. Both links are turned by about −π/4 and shifted in opposite directions along that
    // diagonal (x + offset, y − offset), so they overlap in the middle.
    for (const auto offset : { -2.6f, 2.6f })
    {
        juce::Path link;
        link.addRoundedRectangle (-4.2f, -2.4f, 8.4f, 4.8f, 2.4f);
        link.applyTransform (juce::AffineTransform::rotation (-0.785f).translated (centre.x + offset, centre.y - offset));
        g.strokePath (link, juce::PathStrokeType (1.6f));
    }
}

// Value labels: a knob with the value window under it.
void paintValueLabels (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto centre = area.getCentre();
    // An 8-pixel ring with a pointer line at the top of the mask, and the filled value window
    // along its bottom edge.
    g.drawEllipse (centre.x - 4.0f, area.getY() + 1.5f, 8.0f, 8.0f, 1.5f);
    g.fillRect (centre.x - 0.7f, area.getY() + 2.0f, 1.4f, 4.0f);
    g.fillRoundedRectangle (centre.x - 7.0f, area.getBottom() - 5.5f, 14.0f, 4.0f, 1.0f);
}

// Keyboard: three white keys with two black ones.
void paintKeyboard (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // The 1-pixel black lines centred at x = 5 and 10 split the 15-pixel block into three white
    // keys. The black keys are centred on those lines. The white fills inset 0.5 pixel leave each
    // black key as an outline open at the top.
    const auto keys = area.withSizeKeepingCentre (15.0f, 12.0f);
    g.fillRoundedRectangle (keys, 1.5f);
    g.setColour (juce::Colours::black);
    for (int gap = 1; gap < 3; ++gap)
        g.fillRect (keys.getX() + 5.0f * (float) gap - 0.5f, keys.getY() + 1.0f, 1.0f, keys.getHeight() - 2.0f);
    for (int key = 0; key < 2; ++key)
        g.fillRect (keys.getX() + 3.3f + 5.0f * (float) key, keys.getY(), 3.4f, 7.0f);
    g.setColour (juce::Colours::white);
    for (int key = 0; key < 2; ++key)
        g.fillRect (keys.getX() + 3.8f + 5.0f * (float) key, keys.getY(), 2.4f, 6.5f);
}

// Settings: a gear.
void paintSettings (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    const auto centre = area.getCentre();
    juce::Path gear;
    constexpr int teeth = 8;
    // There are 16 points alternating between 7.6 (tooth tip) and 5.4 (root). Each point is drawn
    // as two points ±0.2 rad apart, so both tips and roots are flat. The even-odd winding set
    // below makes the centre circle a hole.
    for (int tooth = 0; tooth < teeth * 2; ++tooth)
    {
        const auto radius = tooth % 2 == 0 ? 7.6f : 5.4f;
        const auto halfWidth = 0.2f;
        const auto angle = juce::MathConstants<float>::twoPi * (float) tooth / (float) (teeth * 2);
        for (const auto side : { -halfWidth, halfWidth })
        {
            const auto point = centre.getPointOnCircumference (radius, angle + side);
            if (tooth == 0 && side < 0.0f)
                gear.startNewSubPath (point);
            else
                gear.lineTo (point);
        }
    }
    gear.closeSubPath();
    gear.addEllipse (centre.x - 2.4f, centre.y - 2.4f, 4.8f, 4.8f);
    gear.setUsingNonZeroWinding (false);
    g.fillPath (gear);
}

// MIDI on: a lit pill.
void paintMidiOn (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // Fills the whole 17×9 mask, inset by half a pixel, with corners rounded to radius 4.
    g.fillRoundedRectangle (area.reduced (0.5f), 4.0f);
}

void paintComboArrow (juce::Graphics& g, juce::Rectangle<float> area, const ArtTypeface&)
{
    // The 11×7 mask shrunk by one pixel each side gives a 9×5 triangle pointing down.
    const auto box = area.reduced (1.0f);
    fillArrow (g, { box.getX(), box.getY() }, { box.getRight(), box.getY() }, { box.getCentreX(), box.getBottom() });
}

const std::map<juce::String, MaskDesign>& getDesigns()
{
    // Built once on first use. The lambdas adapt the painters that need an extra word or fill
    // level to the common signature. Because std::map orders its keys, the designs are held sorted
    // by name.
    static const std::map<juce::String, MaskDesign> designs = {
        { "ComboBoxArrow_Alpha", { 11, 7, paintComboArrow } },
        { "DirectionDown_Alpha", { 22, 20, paintDirectionDown } },
        { "DirectionUp_Alpha", { 22, 20, paintDirectionUp } },
        { "FillButton_Alpha", { 25, 19, paintFill } },
        { "KeyboardButton_Alpha", { 17, 19, paintKeyboard } },
        { "LFO_FM_Alpha", { 24, 13, [] (auto& g, auto area, auto& t) { paintWord (g, area, t, "FM"); } } },
        { "LFO_OFF_Alpha", { 24, 11, [] (auto& g, auto area, auto& t) { paintWord (g, area, t, "OFF"); } } },
        { "LFO_PWM_Alpha", { 24, 11, [] (auto& g, auto area, auto& t) { paintWord (g, area, t, "PWM"); } } },
        { "LinkButton_Alpha", { 15, 14, paintLink } },
        { "Midi_ON_Alpha", { 17, 9, paintMidiOn } },
        { "MonophonButton_Alpha", { 25, 19, paintMonophon } },
        { "NextButton_Alpha", { 15, 16, paintNext } },
        { "PreviousButton_Alpha", { 15, 16, paintPrevious } },
        { "ReloadButton_Alpha", { 21, 20, paintReload } },
        { "SaveButton_Alpha", { 17, 17, paintSave } },
        { "SettingsButton_Alpha", { 17, 17, paintSettings } },
        { "TooltipButton_Alpha", { 17, 18, paintTooltip } },
        { "Track_FULL_Alpha", { 11, 13, [] (auto& g, auto area, auto&) { paintTrack (g, area, 1.0f); } } },
        { "Track_HALF_Alpha", { 11, 15, [] (auto& g, auto area, auto&) { paintTrack (g, area, 0.5f); } } },
        { "Track_OFF_Alpha", { 11, 14, [] (auto& g, auto area, auto&) { paintTrack (g, area, 0.0f); } } },
        { "ValueLabelsButton_Alpha", { 18, 17, paintValueLabels } },
        { "VCO_Noise_Alpha", { 32, 11, paintNoise } },
        { "VCO_Off_Alpha", { 32, 11, [] (auto& g, auto area, auto& t) { paintWord (g, area, t, "OFF"); } } },
        { "VCO_Saw_Alpha", { 32, 13, paintSaw } },
        { "VCO_Square_Alpha", { 32, 11, paintPulse } },
    };
    return designs;
}

} // namespace

const juce::StringArray& getMaskNames()
{
    // Computed once and then returned by reference. The order follows the map, so the names are
    // sorted.
    static const auto names = []
    {
        juce::StringArray list;
        for (const auto& [name, design] : getDesigns())
            list.add (name);
        return list;
    }();
    return names;
}

juce::Image paintMask (const juce::String& name, const ArtTypeface& typeface)
{
    // An unknown name yields a null image rather than an error, so callers must check the result.
    const auto found = getDesigns().find (name);
    if (found == getDesigns().end())
        return {};

    const auto& design = found->second;
    // The mask holds coverage in its colour channels: white painted onto a cleared image, with
    // antialiased edges in shades of grey.
    juce::Image mask (juce::Image::RGB, design.width, design.height, true); // black
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    design.paint (g, mask.getBounds().toFloat(), typeface);
    return mask;
}

} // namespace Zarn::Resgen::MaskPainter
