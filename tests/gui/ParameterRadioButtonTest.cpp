// A radio position of a four-position parameter (a device's oscillator mode) on a real engine
// with the GUI linker between them, as the main panel wires it.

#include "common/ParameterGUILinker.h"
#include "engine/parameters/ParameterTable.h"
#include "gui/buttons/ParameterRadioButton.h"

#include "NamedRows.h"
#include "ScratchEngine.h"
#include "WidgetProbes.h"

#include <string>
#include <vector>

namespace
{

using Quellmark::Parameter::ParameterGUILinker;

const int oscillatorMode = ParameterTable::deviceParameterIndex (1, 3);
// These are the opaque colours the button paints. They are distinct, so the sampled pixel alone
// tells which state is shown.
const juce::uint32 normalColour = 0xff555555, mouseOverColour = 0xff808080, onColour = 0xfffd17ca;

// What the host hears: "begin i", "value i v", "end i".
struct HostLog final : juce::AudioProcessorListener
{
    // The value is formatted with four decimals, so 2/3 arrives as "0.6667" and the whole log can
    // be compared as exact strings.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ("value " + std::to_string (index) + " " + juce::String (value, 4).toStdString());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    // Events are kept in arrival order. The tests compare the whole vector, so an extra or
    // reordered callback fails.
    std::vector<std::string> events;
};

// A 6 by 6 image, the button's size, with red on every pixel, so the sampled centre pixel (3, 3)
// lies inside the mask.
juce::Image makeFullMask()
{
    juce::Image mask (juce::Image::RGB, 6, 6, false);
    mask.clear (mask.getBounds(), juce::Colours::red);
    return mask;
}

// Position 2 of 4 (value 2/3) of TAVO's oscillator mode.
struct RadioButtonFixture : ::testing::Test
{
    // The button is sized to match the mask, and the host log starts hearing the engine.
    RadioButtonFixture()
    {
        button.setSize (6, 6);
        engine.engine->addListener (&host);
    }

    // The destructor body runs before any member is destroyed, so the listener leaves the engine
    // while host still exists.
    ~RadioButtonFixture() override { engine.engine->removeListener (&host); }

    // Paints the button off screen and reads the ARGB of its centre pixel.
    juce::uint32 shownColour() { return paintComponent (button).getPixelAt (3, 3).getARGB(); }

    // Declaration order matters here. JUCE is initialised before the engine is made, and the
    // engine exists before the button that is given its raw pointer.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ScratchEngine engine { "zarn-radio" };
    HostLog host;
    // The four positions stand for the values 0, 1/3, 2/3 and 1, so this button's position 2 is
    // the value 2/3.
    ParameterRadioButton button { "2_Saw", engine.engine.get(), oscillatorMode, 4, 2, makeFullMask(),
                                  juce::Colour (normalColour), juce::Colour (mouseOverColour), juce::Colour (onColour) };
};

TEST_F (RadioButtonFixture, AClickSetsItsValueAsOneGestureAndShowsOnOnlyWhenTheChangeComesBack)
{
    ParameterGUILinker linker (*engine.engine);
    linker.addParameterChangeCallback (&button, oscillatorMode);
    ASSERT_FALSE (button.isOn()) << "the default mode is position 3";
    // Clears whatever the host heard during setup, so only the click's events are compared.
    host.events.clear();

    // A left-button press at the button's centre.
    button.mouseDown (makeMouseEvent (button, { 3.0f, 3.0f }, juce::ModifierKeys::leftButtonModifier, { 3.0f, 3.0f }, false));

    EXPECT_FLOAT_EQ (engine.engine->getParameterValue (oscillatorMode), 2.0f / 3.0f);
    const auto index = std::to_string (oscillatorMode);
    // Begin, one value and end together form a single gesture for the host.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin " + index, "value " + index + " 0.6667", "end " + index }));
    EXPECT_FALSE (button.isOn()) << "not before the linker reports the change";
    EXPECT_EQ (shownColour(), normalColour);

    // Polling hands the change to the button through the callback registered above. Only then does
    // it turn on and paint the on colour.
    linker.pollChangedParameters();
    EXPECT_TRUE (button.isOn());
    EXPECT_EQ (shownColour(), onColour);
}

TEST_F (RadioButtonFixture, ShowsOnBeforeMouseOverBeforeNormal)
{
    // The second argument decides whether the button is on, and on outranks mouse-over.
    button.updateState (true, false);
    EXPECT_EQ (shownColour(), mouseOverColour);

    button.updateState (true, true);
    EXPECT_EQ (shownColour(), onColour);

    button.updateState (false, true);
    EXPECT_EQ (shownColour(), onColour) << "on stays on when the mouse leaves";

    button.updateState (false, false);
    EXPECT_EQ (shownColour(), normalColour);
}

struct OnRangeRow
{
    const char* name;
    int index;
    float value;
    bool on;
};

// The on range lies between the midpoints to the neighbouring positions. The lower one, (1/3 +
// 2/3)/2 = 0.5, is excluded. The upper one is (2/3 + 1)/2 = 5/6 ≈ 0.83333, with 0.8333 just below
// it and 0.8334 just above. Zero and one are the positions at either end.
const OnRangeRow onRangeRows[] = {
    { "LowerBoundIsOff", oscillatorMode, 0.5f, false },
    { "JustAboveTheLowerBoundIsOn", oscillatorMode, 0.5001f, true },
    { "ItsOwnValueIsOn", oscillatorMode, 2.0f / 3.0f, true },
    { "UpperBoundIsOn", oscillatorMode, 0.8333f, true },
    { "JustAboveTheUpperBoundIsOff", oscillatorMode, 0.8334f, false },
    { "ZeroIsOff", oscillatorMode, 0.0f, false },
    { "OneIsOff", oscillatorMode, 1.0f, false },
    { "AnotherParameterIsIgnored", oscillatorMode + 1, 2.0f / 3.0f, false },
};

struct RadioButtonOnRange : RadioButtonFixture, ::testing::WithParamInterface<OnRangeRow>
{
};

TEST_P (RadioButtonOnRange, IsOnForValuesCloserToItsPositionThanToAnyOther)
{
    const auto& row = GetParam();
    // Calls the button directly, with no linker, so only the index and value given here decide its
    // state.
    button.parameterChanged (row.index, row.value);
    EXPECT_EQ (button.isOn(), row.on);
    EXPECT_EQ (shownColour(), row.on ? onColour : normalColour);
}

INSTANTIATE_TEST_SUITE_P (Rows, RadioButtonOnRange, ::testing::ValuesIn (onRangeRows), rowName);

} // namespace
