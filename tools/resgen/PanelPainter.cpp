/*
 * Paints the main panel's background and the smaller images laid over it, all placed from
 * PanelGeometry's boxes. paintBackground builds the panel in layers, each drawn over the last:
 * gradient ground, header strip and raised plates, optional knob rings, header slots, macro key,
 * device rows, value windows and finally legends. The helpers in the anonymous namespace draw
 * shapes that several layers share: raised plates, recessed wells and value windows. Legends and
 * section rules measure text with the typeface given at construction. Only a reference to it is
 * kept, so it must outlive the painter.
 */
#include "PanelPainter.h"

#include "Palette.h"

#include "resources/PanelLegends.h"

namespace Zarn::Resgen
{

namespace
{

namespace Geometry = PanelGeometry;

juce::Rectangle<int> toRect (const Geometry::Box& box)
{
    return { box.x, box.y, box.width, box.height };
}

// The plates run from x 8 to 1187, leaving an 8-pixel margin on each side of the 1195-pixel-wide
// background.
constexpr int plateLeft = 8, plateWidth = 1179;
constexpr int headerHeight = 60;
// Height of the solid strip at the top of the keyboard overlay; the overlay's shadow starts right
// below it.
constexpr int keyboardLipHeight = 10;

// A device's plate starts 32 pixels above its knobs and is 108 tall, so each plate follows its
// row's knobTop.
juce::Rectangle<int> devicePlate (int device)
{
    return { plateLeft, Geometry::devices[device].knobTop - 32, plateWidth, 108 };
}

const juce::Rectangle<int> macroPlate { plateLeft, 66, plateWidth, 106 };

// Drawn in order: a 35% black shadow 1.5 pixels lower, then the gradient body, then a dark outline
// inset half a pixel so the 1-pixel stroke lands on whole pixels. Last comes a light line one
// pixel below the top, kept inside the rounded corners.
void fillRaisedPlate (juce::Graphics& g, juce::Rectangle<float> plate, float corner)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (plate.translated (0.0f, 1.5f), corner);
    g.setGradientFill (juce::ColourGradient (Palette::rowPlateTop, 0.0f, plate.getY(), Palette::rowPlate, 0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, corner);
    g.setColour (Palette::plateEdgeDark);
    g.drawRoundedRectangle (plate.reduced (0.5f), corner, 1.0f);
    g.setColour (Palette::plateEdgeLight);
    g.drawHorizontalLine ((int) plate.getY() + 1, plate.getX() + corner, plate.getRight() - corner);
}

// A recessed area: a flat fill, then black fading from 55% to clear over the top 4 pixels as an
// inner shadow, then a faint white line along the bottom edge as a lit lip.
void fillWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour = Palette::well)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, area.getY(),
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, area.getY() + 4.0f, false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawHorizontalLine ((int) area.getBottom(), area.getX() + corner, area.getRight() - corner);
}

// A value window stops two pixels short of an LED's bezel on whichever side the LED sits,
// so the LED and its glow stand clear between two windows.
juce::Rectangle<int> clearOfLeds (juce::Rectangle<int> window, int device)
{
    for (const auto& led : Geometry::leds)
    {
        // Moves the LED box into this device's row, then shrinks it by ledSize / 2 -
        // ledBezelRadius - 2 per side. For a box ledSize wide, that leaves a square of side 2 ×
        // (bezel radius + 2) around the LED's centre.
        const auto clearance = toRect (led.box.movedDown (Geometry::rowDistance (device))).reduced (Geometry::ledSize / 2 - Geometry::ledBezelRadius - 2);
        // Growing the window by one pixel also catches a clearance that only touches it, so every
        // trimmed window ends at least one pixel away.
        if (! clearance.intersects (window.expanded (1)))
            continue;
        // An LED left of the window's centre pushes its left edge right; otherwise the right edge
        // moves left. Several LEDs can trim both sides in turn.
        if (clearance.getCentreX() < window.getCentreX())
            window.setLeft (clearance.getRight() + 1);
        else
            window.setRight (clearance.getX() - 1);
    }
    return window;
}

