// The artwork reads at a glance: measured in the images resgen drew, every legend of the
// panel has capitals of at least 7 pixels and stands out from its background by at least
// WCAG's 4.5:1, and so do the choice words in the grey that the panel tints unchosen
// choices with, while the chosen colours stand out further.
//
// Text that must stay smaller to fit its place is drawn at run time, not in these images,
// and is not measured here: the knobs', macros' and master volume's value labels (font height 10 in
// 8-pixel-high labels) and the device names of the Options' MIDI page (36 pixels wide at
// height 15).

#include "gui/resources/SharedResourceManager.h"
#include "resources/PanelLegends.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

namespace Geometry = Zarn::PanelGeometry;

constexpr double minimumContrast = 4.5;

// WCAG 2's relative luminance and contrast ratio.
double linear (juce::uint8 component)
{
    const auto c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

double luminance (juce::Colour colour)
{
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

double contrast (double a, double b)
{
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}

struct Measure
{
    int capHeight = 0;     // rows whose strongest pixel is at least half way from ground to ink
    double contrast = 1.0; // of the lightest pixel against the darkest
};

// Light text on a dark ground: the darkest pixel is the ground, the lightest the ink.
Measure measureText (const juce::Image& image, juce::Rectangle<int> area)
{
    auto ground = 1.0, ink = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto l = luminance (image.getPixelAt (x, y));
            ground = std::min (ground, l);
            ink = std::max (ink, l);
        }

    int first = -1, last = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (luminance (image.getPixelAt (x, y)) - ground >= (ink - ground) * 0.5)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return { first < 0 ? 0 : last - first + 1, contrast (ink, ground) };
}

juce::Rectangle<int> toRect (const Geometry::Box& box)
{
    return { box.x, box.y, box.width, box.height };
}

struct ArtLegibility : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Quellmark::Resources::SharedResourceManager manager;
};

TEST_F (ArtLegibility, EveryPanelLegendHasSevenPixelCapitalsAndContrast)
{
    const auto background = manager->getImage ("Background");
    ASSERT_TRUE (background.isValid());

    for (const auto& legend : Geometry::panelLegends())
    {
        // Two rows of room above and below for the round letters' overshoot.
        const auto measured = measureText (background, toRect (legend.box).expanded (0, 2));
        EXPECT_GE (measured.capHeight, Geometry::legendCapHeight) << legend.text << " at " << toRect (legend.box).toString();
        EXPECT_LE (measured.capHeight, legend.box.height + 2) << legend.text << " runs beyond its box";
        EXPECT_GE (measured.contrast, minimumContrast) << legend.text << " at " << toRect (legend.box).toString();
    }
}

// The panel's boxes keep the legends apart: no two overlap.
TEST_F (ArtLegibility, LegendBoxesDoNotOverlap)
{
    const auto& legends = Geometry::panelLegends();
    for (size_t a = 0; a < legends.size(); ++a)
        for (size_t b = a + 1; b < legends.size(); ++b)
            EXPECT_FALSE (toRect (legends[a].box).intersects (toRect (legends[b].box))) << legends[a].text << " and " << legends[b].text;
}

//==============================================================================
// The choice words are masks that the panel tints: grey 0xff7d7d7d when not chosen, the
// device's colour when chosen. Both are measured over the background under the button.

struct ChoiceWord
{
    const char* mask;
    const Geometry::RowWidget* button;
};

TEST_F (ArtLegibility, ChoiceWordsReadInGreyAndReadBetterWhenChosen)
{
    const auto background = manager->getImage ("Background");
    const juce::Colour unchosen (0xff7d7d7d);
    const ChoiceWord words[] = {
        { "LFO_FM_Alpha", &Geometry::lfoButtons[0] },
        { "LFO_PWM_Alpha", &Geometry::lfoButtons[1] },
        { "LFO_OFF_Alpha", &Geometry::lfoButtons[2] },
        { "VCO_Off_Alpha", &Geometry::oscillatorButtons[3] },
    };

    for (const auto& word : words)
    {
        const auto mask = manager->getImage (word.mask);
        ASSERT_TRUE (mask.isValid()) << word.mask;
        EXPECT_GE (measureText (mask, mask.getBounds()).capHeight, Geometry::legendCapHeight) << word.mask;

        for (int device = 0; device < Geometry::numDevices; ++device)
        {
            // The lightest ground under the word's ink, in every row.
            const auto place = toRect (word.button->box.movedDown (Geometry::rowDistance (device)));
            auto ground = 0.0;
            for (int y = 0; y < mask.getHeight(); ++y)
                for (int x = 0; x < mask.getWidth(); ++x)
                    if (mask.getPixelAt (x, y).getRed() >= 128)
                        ground = std::max (ground, luminance (background.getPixelAt (place.getX() + x, place.getY() + y)));

            const auto grey = contrast (luminance (unchosen), ground);
            const auto chosen = contrast (luminance (juce::Colour (Geometry::devices[device].colour)), ground);
            EXPECT_GE (grey, minimumContrast) << word.mask << " of " << Geometry::devices[device].name;
            EXPECT_GT (chosen, grey * 1.2) << word.mask << " of " << Geometry::devices[device].name;
        }
    }
}

//==============================================================================
// Decorations stay off the words and values.

// A lit LED and its glow stand between the value windows beside it, not on them.
TEST_F (ArtLegibility, LitLedsStayOffTheValueWindows)
{
    const auto background = manager->getImage ("Background");
    for (int device = 0; device < Geometry::numDevices; ++device)
    {
        const auto strip = manager->getImage ("LED_" + juce::String (Geometry::devices[device].name));
        const auto lit = strip.getClippedImage ({ 0, (Geometry::ledStripFrames - 1) * Geometry::ledSize, Geometry::ledSize, Geometry::ledSize });
        for (const auto& led : Geometry::leds)
        {
            const auto place = toRect (led.box.movedDown (Geometry::rowDistance (device)));
            for (int y = 0; y < Geometry::ledSize; ++y)
                for (int x = 0; x < Geometry::ledSize; ++x)
                {
                    if (lit.getPixelAt (x, y).getAlpha() == 0)
                        continue;
                    // The windows' face is light (luminance 0.3 and more); the row is dark.
                    const auto under = background.getPixelAt (place.getX() + x, place.getY() + y);
                    ASSERT_LT (luminance (under), 0.15)
                        << led.suffix << " of " << Geometry::devices[device].name << " lies on a value window at " << place.getX() + x << ", " << place.getY() + y;
                }
        }
    }
}

// With the keyboard hidden the panel ends 10 pixels below the keyboard's top: the overlay
// covers those 10 rows, so no strip of cut-off keys shows.
TEST_F (ArtLegibility, KeyboardOverlayCoversTheTenRowsLeftWhenTheKeyboardIsHidden)
{
    const auto overlay = manager->getImage ("KeyboardOverlay");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < overlay.getWidth(); ++x)
            ASSERT_EQ (overlay.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
    EXPECT_EQ (overlay.getPixelAt (600, 40).getAlpha(), 0) << "the keys below stay visible";
}

// The about box's footer line (baseline 308, from x 65) runs below the emblem column and
// the divider: the band it stands in is plain paper from edge to edge.
TEST_F (ArtLegibility, AboutBoxFooterRunsOnPlainPaper)
{
    const auto background = manager->getImage ("MessageBackground");
    for (int y = 294; y <= 312; ++y)
        for (int x = 60; x <= 590; ++x)
            ASSERT_EQ (background.getPixelAt (x, y), background.getPixelAt (400, y)) << x << ", " << y;
}

} // namespace
