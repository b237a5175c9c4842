// Tinting, the alpha fader, the mask-drawn and image buttons and the filmstrip frame.

#include "gui/widgets/AlphaFader.h"
#include "gui/buttons/AlphaMaskImageButton.h"
#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/buttons/DoubleAlphaMaskImageButton.h"
#include "gui/widgets/ImageStripFrame.h"
#include "gui/widgets/ImageStripIndictorComponent.h"
#include "gui/buttons/ImageToggleButton.h"

#include "NamedRows.h"
#include "WidgetProbes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

juce::Image makeMask (int width, int height, juce::Colour pixel)
{
    // The false argument skips clearing the new image, since the clear below overwrites every
    // pixel anyway. The RGB format has no alpha channel, so a mask carries its coverage only in
    // its colour channels.
    juce::Image mask (juce::Image::RGB, width, height, false);
    mask.clear (mask.getBounds(), pixel);
    return mask;
}

//==============================================================================
struct TintRow
{
    const char* name;
    juce::uint32 maskPixel; // an RGB mask pixel: its red is the coverage
    juce::uint32 colour;
    juce::uint32 expected;  // unpremultiplied
};

// Each row paints a uniform mask and expects one pixel. For example,
// "PartialCoverageIsPartialAlpha" gives mask red 0x80, which becomes alpha 0x80 on the colour's
// ff00ff, and the colour's own alpha of 0x40 is dropped. In "GreenAndBlueOfTheMaskPlayNoPart",
// full green and blue with zero red still give a fully transparent pixel.
const TintRow tintRows[] = {
    { "RedZeroIsFullyTransparent", 0xff000000, 0xff12ab34, 0x00000000 },
    { "RedFullIsTheFullColour", 0xffff0000, 0xff12ab34, 0xff12ab34 },
    { "TheColoursAlphaPlaysNoPart", 0xffff0000, 0x0012ab34, 0xff12ab34 },
    { "PartialCoverageIsPartialAlpha", 0xff800000, 0x40ff00ff, 0x80ff00ff },
    { "GreenAndBlueOfTheMaskPlayNoPart", 0xff00ffff, 0xffffffff, 0x00000000 },
};

// This fixture is empty and exists only so that TEST_P can take the rows as parameters.
struct Tinting : ::testing::TestWithParam<TintRow>
{
};

TEST_P (Tinting, TheMaskRedBecomesTheAlphaOfTheColour)
{
    const auto& row = GetParam();
    // The mask is a 3 x 2 image filled with the row's pixel, so every pixel of the tinted result
    // should be the same.
    const auto tinted = createTintedImageFromAlphaMask (makeMask (3, 2, juce::Colour (row.maskPixel)), juce::Colour (row.colour));

    // These are assertions rather than expectations, so a wrong format or size stops the test
    // before pixelIs reads the pixel at (2, 1).
    ASSERT_EQ (tinted.getFormat(), juce::Image::ARGB);
    ASSERT_EQ (tinted.getBounds(), juce::Rectangle<int> (0, 0, 3, 2));
    // (2, 1) is the last pixel of the 3 x 2 image, so this also shows that the tint reaches the
    // far corner.
    EXPECT_TRUE (pixelIs (tinted, 2, 1, row.expected));
}

INSTANTIATE_TEST_SUITE_P (Rows, Tinting, ::testing::ValuesIn (tintRows), rowName);

// A mask with every coverage from 0 to 255 in one row.
juce::Image makeRampMask()
{
    // Red runs through 0 to 255 as x does, while green runs the other way and blue is fixed at 7.
    // A tint that read green or blue as coverage would therefore change the result.
    juce::Image mask (juce::Image::RGB, 256, 1, false);
    for (int x = 0; x < 256; ++x)
        mask.setPixelAt (x, 0, juce::Colour ((juce::uint8) x, (juce::uint8) (255 - x), (juce::uint8) 7));
    return mask;
}

// Both images must have the same size and pixel format, because only a's width and height and the
// first image's pixel stride decide how much is compared.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Read-only bitmap access gives direct pointers to each line of raw pixel bytes.
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
            return false;
    return true;
}

