/*
 * Tests that the linker ties sliders, labels, toggle buttons and callbacks to parameter indices of
 * a processor built on the real parameter table, and keeps them in step in both directions. An
 * edit made in the GUI goes straight into the table and updates any twin control at once, and
 * HostLog records it as host value and gesture events. A change made elsewhere only sets the
 * table's changed flag, and controls see it at the linker's poll, which pollUntil drives by
 * pumping the message loop. Members are destroyed in reverse order, so the linker goes first and
 * the GUI initialiser goes last.
 */
#include "common/ParameterGUILinker.h"
#include "engine/parameters/HostParameter.h"
#include "engine/parameters/ParameterTable.h"
#include "InertProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

// JUCE's own step of its message loop (runDispatchLoopUntil needs modal loops, which the
// product keeps off): dispatches what is pending, false when nothing was.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

using Quellmark::Parameter::ParameterGUILinker;

// A minimal processor over the real parameter table and host parameters, as the engine
// will be: 92 host parameters, 93 changed flags.
class TestProcessor final : public InertProcessor,
                            public ParameterGUILinker::AudioProcessorWithParameterDirtyCheck
{
public:
    // Adds one HostParameter for each host index, each over the shared table, so
    // getParameters()[index] in getHostParameter refers to that same table slot.
    TestProcessor() : InertProcessor ("Test")
    {
        for (int index = 0; index < ParameterTable::numHostParameters; ++index)
            addParameter (new HostParameter (table, index));
    }

    float getParameterValue (int index) const override { return table.getParameterValue (index); }
    void setParameterValue (int index, float value) override { table.setParameterValue (index, value); }
    float getParameterDefault (int index) const override { return table.getParameterDefault (index); }
    juce::String getParameterIdentifier (int index) const override { return table.getParameterIdentifier (index); }
    juce::String getParameterValueText (int index, float value) const override { return table.getParameterValueText (index, value); }
    bool getAndClearParameterDirtyFlag (int index) override { return table.getAndClearChangedFlag (index); }
    // Polls one more index than there are host parameters, so index 92 has a changed flag but no
    // HostParameter; juce::Array's operator[] gives nullptr for it in getHostParameter.
    int getNumDirtyCheckedParameters() const override { return ParameterTable::numSettableParameters; }
    juce::AudioProcessorParameter* getHostParameter (int index) override { return getParameters()[index]; }

    ParameterTable table;
};

// What the host hears: "value i v", "begin i", "end i".
struct HostLog final : juce::AudioProcessorListener
{
    // Kept in arrival order, so tests can compare whole sequences, including gesture order.
    std::vector<std::string> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Two decimals, so 0.75 logs "value 1 0.75" and 1.0 logs "value 90 1.00".
        events.push_back ("value " + std::to_string (index) + " " + juce::String (value, 2).toStdString());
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
};

struct CallbackLog final : ParameterGUILinker::ParameterChangeCallback
{
    std::vector<std::pair<int, float>> calls;
    void parameterChanged (int index, float value) override { calls.emplace_back (index, value); }
};

// A 0 to 1 range makes the slider value equal the normalised parameter value, e.g. 0.75 on the
// slider becomes 0.75 in the table.
juce::Slider* unitSlider (juce::Slider& slider)
{
    slider.setRange (0.0, 1.0);
    return &slider;
}

class ParameterGUILinkerTest : public ::testing::Test
{
protected:
    // The body runs after every member exists, and the destructor body runs before any member is
    // destroyed, so the listener is registered only while the processor lives.
    ParameterGUILinkerTest() { processor.addListener (&host); }
    ~ParameterGUILinkerTest() override { processor.removeListener (&host); }

    // Drives the message loop until the condition holds (the poll runs every 25 ms), or
    // gives up after a generous while.
    template <typename Condition>
    bool pollUntil (Condition condition)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

        // Dispatches one pending message per pass and sleeps 1 ms when there are none, so the 25
        // ms timer can come due without a busy spin.
        while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        // Checked once more so that a success arriving right at the deadline still counts.
        return condition();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TestProcessor processor;
    HostLog host;
    juce::Slider first, second;
    // Declared last, so it is destroyed before the sliders it is bound to.
    ParameterGUILinker linker { processor };
};

TEST_F (ParameterGUILinkerTest, MovingABoundSliderMovesItsTwinAndTellsTheHost)
{
    linker.linkComponent (unitSlider (first), 1);
    linker.linkComponent (unitSlider (second), 1);
    EXPECT_EQ (first.getValue(), 0.0) << "controls show the parameter when bound";

    // sendNotificationSync runs the linker's sliderValueChanged inside setValue, so the checks
    // below need no message loop.
    first.setValue (0.75, juce::sendNotificationSync);

    EXPECT_EQ (processor.getParameterValue (1), 0.75f);
    EXPECT_EQ (second.getValue(), 0.75) << "at once, before any poll";
    // A lone value event without begin or end, because no drag was started.
    EXPECT_EQ (host.events, (std::vector<std::string> { "value 1 0.75" }));
}

