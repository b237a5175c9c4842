// The linkable knob: value drags, steps and the wheel, the warp beyond 0..1, Alt, the
// corona's ratio editing, double-clicks, host gestures, and what it draws.

#include "gui/widgets/ImageStripFrame.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/linking/LinkableParameterKnob.h"

#include "LinkTestRig.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "WidgetProbes.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{

// Tests LinkableParameterKnob against the LinkTest rig's processor, link manager and recorded host
// events. Each test adds knobs with addKnob, which sets the parameter quietly, builds a knob over
// a two-frame red/blue strip and sets its ratio. The tests then drive the knob by calling its
// mouse handlers directly with synthetic events. The static helpers warpedValueStep,
// wheelIncrement, dragUnits and ratioArc are also checked on their own, through table rows named
// by rowName. Gesture tests count the host's begin/end strings, and drawing tests paint the knob
// and probe single pixels at positions fixed by knobSize and frameSize.
constexpr int knobSize = 50, frameSize = 20; // knob image at (15, 15), corona (18, 0, 15, 15)

// Frame 0 red, frame 1 blue.
juce::Image makeTwoFrameStrip()
{
    // Twice frameSize tall, so the strip holds two square frames stacked vertically; the drawing
    // tests tell which frame is shown by its colour.
    juce::Image strip (juce::Image::ARGB, frameSize, 2 * frameSize, true);
    strip.clear ({ 0, 0, frameSize, frameSize }, juce::Colours::red);
    strip.clear ({ 0, frameSize, frameSize, frameSize }, juce::Colours::blue);
    return strip;
}

class KnobTest : public LinkTest
{
protected:
    // The parameter is set before the knob is built and the ratio after it. The returned reference
    // stays valid while more knobs are added, because each knob lives in its own unique_ptr and
    // does not move when the vector grows.
    LinkableParameterKnob& addKnob (int index, float value, float ratio = 1.0f)
    {
        processor.setQuietly (index, value);
        knobs.push_back (std::make_unique<LinkableParameterKnob> ("Knob" + juce::String (index), index, manager, &strip, corona));
        knobs.back()->setBounds (0, 0, knobSize, knobSize);
        manager.setRatio (index, ratio);
        return *knobs.back();
    }

    // Inside the knob area (15, 15, 20, 20), so presses here change the value.
    static juce::Point<float> knobCentre() { return { 25.0f, 25.0f }; }
    // Inside the corona area (18, 0, 15, 15), so presses here edit the ratio rather than the
    // value.
    static juce::Point<float> coronaCentre() { return { 25.0f, 7.0f }; }

    // Presses at from, drags by each offset in turn (upwards positive), releases.
    static void drag (LinkableParameterKnob& knob, juce::Point<float> from, std::initializer_list<int> upwards,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        knob.mouseDown (makeMouseEvent (knob, from, mods, from, false));
        // Every drag position is offset from the press point, not from the previous drag, so only
        // the last offset decides the end value.
        for (const auto pixels : upwards)
            knob.mouseDrag (makeMouseEvent (knob, from.translated (0.0f, (float) -pixels), mods, from, true));
        // The release carries no modifiers.
        knob.mouseUp (makeMouseEvent (knob, from, {}, from, true));
    }

    static void doubleClick (LinkableParameterKnob& knob, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        knob.mouseDoubleClick (makeMouseEvent (knob, at, mods, at, false));
    }

    static void turnWheel (LinkableParameterKnob& knob, juce::Point<float> at, float deltaY)
    {
        // Only deltaY is set; isReversed, isSmooth and isInertial are all false, so reversal is
        // tested through wheelIncrement directly.
        juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
        knob.mouseWheelMove (makeMouseEvent (knob, at, {}, at, false), wheel);
    }