TEST (Retinting, KeepsTheAlphaSoTintingAgainLosesNothing)
{
    const auto mask = makeRampMask();
    // The first tint is red, followed by two retints. The last colour's alpha of 0x20 plays no
    // part, as the Tinting rows show, so the expected result is its opaque form 0xff12ab34.
    auto image = createTintedImageFromAlphaMask (mask, juce::Colours::red);

    retintImage (image, juce::Colour (0xff00ff80));
    retintImage (image, juce::Colour (0x2012ab34));

    // A fresh tint from the same mask is the reference. Equal bytes at all 256 coverages show that
    // both retints kept the alpha exactly.
    EXPECT_TRUE (samePixels (image, createTintedImageFromAlphaMask (mask, juce::Colour (0xff12ab34))))
        << "three tints in a row end as one tint with the last colour";
}

TEST (Tinting, AMissingMaskGivesANullImageThatDrawsNothing)
{
    // With no mask, the result is a null image, and retinting leaves it null.
    auto image = createTintedImageFromAlphaMask (juce::Image(), juce::Colours::red);
    EXPECT_FALSE (image.isValid());

    retintImage (image, juce::Colours::blue);
    EXPECT_FALSE (image.isValid());

    AlphaMaskImageButton button ("NoMask", juce::Image());
    button.setSize (10, 10);
    // The button is painted as both over and down, its busiest state. Even so, a button without a
    // mask leaves the image fully transparent.
    EXPECT_TRUE (isTransparent (paintImage (10, 10, [&] (juce::Graphics& g) { button.paintButton (g, true, true); })));
}

//==============================================================================
struct AlphaFaderTest : ::testing::Test
{
    AlphaFaderTest()
    {
        target.setBounds (0, 0, 10, 10);
        target.setVisible (true);
        // Two colours are set on the target, but only fadedColourId will be registered with the
        // fader. otherColourId serves as a control that must stay untouched.
        target.setColour (fadedColourId, juce::Colours::red);
        target.setColour (otherColourId, juce::Colours::blue);
    }

    // Any two distinct ids will do here, because the fader writes only the ids it is given.
    static constexpr int fadedColourId = 0x1234, otherColourId = 0x1235;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::Component target;
    AlphaFader fader;
};

TEST_F (AlphaFaderTest, FromFullAlphaTheColourIsGoneAfter25TicksAndTheTimerStops)
{
    fader.addTarget (&target, fadedColourId);
    // Alpha is set by hand and applied before the timer starts, so the fade begins from a fully
    // opaque colour.
    fader.alpha = 1.0f;
    fader.applyAlpha();
    // The timer is started only so that isTimerRunning can report it. Ticks are driven by calling
    // timerCallback directly rather than by waiting on the message loop.
    fader.startTimer (AlphaFader::fadeInterval);

    // Ticks 1 to 24 must all leave some alpha and keep the timer running. The 25th tick, made
    // after the loop, must reach zero and stop the timer.
    for (int tick = 1; tick < 25; ++tick)
    {
        fader.timerCallback();
        ASSERT_TRUE (fader.isTimerRunning()) << "tick " << tick;
        ASSERT_GT (target.findColour (fadedColourId).getAlpha(), 0) << "tick " << tick;
    }

    fader.timerCallback();
    EXPECT_FALSE (fader.isTimerRunning());
    EXPECT_EQ (fader.alpha, 0.0f);
    EXPECT_EQ (target.findColour (fadedColourId).getAlpha(), 0);
    // Setting the alpha back to 1 restores the full colour, so equality with red shows the red,
    // green and blue were never changed.
    EXPECT_EQ (target.findColour (fadedColourId).withAlpha (1.0f), juce::Colours::red) << "only the alpha fades";
    EXPECT_EQ (target.findColour (otherColourId), juce::Colours::blue) << "a colour that is no target stays";
}

TEST_F (AlphaFaderTest, APairAddedTwiceIsKeptOnceAndAnotherColourIsAnotherTarget)
{
    auto& repaints = RepaintCounter::attachTo (target);

    // The same pair is added twice and then a null component is added. A single repaint afterwards
    // shows the duplicate was merged and the null was not counted as a target.
    fader.addTarget (&target, fadedColourId);
    fader.addTarget (&target, fadedColourId);
    fader.addTarget (nullptr, fadedColourId);
    fader.applyAlpha();
    EXPECT_EQ (repaints.requests, 1) << "one target, one repaint";

    fader.addTarget (&target, otherColourId);
    // The count is reset so that only the next applyAlpha is counted. Two colour ids on one
    // component give two repaints, one for each pair.
    repaints.requests = 0;
    fader.alpha = 0.5f;
    fader.applyAlpha();
    EXPECT_EQ (repaints.requests, 2);
    // An alpha of 0.5 gives 0.5 × 255 = 127.5, which rounds to 128, that is 0x80.
    EXPECT_EQ (target.findColour (otherColourId).getAlpha(), 0x80);
}