void paintValueWindow (juce::Graphics& g, juce::Rectangle<int> label)
{
    // The window extends one pixel above and below the label, and its dark edge one more pixel on
    // every side, giving a 1-pixel rim around a slightly taller window.
    const auto window = label.withY (label.getY() - 1).withHeight (label.getHeight() + 2).toFloat();
    g.setColour (Palette::valueWindowEdge);
    g.fillRoundedRectangle (window.expanded (1.0f), 2.5f);
    // Darkens the top 3 pixels of the window as an inner shadow, fading into the plain window
    // colour.
    g.setGradientFill (juce::ColourGradient (Palette::valueWindow.darker (0.25f), 0.0f, window.getY(),
                                             Palette::valueWindow, 0.0f, window.getY() + 3.0f, false));
    g.fillRoundedRectangle (window, 2.0f);
}

// The link editor writes a macro's name in black over the macro's link item.
void paintNameSlot (juce::Graphics& g, juce::Rectangle<int> item)
{
    // The slot is the item inset 4 pixels on the left and right, filled with the legend grey.
    g.setColour (Palette::legend);
    g.fillRoundedRectangle (item.toFloat().reduced (4.0f, 0.0f), 3.0f);
}

} // namespace

//==============================================================================
juce::Image PanelPainter::paintBackground (bool withRings) const
{
    // RGB with clearing requested, so the result has no alpha and every pixel is painted over
    // below.
    juce::Image image (juce::Image::RGB, Geometry::backgroundWidth, Geometry::backgroundHeight, true);
    juce::Graphics g (image);

    paintPlates (g);

    // The rings lie under the legends and value windows, which stay readable over them.
    if (withRings)
    {
        // Rings are drawn straight after the plates, so every later layer is drawn over them, the
        // legends included.
        for (int device = 0; device < Geometry::numDevices; ++device)
            for (const auto& knob : Geometry::knobs)
                paintRing (g, toRect (Geometry::knobBox (device, knob)));
        for (int macro = 0; macro < Geometry::numMacros; ++macro)
            paintRing (g, toRect (Geometry::macroBox (macro)));
    }

    paintHeader (g);
    paintMacroRow (g);
    for (int device = 0; device < Geometry::numDevices; ++device)
        paintDeviceRow (g, device);
    // Value windows come before the legends, so no window can hide a legend's text.
    paintValueWindows (g);
    paintLegends (g);
    return image;
}

void PanelPainter::paintPlates (juce::Graphics& g) const
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) Geometry::backgroundWidth, (float) Geometry::backgroundHeight);
    // The whole ground fades from a lightened panel colour at the top to a darkened one at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (Palette::panel.brighter (0.08f), 0.0f, 0.0f, Palette::panel.darker (0.15f), 0.0f, bounds.getBottom(), false));
    g.fillAll();

    g.setColour (Palette::header);
    g.fillRect (0, 0, Geometry::backgroundWidth, headerHeight);
    // A separating line under the header, then a 4-pixel shadow below it fading from 40% black to
    // clear.
    g.setColour (juce::Colour (0xff34373c));
    g.drawHorizontalLine (headerHeight, 0.0f, bounds.getRight());
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), 0.0f, headerHeight + 1.0f,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, headerHeight + 5.0f, false));
    g.fillRect (0, headerHeight + 1, Geometry::backgroundWidth, 4);

    // The macro plate goes first, then one plate per device.
    fillRaisedPlate (g, macroPlate.toFloat(), 6.0f);
    for (int device = 0; device < Geometry::numDevices; ++device)
        fillRaisedPlate (g, devicePlate (device).toFloat(), 6.0f);

    // The lip above the keyboard, under the split-point slider.
    const auto lipTop = Geometry::globalBox ("SplitPointSlider").y - 2;
    // The lip starts two pixels above the split-point slider. Everything from there to the image's
    // bottom is well colour, with a black line at its top.
    g.setColour (Palette::well);
    g.fillRect (0, lipTop, Geometry::backgroundWidth, Geometry::backgroundHeight - lipTop);
    g.setColour (juce::Colours::black);
    g.drawHorizontalLine (lipTop, 0.0f, bounds.getRight());
}