TEST_F (ParameterGUILinkerTest, TheMasterVolumeIsSetButNotReportedToTheHost)
{
    // Index 92 is the settable index past the host parameters 0 to 91, so there is no
    // HostParameter to notify.
    linker.linkComponent (unitSlider (first), 92);
    linker.linkComponent (unitSlider (second), 92);

    first.setValue (0.5, juce::sendNotificationSync);

    EXPECT_EQ (processor.getParameterValue (92), 0.5f);
    EXPECT_EQ (second.getValue(), 0.5);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ParameterGUILinkerTest, SliderDragsAreHostGestures)
{
    linker.linkComponent (unitSlider (first), 3);

    // The slider's drag callbacks are called by hand around the change, and the host sees them as
    // begin, value and end in that order.
    linker.sliderDragStarted (&first);
    first.setValue (0.25, juce::sendNotificationSync);
    linker.sliderDragEnded (&first);

    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 3", "value 3 0.25", "end 3" }));
}

TEST_F (ParameterGUILinkerTest, ChangesFromElsewhereReachBoundControlsThroughThePoll)
{
    juce::Label label;
    juce::ToggleButton button;
    CallbackLog callback;
    linker.linkComponent (unitSlider (first), 1);
    linker.linkComponent (&label, 1);
    linker.linkComponent (&button, 19);
    linker.addParameterChangeCallback (&callback, 1);
    // A label shows the parameter's value text as soon as it is bound.
    EXPECT_EQ (label.getText(), "-24.00  st");
    ASSERT_EQ (callback.calls.size(), 1u) << "a callback hears the current value when bound";

    // As a MIDI controller does: value, flag and setter, no host notification.
    processor.table.getSlot (1)->setValue (1.0f);
    // Index 19 drives the toggle button; 1.0 should show it switched on.
    processor.table.getSlot (19)->setValue (1.0f);

    // Waits on the label only; the checks after it expect the slider, button and callback to have
    // been updated no later than the label.
    EXPECT_TRUE (pollUntil ([&] { return label.getText() == "+24.00  st"; }));
    EXPECT_EQ (first.getValue(), 1.0);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (callback.calls.back(), std::make_pair (1, 1.0f));
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ParameterGUILinkerTest, ASliderFollowsAChangeFromAnotherThreadAtTheNextPoll)
{
    linker.linkComponent (unitSlider (first), 5);
    linker.linkComponent (unitSlider (second), 92);

    // As host automation on its own thread: many values, the last one counts.
    const auto rising = [] (int step) { return 0.008f * (float) step; };
    // After 100 steps, rising gives 0.008f * 100 and falling gives 1 - 0.005f * 100 = 0.5.
    const auto falling = [] (int step) { return 1.0f - 0.005f * (float) step; };
    std::thread automation ([&] {
        for (int step = 1; step <= 100; ++step)
        {
            processor.setParameterValue (5, rising (step));
            processor.setParameterValue (92, falling (step));
        }
    });
    automation.join();

    EXPECT_EQ (first.getValue(), 0.0) << "nothing is pushed to the editor from another thread";

    // Called directly instead of waiting for the timer; each dirty flag makes the poll read the
    // table's latest value, so only the last of the 100 writes shows.
    linker.pollChangedParameters();

    // The float is widened exactly as the slider stores it, so exact equality holds.
    EXPECT_EQ (first.getValue(), (double) rising (100));
    EXPECT_EQ (second.getValue(), (double) falling (100));
    // setParameterValue writes the table directly, not through a HostParameter, so nothing reaches
    // HostLog.
    EXPECT_TRUE (host.events.empty()) << "the host set the values; they are not reported back";
}

TEST_F (ParameterGUILinkerTest, DoubleClickingASliderReturnsToTheDefault)
{
    linker.linkComponent (unitSlider (first), 1);

    EXPECT_TRUE (first.isDoubleClickReturnEnabled());
    // The return value is the parameter's default, 0.5 for index 1.
    EXPECT_EQ (first.getDoubleClickReturnValue(), 0.5);
}

TEST_F (ParameterGUILinkerTest, ClickingAToggleButtonSetsOneOrZeroInsideOneGesture)
{
    juce::ToggleButton button;
    CallbackLog callback;
    linker.linkComponent (&button, 90);
    linker.addParameterChangeCallback (&callback, 90);

    // triggerClick is handled asynchronously through the message loop, hence the pollUntil.
    button.triggerClick();
    ASSERT_TRUE (pollUntil ([&] { return processor.getParameterValue (90) == 1.0f; }));
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 90", "value 90 1.00", "end 90" }));
    EXPECT_EQ (callback.calls.back(), std::make_pair (90, 1.0f));

    button.triggerClick();
    ASSERT_TRUE (pollUntil ([&] { return processor.getParameterValue (90) == 0.0f; }));
    // The second click adds one more begin, value and end, making 6 events.
    EXPECT_EQ (host.events.size(), 6u);
}

TEST_F (ParameterGUILinkerTest, UnboundControlsAreIgnored)
{
    // The slider was never linked, so the linker's callbacks must change neither the host nor the
    // table.
    linker.sliderValueChanged (unitSlider (first));
    linker.sliderDragStarted (&first);

    EXPECT_TRUE (host.events.empty());
    // Reads and clears index 0's flag; false shows that nothing was written.
    EXPECT_FALSE (processor.getAndClearParameterDirtyFlag (0));
}

} // namespace