//==============================================================================
// The five state colours, each easy to tell apart.
const juce::uint32 stateColours[] = { 0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffff00, 0xff00ffff };

// idA is the colour id that mask A should show, and idB the id for mask B. Across the rows, B
// shows the opposite of A: 0 pairs with 3, 1 with 2, and 4 with itself.
struct MaskButtonRow
{
    const char* name;
    bool toggles, on, down, over, enabled;
    int idA, idB; // AlphaMaskImageButton shows idA
};

// A disabled button shows 4 whatever its other flags. A toggling button pressed while on shows 1,
// although that same button at rest shows 3. A button that does not toggle ignores its toggle
// state, so the last row matches "NotToggling".
const MaskButtonRow maskButtonRows[] = {
    { "Disabled", true, true, false, true, false, 4, 4 },
    { "TogglingPressedWhileOn", true, true, true, true, true, 1, 2 },
    { "TogglingPressedWhileOff", true, false, true, false, true, 2, 1 },
    { "TogglingOnUnderTheMouse", true, true, false, true, true, 2, 1 },
    { "TogglingOn", true, true, false, false, true, 3, 0 },
    { "TogglingOffUnderTheMouse", true, false, false, true, true, 1, 2 },
    { "TogglingOff", true, false, false, false, true, 0, 3 },
    { "NotTogglingPressed", false, false, true, true, true, 2, 1 },
    { "NotTogglingUnderTheMouse", false, false, false, true, true, 1, 2 },
    { "NotToggling", false, false, false, false, true, 0, 3 },
    { "NotTogglingIgnoresItsToggleState", false, true, false, false, true, 0, 3 },
};