void PanelPainter::paintHeader (juce::Graphics& g) const
{
    // Only each widget's horizontal extent is used here; y and height are replaced because the
    // plate below has a fixed top of 25 and height of 28.
    const auto over = [] (const char* name) { return toRect (Geometry::globalBox (name)).withY (11).withHeight (10); };

    // The view buttons are dark on a light plate; white when switched on.
    const auto tools = over ("TooltipButton").getUnion (over ("SettingsButton"));
    g.setGradientFill (juce::ColourGradient (Palette::toolPlate.brighter (0.12f), 0.0f, 25.0f, Palette::toolPlate.darker (0.12f), 0.0f, 53.0f, false));
    // The plate reaches 6 pixels past the union of the two buttons on each side.
    g.fillRoundedRectangle (juce::Rectangle<float> ((float) tools.getX() - 6.0f, 25.0f, (float) tools.getWidth() + 12.0f, 28.0f), 4.0f);
    g.setColour (juce::Colours::black);
    // The outline rectangle is half a pixel larger on every side than the plate, so its 1-pixel
    // stroke falls just on the plate's edge.
    g.drawRoundedRectangle (juce::Rectangle<float> ((float) tools.getX() - 6.5f, 24.5f, (float) tools.getWidth() + 13.0f, 29.0f), 4.0f, 1.0f);

    // Master volume: its slider runs over the two meters in a dark slot.
    const auto meters = toRect (Geometry::globalBox ("MeterL")).getUnion (toRect (Geometry::globalBox ("MasterVol")));
    // The slot covers the union of the left meter's box and the volume slider's box, grown by 5
    // pixels sideways and 4 vertically.
    fillWell (g, meters.expanded (5, 4).toFloat(), 3.0f);
}

void PanelPainter::paintMacroRow (juce::Graphics& g) const
{
    // The swatches of the key to the device colours, beside the names in the legend table.
    for (int row = 0; row < Geometry::numDevices; ++row)
    {
        // Rows run in reverse device order: row 0 holds device numDevices - 1 at y 100, and each
        // following row is the next lower device, 16 pixels further down.
        const auto device = Geometry::numDevices - 1 - row;
        g.setColour (Palette::device (device));
        g.fillRoundedRectangle (juce::Rectangle<float> (28.0f, 100.0f + 16.0f * (float) row, 18.0f, 8.0f), 2.0f);
    }

    // A slot for the CPU warnings.
    const auto cpu = toRect (Geometry::globalBox ("CPUWarnDisplay"));
    // The CPU warning slot is the display's box grown 4 pixels on every side.
    fillWell (g, cpu.expanded (4).toFloat(), 4.0f);
}

void PanelPainter::paintDeviceRow (juce::Graphics& g, int device) const
{
    const auto plate = devicePlate (device);
    const auto distance = Geometry::rowDistance (device);

    {
        // The saved state restores the clip when this block ends, so the wells drawn afterwards
        // are not confined to the plate's outline.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (plate.toFloat().reduced (1.0f), 5.0f);
        // Clipping to the plate's rounded outline, inset one pixel, lets a plain rectangle follow
        // the plate's left corners. The bar is 4 pixels wide, from x 9 to 13.
        g.reduceClipRegion (outline);
        g.setColour (Palette::device (device));
        g.fillRect (plate.withWidth (5).withTrimmedLeft (1));
    }

    // The choices are tinted mid grey when not chosen; a dark slot behind them keeps
    // that grey readable.
    const auto slot = [distance] (const std::vector<Geometry::RowWidget>& buttons)
    {
        // The slot is the union of every button box in the group, moved into this device's row.
        // front() requires the group to hold at least one button.
        auto area = toRect (buttons.front().box.movedDown (distance));
        for (const auto& button : buttons)
            area = area.getUnion (toRect (button.box.movedDown (distance)));
        return area;
    };
    // Each of the three radio groups gets its own slot, 2 pixels wider on each side and 1 taller
    // at top and bottom.
    for (const auto* buttons : { &Geometry::oscillatorButtons, &Geometry::lfoButtons, &Geometry::trackButtons })
        fillWell (g, slot (*buttons).expanded (2, 1).toFloat(), 3.0f, Palette::choiceWell);
}

void PanelPainter::paintLegends (juce::Graphics& g) const
{
    for (const auto& legend : Geometry::panelLegends())
    {
        const auto box = toRect (legend.box);
        // Caption rules are drawn before the word; they stop 6 pixels short of it, so the two
        // never overlap.
        if (legend.style == Geometry::LegendStyle::caption)
            paintSectionRules (g, legend);
        // Device names use the contrast-raised device colour, plain legends use the legend grey,
        // and any other style uses the caption colour.
        g.setColour (legend.style == Geometry::LegendStyle::deviceName ? Palette::deviceText (legend.device)
                     : legend.style == Geometry::LegendStyle::legend  ? Palette::legend
                                                                        : Palette::caption);
        paintWord (g, legend.text, box, legend.leftAligned);
    }
}

