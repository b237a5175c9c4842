// The product skin: the shared instance and the default it becomes, the typeface behind every
// font (with glyphs it lacks borrowed from the system's sans-serif face), and the drawing of
// tooltips, scroll bars, the split-point and master-volume sliders and the combo-box arrow.

#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/lookandfeel/DeviceColours.h"
#include "gui/lookandfeel/MasterVolSliderLookAndFeel.h"
#include "gui/lookandfeel/PreferencesLookAndFeel.h"
#include "gui/resources/ProductTypeface.h"
#include "gui/resources/ResourceManager.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/lookandfeel/ZARNLookAndFeel.h"

#include "NamedRows.h"
#include "TestResources.h"
#include "WidgetProbes.h"

#include <limits>
#include <memory>
#include <vector>

namespace
{

struct LookAndFeelFixture : ::testing::Test
{
    // The destructor runs after every test in the fixture. A test that leaves a holder or a
    // resource-manager user alive therefore fails itself.
    ~LookAndFeelFixture() override
    {
        EXPECT_EQ (DefaultLookAndFeelHolder::getNumHolders(), 0) << "a test left a holder";
        EXPECT_EQ (Quellmark::Resources::getResourceManagerUserCount(), 0) << "a test left the resource manager held";
    }

    // The check compares against JUCE's current default look-and-feel by address.
    bool isDefault (const juce::LookAndFeel* lookAndFeel) const { return &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel; }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

//==============================================================================
TEST_F (LookAndFeelFixture, TheSharedInstanceIsOneWhileHeldAndANewOneAfterTheLastRelease)
{
    auto first = ZARNLookAndFeel::getSharedInstance();
    auto second = ZARNLookAndFeel::getSharedInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    // Two calls return the same object, holding a reference count of 2.
    EXPECT_EQ (first->getReferenceCount(), 2);

    // A WeakReference turns null when the object is deleted, without adding to the count.
    const juce::WeakReference<ZARNLookAndFeel> old (first.get());
    first = nullptr;
    EXPECT_NE (old, nullptr) << "still held by the second";
    second = nullptr;
    EXPECT_EQ (old, nullptr) << "deleted with the last reference";

    const auto fresh = ZARNLookAndFeel::getSharedInstance();
    ASSERT_NE (fresh, nullptr);
    // A count of 1 shows this is a freshly created object.
    EXPECT_EQ (fresh->getReferenceCount(), 1) << "a new instance, not the old one revived";
}

// Two plug-in instances with their editors open: closing one editor keeps the other skinned.
TEST_F (LookAndFeelFixture, TheSkinStaysTheDefaultUntilTheLastEditorCloses)
{
    // The two holders stand in for two open editors, and both give back the same skin.
    auto first = std::make_unique<DefaultLookAndFeelHolder>();
    auto second = std::make_unique<DefaultLookAndFeelHolder>();
    auto* skin = &first->getLookAndFeel();
    const juce::WeakReference<ZARNLookAndFeel> watch (skin);
    EXPECT_EQ (&second->getLookAndFeel(), skin);
    EXPECT_TRUE (isDefault (skin));

    first.reset();
    EXPECT_TRUE (isDefault (skin)) << "the second editor keeps the skin";
    // While one holder remains, a font named "Arial" still resolves to the skin's typeface.
    EXPECT_EQ (juce::Font ("Arial", 12.0f, juce::Font::plain).getTypefacePtr(), skin->getTypefaceForFont ({}));

    second.reset();
    EXPECT_FALSE (isDefault (skin));
    EXPECT_EQ (watch, nullptr) << "the last holder dropped the last reference";
    // With both holders gone, fonts no longer resolve to the product typeface.
    EXPECT_NE (juce::Font ("Arial", 12.0f, juce::Font::plain).getTypefacePtr()->getName(), "Helvetica Neue")
        << "fonts no longer resolve to the product typeface";
}

TEST_F (LookAndFeelFixture, TheLastHolderLeavesADefaultThatSomeoneElseSet)
{
    juce::LookAndFeel_V4 hostSkin;
    {
        DefaultLookAndFeelHolder holder;
        // Someone else changes the default while the holder is alive, and destroying the holder
        // must leave that default in place.
        juce::LookAndFeel::setDefaultLookAndFeel (&hostSkin);
    }
    EXPECT_TRUE (isDefault (&hostSkin));
    // The default is reset before hostSkin goes out of scope, so JUCE is not left holding a
    // default that has been destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
struct FontRow
{
    const char* name;
    const char* typefaceName;
    int styleFlags;
    float height;
};

// The rows vary the name, style and height. Every one, including an empty name, must resolve to
// "Helvetica Neue".
const FontRow fontRows[] = {
    { "AnyNameAtAnyHeight", "Arial", juce::Font::plain, 11.0f },
    { "TheProductsOwnName", "Helvetica Neue", juce::Font::bold, 23.0f },
    { "JucesDefaultSans", "<Sans-Serif>", juce::Font::plain, 14.0f },
    { "AnItalicOfAnotherName", "Tahoma", juce::Font::italic, 17.5f },
    { "NoNameAtAll", "", juce::Font::plain, 9.0f },
};

struct FontResolution : LookAndFeelFixture, ::testing::WithParamInterface<FontRow>
{
};

TEST_P (FontResolution, EveryFontIsDrawnInTheProductTypefaceAtItsOwnHeight)
{
    const auto& row = GetParam();
    DefaultLookAndFeelHolder holder;

    const juce::Font font (row.typefaceName, row.height, row.styleFlags);

    // The font's typeface must be the very object the holder's look-and-feel returns for it.
    EXPECT_EQ (font.getTypefacePtr(), holder.getLookAndFeel().getTypefaceForFont (font));
    EXPECT_EQ (font.getTypefacePtr()->getName(), "Helvetica Neue");
    // Only the typeface is replaced, and the requested height is kept.
    EXPECT_EQ (font.getHeight(), row.height);
}

INSTANTIATE_TEST_SUITE_P (Rows, FontResolution, ::testing::ValuesIn (fontRows), rowName);

// The typeface as stored, without borrowing glyphs.
juce::Typeface::Ptr loadStoredTypeface()
{
    // If the resource is found, the typeface is read straight from its stream. Otherwise the
    // result is null, which the test asserts against.
    auto stream = Quellmark::Resources::ResourceManager::getBinaryResource (ProductTypeface::resourceName);
    return stream != nullptr ? new juce::CustomTypeface (*stream) : nullptr;
}

// The glyph is fetched by code point. A glyph with no outline gives empty bounds.
juce::Rectangle<float> outlineBounds (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Path outline;
    typeface.getOutlineForGlyph ((int) character, outline);
    return outline.getBounds();
}

// A preset named "Café": the é is no glyph of the product typeface, which also answers JUCE's
// fallback lookup while it is the default, so the letter used to vanish.
TEST_F (LookAndFeelFixture, TextOutsideTheGlyphSetIsDrawnWithTheSystemsSansSerifGlyphs)
{
    DefaultLookAndFeelHolder holder;
    const juce::Font font ("Label", 30.0f, juce::Font::plain);
    const auto drawn = [&] (const juce::String& text) {
        return countOpaquePixels (paintImage (120, 40, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText (text, 5, 30);
        }));
    };

    // The byte strings are the UTF-8 encoding of é. Drawn alone, it must cover more than 40 opaque
    // pixels.
    EXPECT_GT (drawn (juce::String::fromUTF8 ("\xc3\xa9")), 40) << "the e with acute accent";
    EXPECT_GT (drawn (juce::String::fromUTF8 ("Caf\xc3\xa9")), drawn ("Caf"));
    // The é must add more than 10 pixels of width to "Caf", so it takes real room.
    EXPECT_GT (font.getStringWidthFloat (juce::String::fromUTF8 ("Caf\xc3\xa9")), font.getStringWidthFloat ("Caf") + 10.0f);

    const auto stored = loadStoredTypeface();
    ASSERT_NE (stored, nullptr);
    auto& product = *font.getTypefacePtr();
    // Glyphs the product typeface has must match the stored typeface exactly, meaning only missing
    // glyphs are borrowed.
    for (const auto character : { 'C', 'a', 'f', 'e' })
        EXPECT_EQ (outlineBounds (product, (juce::juce_wchar) character), outlineBounds (*stored, (juce::juce_wchar) character))
            << "the product's own glyph for " << character;
    // 0xe9 is the code point of é, which is compared with the product's own plain e.
    const auto borrowed = outlineBounds (product, 0xe9), own = outlineBounds (product, 'e');
    // The tolerances are 20% of the e's width for the width, 10% of its height for the baseline,
    // and more than 15% of its height for how far the accent rises above the e's top.
    EXPECT_NEAR (borrowed.getWidth(), own.getWidth(), own.getWidth() * 0.2f) << "scaled to the product's letters";
    EXPECT_NEAR (borrowed.getBottom(), own.getBottom(), own.getHeight() * 0.1f) << "on the same baseline";
    EXPECT_GT (own.getY() - borrowed.getY(), own.getHeight() * 0.15f) << "with its accent above";
}

TEST_F (LookAndFeelFixture, ACharacterNoFaceHasIsDrawnAsAPlaceholderOrNothingAndNeverHangs)
{
    DefaultLookAndFeelHolder holder;
    const juce::Font font ("Label", 20.0f, juce::Font::plain);
    // This code point is in a private-use area, which no face covers, so no fallback can succeed.
    const auto text = juce::String::charToString ((juce::juce_wchar) 0x10fffd); // private use, in no face

    const auto width = font.getStringWidthFloat (text);
    EXPECT_GE (width, 0.0f);
    // The string is measured and then drawn twice. The test passes only if both calls return.
    paintImage (40, 30, [&] (juce::Graphics& g) { g.setFont (font); g.drawSingleLineText (text + text, 2, 20); });
}

// The typeface and the masks ship inside the module; should one be missing, the skin draws
// with the system's sans-serif face and without the images.
TEST_F (LookAndFeelFixture, MissingTypefaceAndMasksFallBackAndNothingCrashes)
{
    // Both skins are built while empty is in scope, so, as the test's own comment describes, they
    // are built without the typeface or the masks.
    TestResources empty;
    ZARNLookAndFeel skin;
    PreferencesLookAndFeel preferences;

    for (ProductLookAndFeelBase* lookAndFeel : { static_cast<ProductLookAndFeelBase*> (&skin), static_cast<ProductLookAndFeelBase*> (&preferences) })
    {
        const auto typeface = lookAndFeel->getTypefaceForFont (juce::Font (12.0f));
        ASSERT_NE (typeface, nullptr);
        EXPECT_NE (typeface->getName(), "Helvetica Neue");
        // The fallback is the same face as ProductTypeface::getSystemSans.
        EXPECT_EQ (typeface->getName(), ProductTypeface::getSystemSans()->getName());
        EXPECT_FALSE (lookAndFeel->getComboBoxArrowImage().isValid());

        juce::ComboBox box;
        box.setSize (80, 20);
        // Drawing the combo box without an arrow image, and text in the product font, must
        // complete without crashing.
        paintImage (80, 20, [&] (juce::Graphics& g) {
            lookAndFeel->drawComboBox (g, 80, 20, true, 60, 0, 20, 20, box);
            g.setFont (lookAndFeel->getProductFont (14.0f));
            g.drawText ("Unison", 0, 0, 60, 20, juce::Justification::centred);
        });
    }

    // The resource manager is held only while the resizer bar is drawn, and the bar must draw
    // nothing. The fixture's destructor then checks that the user count has dropped back to 0.
    const Quellmark::Resources::SharedResourceManager resources;
    EXPECT_TRUE (isTransparent (paintImage (50, 10, [&] (juce::Graphics& g) { skin.drawStretchableLayoutResizerBar (g, 50, 10, false, false, false); })));
}

//==============================================================================
struct TooltipRow
{
    const char* name;
    juce::Point<int> mouse;
    juce::Point<int> expectedOffset; // from the mouse, for a tooltip w x 22
    bool leftOfMouse, aboveMouse;
};

// The area is 1000 x 800. A mouse in its top-left quarter puts the tooltip below and to the right,
// and one in the bottom-right quarter puts it above and to the left.
const TooltipRow tooltipRows[] = {
    { "TopLeftQuarterBelowRight", { 100, 100 }, {}, false, false },
    { "BottomRightQuarterAboveLeft", { 900, 700 }, {}, true, true },
};

struct Tooltips : LookAndFeelFixture, ::testing::WithParamInterface<TooltipRow>
{
};

TEST_P (Tooltips, AreTheTextWidthInTheProductFontAt14Plus8By22AndPlacedBesideTheMouse)
{
    const auto& row = GetParam();
    ZARNLookAndFeel skin;
    const juce::String text ("Oscillator mode: saw");
    // The text width is worked out separately from the skin, using the product typeface with an
    // extra kerning of 0.05 at height 14.
    const auto textWidth = juce::Font (ProductTypeface::load()).withExtraKerningFactor (0.05f).withHeight (14.0f).getStringWidth (text);

    const auto bounds = skin.getTooltipBounds (text, row.mouse, { 0, 0, 1000, 800 });

    EXPECT_EQ (bounds.getWidth(), textWidth + 8);
    EXPECT_EQ (bounds.getHeight(), 22);
    // To the right, the tooltip starts 24 pixels past the mouse. To the left, its right edge sits
    // 12 pixels before the mouse. For example, a mouse at (100, 100) gives a tooltip at (124,
    // 106).
    EXPECT_EQ (bounds.getX(), row.leftOfMouse ? row.mouse.x - (textWidth + 8 + 12) : row.mouse.x + 24);
    // Below the mouse it starts 6 pixels lower. Above, it ends 6 pixels higher, starting at y −
    // 28.
    EXPECT_EQ (bounds.getY(), row.aboveMouse ? row.mouse.y - (22 + 6) : row.mouse.y + 6);
    // Doubling the text widens the tooltip, so the width really follows the text.
    EXPECT_GT (skin.getTooltipBounds (text + text, row.mouse, { 0, 0, 1000, 800 }).getWidth(), bounds.getWidth());
}

INSTANTIATE_TEST_SUITE_P (Rows, Tooltips, ::testing::ValuesIn (tooltipRows), rowName);

//==============================================================================
TEST_F (LookAndFeelFixture, AScrollBarIsAStripHalfItsThicknessWithCornersAQuarterOfIt)
{
    ZARNLookAndFeel skin;
    juce::ScrollBar bar (true);
    EXPECT_FALSE (skin.areScrollbarButtonsVisible());

    // The scroll bar is 12 wide, so its strip is 6 wide at x from 0 to 5 with corners of radius 3.
    // The thumb starts at 40 and is 30 long, so y = 55 is on the thumb and y = 20 is on the track.
    const auto vertical = paintImage (12, 100, [&] (juce::Graphics& g) { skin.drawScrollbar (g, bar, 0, 0, 12, 100, true, 40, 30, true, true); });
    EXPECT_TRUE (pixelIs (vertical, 3, 20, 0xffa8a8a8)) << "track";
    EXPECT_TRUE (pixelIs (vertical, 3, 55, 0xff000000)) << "thumb, whatever the mouse does";
    EXPECT_TRUE (pixelIs (vertical, 5, 55, 0xff000000)) << "6 wide";
    EXPECT_TRUE (pixelIs (vertical, 6, 55, 0)) << "nothing behind the strip";
    // The rounding reaches only the first 3 pixels, so row 3 at the edge is already full track
    // colour.
    EXPECT_TRUE (pixelIs (vertical, 0, 3, 0xffa8a8a8)) << "a corner of 3 rounds only the first 3 pixels";
    EXPECT_LT (vertical.getPixelAt (0, 0).getAlpha(), 0x80) << "the corner is rounded";

    // The horizontal bar is the same shape turned, with its strip in rows 0 to 5.
    const auto horizontal = paintImage (100, 12, [&] (juce::Graphics& g) { skin.drawScrollbar (g, bar, 0, 0, 100, 12, false, 40, 30, false, false); });
    EXPECT_TRUE (pixelIs (horizontal, 55, 5, 0xff000000));
    EXPECT_TRUE (pixelIs (horizontal, 55, 6, 0));
}

TEST_F (LookAndFeelFixture, TheMasterVolumeThumbIsAWhiteBar5WideCentredAndAsTallAsTheSlider)
{
    MasterVolSliderLookAndFeel skin;
    juce::Slider slider;
    slider.setSize (100, 20);
    EXPECT_EQ (skin.getSliderThumbRadius (slider), 5);

    const auto painted = paintImage (100, 20, [&] (juce::Graphics& g) {
        skin.drawLinearSliderBackground (g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        skin.drawLinearSliderThumb (g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
    });

    // A bar 5 wide centred on 50 spans 47.5 to 52.5. Columns 48 to 51 are fully white, 47 and 52
    // are equally partial, and 46 and 53 are empty.
    for (int x = 48; x <= 51; ++x)
        EXPECT_TRUE (pixelIs (painted, x, 10, 0xffffffff)) << x;
    EXPECT_TRUE (pixelIs (painted, 46, 10, 0));
    EXPECT_TRUE (pixelIs (painted, 53, 10, 0));
    EXPECT_EQ (painted.getPixelAt (47, 10).getAlpha(), painted.getPixelAt (52, 10).getAlpha()) << "centred on 50";
    // The points at y = 3 and y = 16 show that the bar runs nearly the full 20-pixel height.
    EXPECT_TRUE (pixelIs (painted, 50, 3, 0xffffffff));
    EXPECT_TRUE (pixelIs (painted, 50, 16, 0xffffffff));
    EXPECT_TRUE (pixelIs (painted, 20, 10, 0)) << "no track";
}

//==============================================================================
// The device whose colour lies nearest (the track is shaded, so never exactly one).
int nearestDevice (juce::Colour colour)
{
    // The device is chosen by squared distance in red, green and blue, ignoring alpha. On a tie
    // the lower device index wins.
    auto best = -1;
    auto bestDistance = std::numeric_limits<int>::max();
    for (int device = 0; device < 4; ++device)
    {
        const auto c = deviceColours[(size_t) device];
        const auto dr = c.getRed() - colour.getRed(), dg = c.getGreen() - colour.getGreen(), db = c.getBlue() - colour.getBlue();
        if (const auto distance = dr * dr + dg * dg + db * db; distance < bestDistance)
        {
            best = device;
            bestDistance = distance;
        }
    }
    return best;
}

struct SplitRow
{
    const char* name;
    float minPos, pos, maxPos;
};

// In "AllAtOnePlace" the two middle ranges have no width. In "FirstTwoTogether" only range 1 has
// none.
const SplitRow splitRows[] = {
    { "Spread", 80.0f, 150.0f, 230.0f },
    { "AllAtOnePlace", 150.0f, 150.0f, 150.0f },
    { "FirstTwoTogether", 100.0f, 100.0f, 200.0f },
};

struct SplitRanges : LookAndFeelFixture, ::testing::WithParamInterface<SplitRow>
{
    SplitRanges()
    {
        slider.setSliderStyle (juce::Slider::ThreeValueHorizontal);
        slider.setSize (300, 12);
    }

    juce::Image paint (juce::Slider::SliderStyle style, float minPos, float pos, float maxPos)
    {
        return paintImage (300, 12, [&] (juce::Graphics& g) {
            // The track is drawn from x = 10 with a width of 280, so it ends at 290. The checks at
            // 10 and 289 sample its two ends.
            skin.drawLinearSliderBackground (g, 10, 0, 280, 12, pos, minPos, maxPos, style, slider);
            skin.drawLinearSliderThumb (g, 10, 0, 280, 12, pos, minPos, maxPos, style, slider);
        });
    }

    ZARNLookAndFeel skin;
    juce::Slider slider;
};

TEST_P (SplitRanges, MeetAtTheThreeSplitPointsInTheDeviceColours)
{
    const auto& row = GetParam();
    const auto painted = paint (juce::Slider::ThreeValueHorizontal, row.minPos, row.pos, row.maxPos);
    // The colour is sampled on row 6, the middle of the 12-pixel height.
    const auto deviceAt = [&] (float x) { return nearestDevice (painted.getPixelAt ((int) x, 6)); };

    EXPECT_EQ (deviceAt (10.0f), 0) << "TAVO from the left end";
    EXPECT_EQ (deviceAt (row.minPos - 3), 0);
    // A range of zero width has no pixels, so its checks are skipped.
    if (row.pos > row.minPos)
    {
        EXPECT_EQ (deviceAt (row.minPos + 3), 1);
        EXPECT_EQ (deviceAt (row.pos - 3), 1);
    }
    if (row.maxPos > row.pos)
    {
        EXPECT_EQ (deviceAt (row.pos + 3), 2);
        EXPECT_EQ (deviceAt (row.maxPos - 3), 2);
    }
    EXPECT_EQ (deviceAt (row.maxPos + 3), 3);
    EXPECT_EQ (deviceAt (289.0f), 3) << "ZARN to the right end";
    // Row 0 is empty, which shows the track is thin and no thumbs are drawn.
    EXPECT_TRUE (pixelIs (painted, 150, 0, 0)) << "a thin track, no thumbs";
}

INSTANTIATE_TEST_SUITE_P (Rows, SplitRanges, ::testing::ValuesIn (splitRows), rowName);

TEST_F (SplitRanges, AnOrdinarySliderKeepsItsTrackAndThumb)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    const auto painted = paint (juce::Slider::LinearHorizontal, 0.0f, 150.0f, 0.0f);
    // Pixel (150, 1) lies above the middle row, so anything drawn there comes from the thumb, not
    // the track.
    EXPECT_GT (painted.getPixelAt (150, 1).getAlpha(), 0) << "the round thumb reaches beyond the track";
    for (int device = 0; device < 4; ++device)
        EXPECT_NE (painted.getPixelAt (150, 6), deviceColours[(size_t) device]);
}

//==============================================================================
// The arrow's colour where its mask covers fully.
juce::Colour arrowColour (const juce::Image& arrow)
{
    // The scan goes row by row for the first fully opaque pixel. If there is none, it returns a
    // transparent colour.
    for (int y = 0; y < arrow.getHeight(); ++y)
        for (int x = 0; x < arrow.getWidth(); ++x)
            if (arrow.getPixelAt (x, y).getAlpha() == 0xff)
                return arrow.getPixelAt (x, y);
    return {};
}

TEST_F (LookAndFeelFixture, TheComboArrowIsRetintedOnlyWhenThePressedStateChanges)
{
    ZARNLookAndFeel skin;
    juce::ComboBox box;
    box.setLookAndFeel (&skin);
    // Copies of a juce::Image share their pixels. Retinting this copy therefore shows whether a
    // later drawComboBox retints the arrow again.
    auto arrow = skin.getComboBoxArrowImage(); // shares the pixels the look-and-feel draws
    ASSERT_TRUE (arrow.isValid());
    EXPECT_EQ (arrowColour (arrow), juce::Colour (0xff666666));
    const auto draw = [&] (bool down) { paintImage (60, 20, [&] (juce::Graphics& g) { skin.drawComboBox (g, 60, 20, down, 40, 0, 20, 20, box); }); };
    const auto marker = juce::Colour (0xff123456);

    // The marker colour only survives if no draw retints the arrow, so it detects whether a retint
    // happened.
    retintImage (arrow, marker);
    // The box starts released, so drawing it released again must leave the marker in place.
    draw (false);
    EXPECT_EQ (arrowColour (arrow), marker) << "released as before: no tint";

    draw (true);
    // Pressing retints the arrow white.
    EXPECT_EQ (arrowColour (arrow), juce::Colour (0xffffffff));

    retintImage (arrow, marker);
    draw (true);
    EXPECT_EQ (arrowColour (arrow), marker) << "pressed as before: no tint";

    draw (false);
    // Going back to released retints the arrow to its starting grey.
    EXPECT_EQ (arrowColour (arrow), juce::Colour (0xff666666));
}

TEST_F (LookAndFeelFixture, TheComboBoxShowsOnlyItsBackgroundAndTheArrowCentredInTheButton)
{
    ZARNLookAndFeel skin;
    juce::ComboBox box;
    box.setLookAndFeel (&skin);
    const auto painted = paintImage (60, 20, [&] (juce::Graphics& g) { skin.drawComboBox (g, 60, 20, false, 40, 0, 20, 20, box); });

    EXPECT_TRUE (pixelIs (painted, 10, 10, 0)) << "transparent unless the box or a parent sets a colour";
    EXPECT_EQ (arrowColour (painted.getClippedImage ({ 40, 0, 20, 20 })), juce::Colour (0xff666666));
    // An arrow 11 wide, centred in the 20-wide button, starts at (20 − 11) / 2 = 4.5. The button's
    // first 4 columns, x = 40 to 43, therefore stay clear.
    EXPECT_TRUE (isTransparent (painted.getClippedImage ({ 40, 0, 4, 20 }))) << "the 11-wide arrow is centred";
}

} // namespace