    // Knobs hold a pointer to strip and a reference to the rig's manager, so they are destroyed
    // here, before any member or base.
    ~KnobTest() override { knobs.clear(); }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Two frames: value 0 shows the red frame and value 1 the blue one.
    ImageStripFrame strip { makeTwoFrameStrip(), 2, false };
    // Stays null unless a test assigns an image before addKnob; each knob receives it when it is
    // constructed.
    juce::Image corona;
    std::vector<std::unique_ptr<LinkableParameterKnob>> knobs;
};

//==============================================================================
struct DragRow
{
    const char* name;
    int steps, fineSteps;
    float start;
    int pixels;
    bool rightButton;
    float expected;
};

// Without steps, 150 pixels make one unit and a unit is half the range, so 150 up from 0.25 gives
// 0.75. The right button makes that 0.1 unit, giving 0.3. With 48 steps, 7 pixels (0.023 of the
// range) lands on the next step, 25/48. With 4800 fine steps the right button needs 4800 pixels
// per unit, so 6 pixels add 3/4800 to 1440.05/4800, which quantises to 1443/4800.
const DragRow dragRows[] = {
    { "HundredFiftyPixelsUpFromAQuarterGiveThreeQuarters", 0, 0, 0.25f, 150, false, 0.75f },
    { "TheRightButtonIsTenTimesFiner", 0, 0, 0.25f, 150, true, 0.3f },
    { "DownwardsLowers", 0, 0, 0.75f, -75, false, 0.5f },
    { "TheRangeEndsStop", 0, 0, 0.75f, 300, false, 1.0f },
    { "TuneStepsAreFortyEighths", 48, 4800, 0.5f, 7, false, 25.0f / 48.0f },
    { "FineTuneStepsAre4800ths", 48, 4800, 0.30001f, 6, true, 1443.0f / 4800.0f },
};

struct ValueDrag : KnobTest, ::testing::WithParamInterface<DragRow>
{
};