// The caps stand on the box's bottom edge; a word wider than the box is condensed into it.
void PanelPainter::paintWord (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, bool leftAligned) const
{
    // The font is sized so its capitals are exactly as tall as the box.
    auto font = typeface.fontForCapHeight ((float) box.getHeight());
    const auto width = font.getStringWidthFloat (text);
    // Example: a 60-pixel word in a 48-pixel box gets a horizontal scale of 0.8. shown becomes 48,
    // so a centred word starts 24 pixels left of the box's centre.
    if (width > (float) box.getWidth())
        font.setHorizontalScale ((float) box.getWidth() / width);
    const auto shown = juce::jmin (width, (float) box.getWidth());
    const auto left = leftAligned ? (float) box.getX() : (float) box.getCentreX() - shown * 0.5f;
    g.setFont (font);
    // The y given is the baseline, which puts the capitals on the box's bottom edge.
    g.drawSingleLineText (text, juce::roundToInt (left), box.getBottom());
}

void PanelPainter::paintValueWindows (juce::Graphics& g) const
{
    for (int device = 0; device < Geometry::numDevices; ++device)
        for (const auto& knob : Geometry::knobs)
        {
            // Each knob's value label is trimmed clear of this row's LEDs before its window is
            // painted.
            const auto label = toRect (Geometry::valueLabelBox (Geometry::knobBox (device, knob)));
            paintValueWindow (g, clearOfLeds (label, device));
        }

    // Macro widget names are numbered from 1, hence a loop running from 1 to numMacros.
    for (int macro = 1; macro <= Geometry::numMacros; ++macro)
    {
        paintValueWindow (g, toRect (Geometry::globalBox ("Value_Macro" + std::to_string (macro))));
        paintNameSlot (g, toRect (Geometry::globalBox ("LinkerPar_Macro" + std::to_string (macro))));
    }
    paintValueWindow (g, toRect (Geometry::globalBox ("Value_MasterVol")));
}

// The groove on which a knob draws its link ratio: an arc midway between the knob image
// and the edge of the knob, with marks at the ratios 0, 1, -1 and 2.
void PanelPainter::paintRing (juce::Graphics& g, juce::Rectangle<int> knob) const
{
    const auto centre = knob.toFloat().getCentre();
    // The mean of half the knob box width and half the image size: a 60-pixel box with a 40-pixel
    // image gives a radius of 25.
    const auto radius = (float) (knob.getWidth() + Geometry::knobImageSize) / 4.0f;

    g.setColour (juce::Colour (0xff0e0f10));
    g.drawEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, 5.0f);
    g.setColour (juce::Colour (0xff464a51));
    for (const auto edge : { radius - 2.8f, radius + 2.8f })
        g.drawEllipse (centre.x - edge, centre.y - edge, edge * 2.0f, edge * 2.0f, 0.7f);

    g.setColour (juce::Colour (0xffa9aeb6));
    // Marks at quarter turns. getPointOnCircumference measures angles clockwise from straight up,
    // so they fall at top, right, bottom and left.
    for (int mark = 0; mark < 4; ++mark)
    {
        const auto angle = juce::MathConstants<float>::halfPi * (float) mark;
        g.drawLine ({ centre.getPointOnCircumference (radius - 2.2f, angle), centre.getPointOnCircumference (radius + 2.2f, angle) }, 1.2f);
    }
}

void PanelPainter::paintSectionRules (juce::Graphics& g, const Geometry::Legend& caption) const
{
    const auto box = toRect (caption.box);
    // Measures the word with the same font as paintWord and caps it at the box width, matching the
    // condensing there, so the gaps fit the word as painted.
    const auto textWidth = juce::jmin ((float) box.getWidth(), typeface.fontForCapHeight ((float) box.getHeight()).getStringWidthFloat (caption.text));
    const auto left = (float) box.getX(), right = (float) box.getRight();
    const auto middle = (float) box.getCentreX();
    const auto lineY = (float) box.getCentreY();

    g.setColour (Palette::rule);
    // Each rule runs from a box edge to 6 pixels short of the word. Example: a box from x 100 to
    // 300 holding an 80-pixel word gives rules over 100–154 and 246–300.
    g.fillRect (juce::Rectangle<float> (left, lineY, middle - textWidth * 0.5f - 6.0f - left, 1.0f));
    g.fillRect (juce::Rectangle<float> (middle + textWidth * 0.5f + 6.0f, lineY, right - middle - textWidth * 0.5f - 6.0f, 1.0f));
    // 5-pixel ticks hang down from the rule's outer ends.
    g.fillRect (juce::Rectangle<float> (left, lineY, 1.0f, 5.0f));
    g.fillRect (juce::Rectangle<float> (right - 1.0f, lineY, 1.0f, 5.0f));
}