struct MaskButtons : ::testing::TestWithParam<MaskButtonRow>
{
    template <typename Button>
    juce::Image paintInState (Button& button)
    {
        const auto& row = GetParam();
        // Colour ids 0 to 4 each get a distinct colour, so the painted colour tells which id the
        // button picked.
        for (int id = 0; id < 5; ++id)
            button.setColour (id, juce::Colour (stateColours[id]));
        button.setClickingTogglesState (row.toggles);
        button.setToggleState (row.on, juce::dontSendNotification);
        button.setEnabled (row.enabled);
        button.setSize (8, 4);
        // paintButton is called directly with the row's over and down flags, so the button's own
        // mouse state plays no part.
        return paintImage (8, 4, [&] (juce::Graphics& g) { button.paintButton (g, row.over, row.down); });
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (MaskButtons, OneMaskShowsTheColourOfItsState)
{
    // The mask is red throughout, meaning full coverage, so the painted pixel is exactly the state
    // colour.
    AlphaMaskImageButton button ("Mask", makeMask (8, 4, juce::Colours::red));
    EXPECT_TRUE (pixelIs (paintInState (button), 4, 2, stateColours[GetParam().idA]));
}

// Mask A covers the left half, mask B the right half.
TEST_P (MaskButtons, TwoMasksShowTheStateAndItsOpposite)
{
    // maskB is made with createCopy because copies of a juce::Image share their pixels. Clearing
    // maskA would otherwise also change maskB.
    auto maskA = makeMask (8, 4, juce::Colours::black), maskB = maskA.createCopy();
    maskA.clear ({ 0, 0, 4, 4 }, juce::Colours::red);
    maskB.clear ({ 4, 0, 4, 4 }, juce::Colours::red);
    DoubleAlphaMaskImageButton button ("Double", maskA, maskB);

    const auto painted = paintInState (button);
    // (1, 2) lies in the left half, covered only by mask A. (6, 2) lies in the right half, covered
    // only by mask B.
    EXPECT_TRUE (pixelIs (painted, 1, 2, stateColours[GetParam().idA])) << "A";
    EXPECT_TRUE (pixelIs (painted, 6, 2, stateColours[GetParam().idB])) << "B";
}

INSTANTIATE_TEST_SUITE_P (Rows, MaskButtons, ::testing::ValuesIn (maskButtonRows), rowName);

TEST (MaskButton, StartsInItsOwnColoursAndShowsANewColourOfItsStateAtOnce)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    AlphaMaskImageButton button ("Mask", makeMask (4, 4, juce::Colours::red));
    button.setSize (4, 4);
    const auto paint = [&] { return paintImage (4, 4, [&] (juce::Graphics& g) { button.paintButton (g, false, false); }); };

    // No colour has been set on the button, so this pixel is the colour the button starts with.
    EXPECT_TRUE (pixelIs (paint(), 1, 1, 0xff555555));

    button.setColour (maskNormalColourId, juce::Colour (0xff123456));
    // The new colour appears on the very next paint, with no other call in between.
    EXPECT_TRUE (pixelIs (paint(), 1, 1, 0xff123456));
}

//==============================================================================
struct ToggleImageRow
{
    const char* name;
    bool on, down, over;
    // A press flips which of the two is shown, and being pressed counts as having the mouse over
    // the button. For example, "PressedWhileOnShowsOffUnderTheMouse" expects image 1 even though
    // over is false.
    int image; // 0 off, 1 off with mouse over, 2 on, 3 on with mouse over
};

const ToggleImageRow toggleImageRows[] = {
    { "PressedWhileOnShowsOffUnderTheMouse", true, true, false, 1 },
    { "PressedWhileOffShowsOnUnderTheMouse", false, true, true, 3 },
    { "OnUnderTheMouse", true, false, true, 3 },
    { "On", true, false, false, 2 },
    { "OffUnderTheMouse", false, false, true, 1 },
    { "Off", false, false, false, 0 },
};

struct ImageToggleButtons : ::testing::TestWithParam<ToggleImageRow>
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (ImageToggleButtons, ShowTheImageOfTheirState)
{
    const auto& row = GetParam();
    // The four images are single-colour 6 x 6 images, so the colour at the centre tells which one
    // was drawn.
    ImageToggleButton button ("Toggle", makeMask (6, 6, juce::Colour (stateColours[0])), makeMask (6, 6, juce::Colour (stateColours[1])),
                              makeMask (6, 6, juce::Colour (stateColours[2])), makeMask (6, 6, juce::Colour (stateColours[3])));
    button.setToggleState (row.on, juce::dontSendNotification);
    // The button is 10 x 10, so a centred 6 x 6 image covers (2, 2) to (7, 7). The pixel (4, 4)
    // lies inside it and (1, 1) lies outside.
    button.setSize (10, 10);

    const auto painted = paintImage (10, 10, [&] (juce::Graphics& g) { button.paintButton (g, row.over, row.down); });
    EXPECT_TRUE (pixelIs (painted, 4, 4, stateColours[row.image]));
    EXPECT_TRUE (pixelIs (painted, 1, 1, 0)) << "drawn centred at its own size";
}

INSTANTIATE_TEST_SUITE_P (Rows, ImageToggleButtons, ::testing::ValuesIn (toggleImageRows), rowName);

//==============================================================================
// A strip whose frame i is filled with red = i, frames 3 x 2 pixels.
juce::Image makeStrip (int frames, bool horizontal)
{
    // Horizontal frames lie side by side and vertical ones are stacked. A vertical strip of 91
    // frames is therefore 3 x 182 pixels, and the image starts cleared.
    juce::Image strip (juce::Image::ARGB, horizontal ? 3 * frames : 3, horizontal ? 2 : 2 * frames, true);
    for (int i = 0; i < frames; ++i)
        strip.clear (horizontal ? juce::Rectangle<int> (3 * i, 0, 3, 2) : juce::Rectangle<int> (0, 2 * i, 3, 2),
                     juce::Colour ((juce::uint8) i, 0, 0));
    return strip;
}

struct StripRow
{
    const char* name;
    int frames;
    bool horizontal;
    float value;
    int frame;
};

constexpr auto infinity = std::numeric_limits<float>::infinity();

// The rows fit the frame being the value times (frames − 1), rounded and clamped. 0.5 × 90 = 45,
// and half a step (0.5 / 90) is where rounding switches from 0 to 1. With two frames, 0.5 gives
// frame 1 and 0.49 gives frame 0. NaN and values out of range clamp to an end frame.
const StripRow stripRows[] = {
    { "KnobAtZero", 91, false, 0.0f, 0 },
    { "KnobHalfway", 91, false, 0.5f, 45 },
    { "KnobAtOne", 91, false, 1.0f, 90 },
    { "KnobJustBelowAHalfStep", 91, false, 0.5f / 90.0f - 0.0001f, 0 },
    { "KnobAtAHalfStepRoundsUp", 91, false, 0.5f / 90.0f + 0.0001f, 1 },
    { "TwoFramesHalfwayIsTheSecond", 2, true, 0.5f, 1 },
    { "TwoFramesJustBelowHalfway", 2, true, 0.49f, 0 },
    { "NaNReadsAsZero", 91, false, std::numeric_limits<float>::quiet_NaN(), 0 },
    { "PlusInfinityIsTheLastFrame", 91, false, infinity, 90 },
    { "MinusInfinityIsTheFirstFrame", 91, false, -infinity, 0 },
    { "AboveOneIsTheLastFrame", 91, false, 1.5f, 90 },
    { "BelowZeroIsTheFirstFrame", 91, false, -0.5f, 0 },
    { "HugeValueIsTheLastFrame", 2, true, 3.0e38f, 1 },
};

struct StripFrames : ::testing::TestWithParam<StripRow>
{
};

TEST_P (StripFrames, AValueSelectsItsFrameOfTheStrip)
{
    const auto& row = GetParam();
    // The frame count and orientation are passed alongside the strip, not read from its size.
    ImageStripFrame frame (makeStrip (row.frames, row.horizontal), row.frames, row.horizontal);

    frame.setValue (row.value);

    EXPECT_EQ (frame.getCurrentIndex(), row.frame);
    const auto& image = frame.getCurrentFrame();
    // Every value, including NaN and the infinities, must give a whole 3 x 2 frame cut out of the
    // strip.
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 3, 2)) << "a whole frame, never an empty one";
    // (2, 1) is the last pixel of the frame. Its red matching the expected index shows the right
    // part of the strip was cut.
    EXPECT_EQ (image.getPixelAt (2, 1).getRed(), row.frame);
}