TEST_P (ValueDrag, MovesByHalfTheRangePerUnitInItsSteps)
{
    const auto& row = GetParam();
    auto& knob = addKnob (3, row.start);
    knob.setSteps (row.steps, row.fineSteps);

    const auto button = row.rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    // The first drag goes a third of the way, which checks that positions are measured from the
    // press and not added up.
    drag (knob, knobCentre(), { row.pixels / 3, row.pixels }, button);

    EXPECT_NEAR (processor.getParameterValue (3), row.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Rows, ValueDrag, ::testing::ValuesIn (dragRows), rowName);

//==============================================================================
struct WarpRow
{
    const char* name;
    int steps;
    float start, delta, expected;
};

// delta is in units of half the range, so inside 0..1 the value moves by delta / 2. Outside the
// range the rows fit v = (exp(u) + 1) / 2: 1.5 sits at u = ln 2, so a move of -ln 2 lands exactly
// on 1, and the slope at the edge stays 0.5, so 1e-3 gives 1.0005. Steps round only inside the
// range: 0.5 plus half of (2/48 + 0.01) rounds to 25/48.
const WarpRow warpRows[] = {
    { "InsideTheRangeIsLinear", 0, 0.25f, 1.0f, 0.75f },
    { "AboveTheRangeLogAndExpRoundTrip", 0, 1.5f, 0.0f, 1.5f },
    { "BelowTheRangeLikewise", 0, -0.5f, 0.0f, -0.5f },
    { "ComingBackIsExponential", 0, 1.5f, -std::log (2.0f), 1.0f },
    { "GoingOutIsContinuousAtTheEdge", 0, 1.0f, 1e-3f, 1.0005f },
    { "GoingOutFromTheEdge", 0, 1.0f, 1.0f, (std::exp (1.0f) + 1.0f) / 2.0f },
    { "StepsQuantiseInside", 48, 0.5f, 2.0f / 48.0f + 0.01f, 25.0f / 48.0f },
    { "StepsLeaveTheOutsideAlone", 48, 1.5f, 0.0f, 1.5f },
};

struct Warp : ::testing::TestWithParam<WarpRow>
{
};

TEST_P (Warp, IsLinearInsideAndContinuousOutside)
{
    const auto& row = GetParam();
    EXPECT_NEAR (LinkableParameterKnob::warpedValueStep (row.steps, row.start, row.delta), row.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (Rows, Warp, ::testing::ValuesIn (warpRows), rowName);

TEST (WarpFarOut, StaysFiniteForEveryControllerValue)
{
    // The float extremes and NaN, each moved both ways, must never make the log/exp warp return
    // inf or NaN.
    for (const auto start : { FLT_MAX, -FLT_MAX, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN() })
        for (const auto delta : { -10.0f, -1.0f, 0.0f, 1.0f, 10.0f })
            EXPECT_TRUE (std::isfinite (LinkableParameterKnob::warpedValueStep (0, start, delta))) << start << " moved by " << delta;
}

//==============================================================================
struct WheelRow
{
    const char* name;
    int steps;
    float deltaY;
    bool reversed;
    float expected;
};

// With steps the increment is 2/48 units, which is one 48th of the range, whatever the size of
// deltaY; only its sign counts. Without steps it is 0.15 units per unit of deltaY, so 0.5 gives
// 0.075. reversed flips the sign in both cases.
const WheelRow wheelRows[] = {
    { "OneNotchIsOneStep", 48, 0.1f, false, 2.0f / 48.0f },
    { "DownIsOneStepBack", 48, -0.7f, false, -2.0f / 48.0f },
    { "ReversedTurnsIt", 48, 0.1f, true, -2.0f / 48.0f },
    { "ContinuousFollowsTheDelta", 0, 0.5f, false, 0.075f },
    { "ContinuousReversed", 0, 0.5f, true, -0.075f },
};

struct WheelIncrement : ::testing::TestWithParam<WheelRow>
{
};

TEST_P (WheelIncrement, IsOneStepOrAPartOfTheDelta)
{
    const auto& row = GetParam();
    EXPECT_FLOAT_EQ (LinkableParameterKnob::wheelIncrement (row.steps, row.deltaY, row.reversed), row.expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, WheelIncrement, ::testing::ValuesIn (wheelRows), rowName);

TEST_F (KnobTest, OneWheelNotchOnTheKnobMovesOneStepInOneGesture)
{
    auto& knob = addKnob (4, 0.5f);
    knob.setSteps (48, 4800);

    turnWheel (knob, knobCentre(), 0.1f);

    // 0.5 plus one 48th is 25/48, and the wheel move is wrapped in a single begin/end pair.
    EXPECT_NEAR (processor.getParameterValue (4), 25.0f / 48.0f, 1e-6f);
    EXPECT_EQ (host.count ("begin 4"), 1);
    EXPECT_EQ (host.count ("end 4"), 1);
}

TEST_F (KnobTest, PixelsPerUnitGrowWithTheSteps)
{
    // Pixels per unit: 150 normally, with or without 48 steps, and ten times that with the right
    // button. With 4800 steps, a fine drag needs 4800 pixels per unit.
    EXPECT_FLOAT_EQ (LinkableParameterKnob::dragUnits (150, 0, false), 1.0f);
    EXPECT_FLOAT_EQ (LinkableParameterKnob::dragUnits (150, 48, false), 1.0f);
    EXPECT_FLOAT_EQ (LinkableParameterKnob::dragUnits (150, 0, true), 0.1f);
    EXPECT_FLOAT_EQ (LinkableParameterKnob::dragUnits (4800, 4800, true), 1.0f);
}

//==============================================================================
TEST_F (KnobTest, AltMovesOnlyThisKnob)
{
    auto& a = addKnob (10, 0.25f);
    addKnob (11, 0.5f);
    manager.link (10, 11);

    // 30 pixels make 0.2 units, so 0.1 of the range: 0.25 becomes 0.35, while linked parameter 11
    // keeps 0.5.
    drag (a, knobCentre(), { 30 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));

    EXPECT_NEAR (processor.getParameterValue (10), 0.35f, 1e-6f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (11), 0.5f);
}

TEST_F (KnobTest, PressingOrReleasingAltMidDragContinuesWithoutAJump)
{
    auto& a = addKnob (10, 0.9f);
    addKnob (11, 0.1f);
    manager.link (10, 11);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto leftAlt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    const auto at = [] (int upwards) { return knobCentre().translated (0.0f, (float) -upwards); };

    // 45 pixels are 0.15 of the range and take A from 0.9 to 1.05, past the end of the range where
    // the warp applies.
    a.mouseDown (makeMouseEvent (a, at (0), left, at (0), false));
    a.mouseDrag (makeMouseEvent (a, at (45), left, at (0), true)); // A beyond 1, B follows
    const auto bBeforeAlt = processor.getParameterValue (11);

    // With Alt pressed mid-drag, the next pixel must move A alone.
    a.modifierKeysChanged (leftAlt);
    a.mouseDrag (makeMouseEvent (a, at (46), leftAlt, at (0), true));
    EXPECT_FLOAT_EQ (processor.getParameterValue (11), bBeforeAlt);

    // After Alt is released, one more pixel must move B up by about a pixel's worth. The group
    // therefore continues from where it stands, not from where it stood when Alt was pressed.
    a.modifierKeysChanged (left);
    a.mouseDrag (makeMouseEvent (a, at (47), left, at (0), true));
    EXPECT_NEAR (processor.getParameterValue (11), bBeforeAlt, 0.01f) << "one pixel moved the group by more than a pixel's worth";
    EXPECT_GT (processor.getParameterValue (11), bBeforeAlt);

    // The release closes the host gesture opened by the press.
    a.mouseUp (makeMouseEvent (a, at (47), {}, at (0), true));
}

//==============================================================================
struct CoronaRow
{
    const char* name;
    float ratio;
    std::initializer_list<int> upwards;
    float expected;
    const char* label;
};

// The ratio moves by one per 150 pixels, a tenth of that with the right button, and is clamped to
// -2..2. For example, 1 minus 225/150 is -0.5, and 1 plus 300/150 would be 3 but stops at 2. The
// label shows the ratio as a signed percentage with one decimal.
const CoronaRow coronaRows[] = {
    { "HundredFiftyPixelsUpRaiseTheRatioByOne", 0.0f, { 75, 150 }, 1.0f, "+100.0%" },
    { "DownwardsLowersIt", 1.0f, { -100, -225 }, -0.5f, "-50.0%" },
    { "ItStopsAtTwo", 1.0f, { 300 }, 2.0f, "+200.0%" },
    { "ItStopsAtMinusTwo", 0.0f, { -600 }, -2.0f, "-200.0%" },
    { "TheRightButtonIsTenTimesFiner", 1.0f, { 150 }, 1.1f, "+110.0%" },
};

struct CoronaDrag : KnobTest, ::testing::WithParamInterface<CoronaRow>
{
};

TEST_P (CoronaDrag, EditsTheRatioAndShowsItAsAPercentageUntilTheMouseLeaves)
{
    const auto& row = GetParam();
    auto& knob = addKnob (20, 0.25f, row.ratio);
    juce::Label label;
    knob.setValueLabel (&label);
    // The row holds no button flag, so the right button is chosen from the row name.
    const auto mods = juce::String (row.name).contains ("Right") ? juce::ModifierKeys::rightButtonModifier
                                                                   : juce::ModifierKeys::leftButtonModifier;
    const auto from = coronaCentre();

    knob.mouseDown (makeMouseEvent (knob, from, mods, from, false));
    for (const auto pixels : row.upwards)
        knob.mouseDrag (makeMouseEvent (knob, from.translated (0.0f, (float) -pixels), mods, from, true));

    EXPECT_NEAR (manager.getRatio (20), row.expected, 1e-5f);
    EXPECT_EQ (label.getText(), row.label);
    EXPECT_FLOAT_EQ (processor.getParameterValue (20), 0.25f) << "the corona moved the value";

    // Leaving the knob puts the parameter's own text back in the label.
    knob.mouseExit (makeMouseEvent (knob, { 60.0f, 60.0f }, {}, from, true));
    EXPECT_EQ (label.getText(), "0.25");
}

INSTANTIATE_TEST_SUITE_P (Rows, CoronaDrag, ::testing::ValuesIn (coronaRows), rowName);

TEST_F (KnobTest, DoubleClickOnTheCoronaSetsTheRatioBackToOne)
{
    // -1.5 is far from 1, so the reset is visible.
    auto& knob = addKnob (20, 0.25f, -1.5f);
    doubleClick (knob, coronaCentre());
    EXPECT_FLOAT_EQ (manager.getRatio (20), 1.0f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (20), 0.25f);
}

TEST_F (KnobTest, TheWheelOnTheCoronaTurnsTheRatioWithinTwo)
{
    auto& knob = addKnob (20, 0.25f, 1.9f);
    // The wheel would take 1.9 past 2; the ratio stops at 2 and the value stays untouched.
    turnWheel (knob, coronaCentre(), 1.0f);
    EXPECT_FLOAT_EQ (manager.getRatio (20), 2.0f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (20), 0.25f);
}

TEST_F (KnobTest, DoubleClickOnTheKnobSetsTheDefaultAndMovesTheGroupByTheSameStep)
{
    auto& a = addKnob (30, 0.2f);
    addKnob (31, 0.6f);
    addKnob (32, 0.6f, -1.0f);
    manager.link (30, 31);
    manager.link (31, 32);

    // Parameter 30 jumps from 0.2 to the default 0.5, a step of 0.3. Parameter 31 (ratio 1) moves
    // by +0.3 to 0.9, and 32 (ratio -1) moves by -0.3 to 0.3, although 32 is linked to 31 rather
    // than to 30.
    doubleClick (a, knobCentre());

    EXPECT_FLOAT_EQ (processor.getParameterValue (30), 0.5f); // the rig's default
    EXPECT_NEAR (processor.getParameterValue (31), 0.9f, 1e-6f);
    EXPECT_NEAR (processor.getParameterValue (32), 0.3f, 1e-6f);
    for (const auto index : { 30, 31, 32 })
        EXPECT_EQ (host.count ("end " + std::to_string (index)), 1) << index;
}

// Every member's readout shows what the processor holds after each step of a group drag,
// not what it held one step before.
TEST_F (KnobTest, EachStepOfAGroupDragShowsEveryMembersValueInItsLabel)
{
    auto& macro = addKnob (80, 0.5f);
    addKnob (24, 0.9f, 0.7f);
    addKnob (44, 0.8f, -0.5f);
    manager.link (80, 24);
    manager.link (80, 44);
    std::vector<std::unique_ptr<juce::Label>> labels;
    // labels[i] belongs to knobs[i]; each label lives in its own unique_ptr, so its address stays
    // fixed while the vector grows.
    for (auto& knob : knobs)
        knob->setValueLabel (labels.emplace_back (std::make_unique<juce::Label>()).get());

    const auto from = knobCentre();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    macro.mouseDown (makeMouseEvent (macro, from, mods, from, false));
    // Dragging down lowers the macro, 24 follows at ratio 0.7 and 44 moves against it at -0.5.
    // After every drag, each label must already match the processor's text.
    for (const auto downwards : { 10, 20, 30, 40 })
    {
        macro.mouseDrag (makeMouseEvent (macro, from.translated (0.0f, (float) downwards), mods, from, true));
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            const auto index = knobs[i]->getIndex();
            EXPECT_EQ (labels[i]->getText(), processor.getParameterValueText (index, processor.getParameterValue (index)))
                << "parameter " << index << " after " << downwards << " px";
        }
    }
    macro.mouseUp (makeMouseEvent (macro, from, {}, from, true));
}

//==============================================================================
TEST_F (KnobTest, OneDragIsOneHostGestureForEveryGroupMember)
{
    auto& a = addKnob (40, 0.2f);
    addKnob (41, 0.3f);
    addKnob (42, 0.4f);
    manager.link (40, 41);
    manager.link (41, 42);

    // The last offset, 15 pixels, is 0.1 units and so 0.05 of the range, which takes 42 from 0.4
    // to 0.45. The earlier drags must not open further gestures.
    drag (a, knobCentre(), { 5, 10, 20, 15 });

    for (const auto index : { 40, 41, 42 })
    {
        EXPECT_EQ (host.count ("begin " + std::to_string (index)), 1) << index;
        EXPECT_EQ (host.count ("end " + std::to_string (index)), 1) << index;
    }
    // The dragged knob's gesture opens first and the gesture of 42, the end of the chain, closes
    // last.
    EXPECT_EQ (host.events.front(), "begin 40");
    EXPECT_EQ (host.events.back(), "end 42");
    EXPECT_NEAR (processor.getParameterValue (42), 0.45f, 1e-6f);
}

struct GestureEndRow
{
    const char* name;
    std::function<void (LinkableParameterKnob&)> interrupt;
};

TEST_F (KnobTest, AnOpenedGestureIsAlwaysClosed)
{
    // Each row interrupts a press that opened a gesture before any normal release: by disabling
    // the knob, by disabling its parent, or by destroying the knob.
    const GestureEndRow rows[] = {
        { "MouseUpAfterTheKnobWasDisabled", [] (LinkableParameterKnob& knob) {
             knob.setEnabled (false);
             knob.mouseUp (makeMouseEvent (knob, knobCentre(), {}, knobCentre(), true));
         } },
        { "MouseUpAfterTheParentWasDisabled", [] (LinkableParameterKnob& knob) {
             // The parent is local to the lambda, so the knob is detached from it before it goes
             // out of scope.
             juce::Component parent;
             parent.addAndMakeVisible (knob);
             parent.setEnabled (false);
             knob.mouseUp (makeMouseEvent (knob, knobCentre(), {}, knobCentre(), true));
             parent.removeChildComponent (&knob);
         } },
        { "TheKnobDestroyed", [this] (LinkableParameterKnob&) { knobs.pop_back(); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Events from the previous row are cleared, so each row counts only its own pair.
        host.events.clear();
        auto& knob = addKnob (50, 0.5f);
        knob.mouseDown (makeMouseEvent (knob, knobCentre(), juce::ModifierKeys::leftButtonModifier, knobCentre(), false));
        row.interrupt (knob);

        EXPECT_EQ (host.count ("begin 50"), 1);
        EXPECT_EQ (host.count ("end 50"), 1);
        // Every row reuses parameter 50, so the previous row's knob is destroyed first.
        knobs.clear();
    }
}

TEST_F (KnobTest, ADisabledKnobIgnoresTheMouse)
{
    auto& knob = addKnob (51, 0.5f);
    knob.setEnabled (false);

    // A disabled knob must neither change the value nor send any host event for a drag, a
    // double-click or the wheel.
    drag (knob, knobCentre(), { 75 });
    doubleClick (knob, knobCentre());
    turnWheel (knob, knobCentre(), 1.0f);

    EXPECT_FLOAT_EQ (processor.getParameterValue (51), 0.5f);
    EXPECT_TRUE (host.events.empty());
}

//==============================================================================
TEST (RatioArc, LiesMidwayBetweenTheKnobImageAndTheEdge)
{
    // Each radius is the mean of the image's and the bounds' half-size: (18.5 + 28.5) / 2 = 23.5
    // across and (18.5 + 30.5) / 2 = 24.5 down. The centre is the centre of the bounds.
    const auto arc = LinkableParameterKnob::ratioArc ({ 0, 0, 57, 61 }, { 10, 12, 37, 37 });
    EXPECT_FLOAT_EQ (arc.radiusX, 23.5f);
    EXPECT_FLOAT_EQ (arc.radiusY, 24.5f);
    EXPECT_FLOAT_EQ (arc.centre.x, 28.5f);
    EXPECT_FLOAT_EQ (arc.centre.y, 30.5f);
}

TEST_F (KnobTest, AreasAreTheFrameCentredAndTheSquareAboveIt)
{
    auto& knob = addKnob (60, 0.0f);
    // The 20-pixel frame centred in 50 pixels starts at 15; the 15-pixel corona square is centred
    // horizontally at the top.
    EXPECT_EQ (knob.getKnobArea(), juce::Rectangle<int> (15, 15, 20, 20));
    EXPECT_EQ (knob.getCoronaArea(), juce::Rectangle<int> (18, 0, 15, 15));
}

TEST_F (KnobTest, DrawsTheFrameOfItsValueTheHoverDotAndTheRatioArc)
{
    auto& knob = addKnob (60, 1.0f);
    const auto at = [&] { return paintComponent (knob); };

    auto image = at();
    // 0xff0000ff is opaque blue, the second frame.
    EXPECT_TRUE (pixelIs (image, 25, 25, 0xff0000ff)) << "frame 1 for value 1";
    EXPECT_TRUE (pixelIs (image, 25, 7, 0x00000000)) << "a dot without the mouse";

    knob.mouseEnter (makeMouseEvent (knob, knobCentre(), {}, knobCentre(), false));
    image = at();
    EXPECT_TRUE (pixelIs (image, 25, 7, 0x99ffffff)) << "the hover dot";

    // The arc runs clockwise from 12 o'clock to 3 for ratio 1, anticlockwise for -1.
    const juce::Point<int> rightUpper { 37, 13 }, leftUpper { 13, 13 }, bottom { 25, 42 };
    for (const auto ratio : { 1.0f, -1.0f })
    {
        manager.setRatio (60, ratio);
        // A press on the corona starts ratio editing, which draws the arc and hides the hover dot.
        knob.mouseDown (makeMouseEvent (knob, coronaCentre(), juce::ModifierKeys::leftButtonModifier, coronaCentre(), false));
        image = at();
        const auto drawn = ratio > 0 ? rightUpper : leftUpper, clear = ratio > 0 ? leftUpper : rightUpper;
        EXPECT_TRUE (pixelIs (image, drawn.x, drawn.y, 0xccffffff)) << ratio;
        EXPECT_TRUE (pixelIs (image, clear.x, clear.y, 0x00000000)) << ratio;
        EXPECT_TRUE (pixelIs (image, bottom.x, bottom.y, 0x00000000)) << ratio;
        EXPECT_TRUE (pixelIs (image, 25, 2, 0x00000000)) << "no hover dot while the ratio is edited";
        // Releasing ends the editing before the next ratio is tried.
        knob.mouseUp (makeMouseEvent (knob, coronaCentre(), {}, coronaCentre(), false));
    }

    // The value is set quietly and reported to the knob through parameterChanged, so the repaint
    // shows frame 0.
    processor.setQuietly (60, 0.0f);
    knob.parameterChanged (60, 0.0f);
    EXPECT_TRUE (pixelIs (at(), 25, 25, 0xffff0000)) << "frame 0 for value 0";
}

TEST_F (KnobTest, WhileTheRatioIsEditedTheCoronaImageUnderTheKnobIsDrawn)
{
    // The green square lies exactly where the knob is placed in its parent. Green corner pixels
    // therefore show that the corona image is drawn from the knob's position in its parent, not
    // from the origin.
    corona = juce::Image (juce::Image::ARGB, 200, 200, true);
    corona.clear ({ 100, 80, 50, 50 }, juce::Colours::green);
    juce::Component parent;
    auto& knob = addKnob (61, 0.0f);
    parent.addAndMakeVisible (knob);
    knob.setTopLeftPosition (100, 80);

    knob.mouseDown (makeMouseEvent (knob, coronaCentre(), juce::ModifierKeys::leftButtonModifier, coronaCentre(), false));
    const auto image = paintComponent (knob);
    knob.mouseUp (makeMouseEvent (knob, coronaCentre(), {}, coronaCentre(), false));
    parent.removeChildComponent (&knob);

    EXPECT_TRUE (pixelIs (image, 2, 2, 0xff008000));
    EXPECT_TRUE (pixelIs (image, 47, 47, 0xff008000));
}

TEST_F (KnobTest, AStripWithoutFramesDrawsNothing)
{
    // A null image and an empty transparent 20x20 image both leave the knob nothing to draw, and
    // no corona is passed either.
    for (const auto& empty : { juce::Image(), juce::Image (juce::Image::ARGB, 20, 20, true) })
    {
        ImageStripFrame frameless (empty, 91, false);
        LinkableParameterKnob knob ("Empty", 62, manager, &frameless, {});
        knob.setBounds (0, 0, knobSize, knobSize);
        EXPECT_TRUE (isTransparent (paintComponent (knob)));
    }
}

//==============================================================================
// The product's knob strips and corona background, as a musician sees them: a macro knob
// at rest, with the mouse over it, and editing ratios +1 and -0.5.
TEST_F (KnobTest, ReviewPicture)
{
    Quellmark::Resources::SharedResourceManager resources;
    // The product's macro knob strip and corona background; the test stops if the background
    // cannot be loaded.
    ImageStripFrame macroStrip (resources->getImage ("KnobMacro"), 91, false);
    corona = resources->getImage ("BackgroundWithRings");
    ASSERT_TRUE (corona.isValid());

    juce::Component panel;
    panel.setBounds (0, 0, 4 * 70, 90);
    std::vector<std::unique_ptr<LinkableParameterKnob>> shown;
    std::vector<std::unique_ptr<juce::Label>> labels;
    // Knob 3 edits a ratio of -0.5, so its label must read -50.0%.
    const float ratios[] = { 1.0f, 1.0f, 1.0f, -0.5f };

    for (int i = 0; i < 4; ++i)
    {
        processor.setQuietly (80 + i, 0.2f * (float) (i + 1));
        auto& knob = *shown.emplace_back (std::make_unique<LinkableParameterKnob> ("Macro", 80 + i, manager, &macroStrip, corona));
        auto& label = *labels.emplace_back (std::make_unique<juce::Label>());
        panel.addAndMakeVisible (knob);
        panel.addAndMakeVisible (label);
        knob.setBounds (i * 70 + 6, 4, 57, 57);
        label.setBounds (i * 70, 64, 70, 20);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        knob.setValueLabel (&label);
        manager.setRatio (80 + i, ratios[i]);
    }

    // Knob 1 is shown hovered, and knobs 2 and 3 are pressed on their corona so they draw in ratio
    // editing.
    shown[1]->mouseEnter (makeMouseEvent (*shown[1], { 28, 28 }, {}, { 28, 28 }, false));
    for (int i : { 2, 3 })
        shown[(size_t) i]->mouseDown (makeMouseEvent (*shown[(size_t) i], { 28, 5 }, juce::ModifierKeys::leftButtonModifier, { 28, 5 }, false));

    juce::Image picture (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (picture);
        // An opaque dark fill under the panel, so transparent areas appear against a background.
        g.fillAll (juce::Colour (0xff202020));
        panel.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (writeReviewPicture (picture, "linkable-knobs.png"));
    EXPECT_EQ (labels[3]->getText(), "-50.0%");

    // Releases every knob, closing any editing or gestures opened by the presses.
    for (auto& knob : shown)
        knob->mouseUp (makeMouseEvent (*knob, { 28, 5 }, {}, { 28, 5 }, false));
}

} // namespace