//==============================================================================
juce::Image PanelPainter::paintSectionBackground() const
{
    // Transparent ARGB, so the corners outside the rounded shape stay clear. A black 1-pixel
    // border surrounds the well.
    juce::Image image (juce::Image::ARGB, 245, 28, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (area, 4.0f);
    // The well is trimmed half a pixel at the bottom, which leaves the black border showing below
    // its lit bottom line.
    fillWell (g, area.reduced (1.0f, 1.0f).withTrimmedBottom (0.5f), 3.5f);
    return image;
}

juce::Image PanelPainter::paintDivider() const
{
    juce::Image image (juce::Image::ARGB, 1, 20, true);
    juce::Graphics g (image);
    juce::ColourGradient shade (juce::Colour (0x00515660), 0.0f, 0.0f, juce::Colour (0x00515660), 0.0f, 20.0f, false);
    // Transparent at both ends and opaque at the middle, so the 1-pixel line fades in and out
    // along its 20 pixels.
    shade.addColour (0.5, juce::Colour (0xff515660));
    g.setGradientFill (shade);
    g.fillAll();
    return image;
}

// The panel without the keyboard ends 10 pixels below the keyboard's top: a solid lip
// there covers the keys' tops, so the cut-off keys never show as a strip of their own.
juce::Image PanelPainter::paintKeyboardOverlay() const
{
    const auto box = Geometry::globalBox ("KeyboardOverlay");
    // Cleared ARGB, so everything below the lip and its shadow stays transparent and the keyboard
    // shows through.
    juce::Image image (juce::Image::ARGB, box.width, box.height, true);
    juce::Graphics g (image);
    g.setColour (Palette::well);
    g.fillRect (0, 0, box.width, keyboardLipHeight);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    // The lip's last row gets the same faint white edge that fillWell draws on a well's bottom.
    g.drawHorizontalLine (keyboardLipHeight - 1, 0.0f, (float) box.width);
    // A 7-pixel shadow, fading from 60% black, falls from the lip onto the keys.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, (float) keyboardLipHeight,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, (float) keyboardLipHeight + 7.0f, false));
    g.fillRect (0, keyboardLipHeight, box.width, 7);
    return image;
}

juce::Image PanelPainter::paintPresetBrowserBackground() const
{
    const auto box = Geometry::globalBox ("PresetBrowserBackground");
    // Opaque RGB; the gradient below covers every pixel.
    juce::Image image (juce::Image::RGB, box.width, box.height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (Palette::browser.brighter (0.05f), 0.0f, 0.0f, Palette::browser.darker (0.08f), 0.0f, (float) box.height, false));
    g.fillAll();

    // A band behind the favourites' header, and the shadow the panel casts on the browser.
    g.setColour (juce::Colours::black.withAlpha (0.08f));
    // The top 30 rows are darkened by 8% black, with a firmer line at row 30.
    g.fillRect (0, 0, box.width, 30);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawHorizontalLine (30, 0.0f, (float) box.width);
    // A horizontal gradient fading from 45% black at x 0 to clear at x 7, the shadow along the
    // browser's left edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.0f), 7.0f, 0.0f, false));
    g.fillRect (0, 0, 7, box.height);
    return image;
}

juce::Image PanelPainter::paintPresetTreeDivider() const
{
    juce::Image image (juce::Image::ARGB, 230, 7, true);
    juce::Graphics g (image);
    g.setColour (Palette::browser.darker (0.12f));
    // Rows 1 to 5 form a darker groove, with a dark line at its top and a light line at its
    // bottom.
    g.fillRect (0, 1, 230, 5);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.drawHorizontalLine (1, 0.0f, 230.0f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawHorizontalLine (5, 0.0f, 230.0f);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Five dots, 6 pixels apart, centred on x 115, the middle of the 230-pixel image. Their
    // centres run from x 103 to 127 at y 3.5.
    for (int dot = -2; dot <= 2; ++dot)
        g.fillEllipse (115.0f + 6.0f * (float) dot - 1.2f, 2.3f, 2.4f, 2.4f);
    return image;
}

} // namespace Zarn::Resgen