INSTANTIATE_TEST_SUITE_P (Rows, StripFrames, ::testing::ValuesIn (stripRows), rowName);

TEST (StripFrame, ReportsAChangeOnlyWhenTheFrameChanges)
{
    ImageStripFrame frame (makeStrip (91, false), 91, false);

    // setValue returns true only when the frame index moves.
    EXPECT_FALSE (frame.setValue (0.0f)) << "frame 0 from construction on";
    EXPECT_TRUE (frame.setValue (0.5f));
    EXPECT_FALSE (frame.setValue (0.5f));
    // 0.501 × 90 = 45.09, which rounds to 45, the same frame as 0.5, so no change is reported.
    EXPECT_FALSE (frame.setValue (0.501f)) << "the same frame for a slightly other value";
    EXPECT_TRUE (frame.setValue (1.0f));
    EXPECT_FALSE (frame.setValue (infinity)) << "clamped to the frame already shown";
}

TEST (StripFrame, AMissingStripOrNoFramesDrawNothingAndNeverCrash)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // The strip is null although 512 frames are claimed. setValue still works, the current frame
    // stays null, and painting draws nothing.
    ImageStripIndictorComponent missing ("Led", juce::Image(), 512, false);
    missing.setSize (20, 20);
    missing.frame.setValue (0.7f);
    EXPECT_FALSE (missing.frame.getCurrentFrame().isValid());
    EXPECT_TRUE (isTransparent (paintComponent (missing)));

    // A frame count of 0 is treated as 1, so the whole 12 x 2 strip is one frame. Setting the
    // value to 1.0 therefore still leaves index 0, and no change is reported.
    ImageStripFrame noFrames (makeStrip (4, true), 0, true);
    EXPECT_FALSE (noFrames.setValue (1.0f)) << "a count below 1 counts as 1";
    EXPECT_EQ (noFrames.getCurrentFrame().getWidth(), 12);
}

TEST (StripIndicator, DrawsItsFrameCentredAndUnscaled)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // There are four stacked 3 x 2 frames in a 7 x 6 component. The frame is centred at ((7 − 3) /
    // 2, (6 − 2) / 2) = (2, 2) and covers x from 2 to 4 and y from 2 to 3.
    ImageStripIndictorComponent led ("Led", makeStrip (4, false), 4, false);
    led.setSize (7, 6);
    // A value of 1.0 selects the last frame, index 3, whose red is 3.
    led.frame.setValue (1.0f);

    const auto painted = paintComponent (led);
    EXPECT_TRUE (pixelIs (painted, 3, 3, juce::Colour (3, 0, 0).getARGB())) << "frame 3 in the middle";
    EXPECT_TRUE (pixelIs (painted, 1, 1, 0)) << "nothing outside the 3 x 2 frame at (2, 2)";
}

} // namespace
