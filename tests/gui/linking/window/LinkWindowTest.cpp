// Links made with the mouse in a real window (a private X server, tools/xvfb-run.sh): the
// first macro dragged onto two devices' Frequency, one of them turned against it on its
// corona, the engine's state saved, and engine and window built again from it. The pointer
// is moved by xdotool, so the events come through the X server as a musician's would.

#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"
#include "gui/widgets/ImageStripFrame.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/linking/LinkableParameterKnob.h"
#include "gui/linking/ParameterLinkEditor.h"

#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "WidgetProbes.h"

namespace
{

// Builds the link panel in a real desktop window and drives it through xdotool. LinkWindow creates
// an AudioEngine with a settings folder of its own, and showPanel puts a LinkTestPanel for that
// engine on screen and waits until it sits at (100, 100). drag then runs a single xdotool command
// while pumping the message loop, so the window handles the events as they arrive. LinkTestPanel
// wires a strip, knob, label and link item per parameter into a ParameterLinkEditor over the
// engine's link manager. The test makes links and a ratio, saves the state, rebuilds engine and
// panel from it, and checks the links still steer the parameters.
constexpr int macro1 = ParameterTable::firstMacroIndex;
// The rows stack vertically: knobs 77 pixels high from y 10, labels from 88, and link items from
// 110, where the link drags start.
constexpr int knobSide = 77, labelTop = 88, itemTop = 110;

int frequencyOf (int device)
{
    return ParameterTable::deviceParameterIndex (device, ParameterTable::frequency);
}

// MAKRO 1 and the four devices' Frequency knobs in a row, each with its value label and,
// under that, its link item with a caption (the macro's is its link name, drawn by the
// link editor); the link editor over them.
class LinkTestPanel final : public juce::Component
{
public:
    // resources is declared before corona, so it is constructed first and can supply the image.
    // The editor must exist before addKnob runs, because addKnob registers each item with it.
    explicit LinkTestPanel (AudioEngine& engine)
        : corona (resources->getImage ("BackgroundWithRings"))
    {
        setSize (620, 140);
        auto& manager = engine.getLinkManager();
        editor = std::make_unique<ParameterLinkEditor> (*this, manager, resources->getImage ("CutLinkCursor"));

        const char* const devices[] = { "TAVO", "MERU", "DOLI", "ZARN" };
        addKnob (manager, macro1, "KnobMacro", "MAKRO 1", true);
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            addKnob (manager, frequencyOf (device), juce::String ("Knob") + devices[device - 1],
                     juce::String (devices[device - 1]) + " Freq", false);
        // Draws the connections the manager already holds, including links restored from saved
        // state.
        editor->refreshConnections();
    }

    ~LinkTestPanel() override
    {
        // The editor goes before the knobs and labels it was given items for.
        editor.reset();
        knobs.clear();
    }

    // Slots are 120 pixels apart from x 20; slot 0 is the macro and slots 1 to numDevices are the
    // devices.
    juce::Rectangle<int> knobBounds (int slot) const { return { 20 + 120 * slot, 10, knobSide, knobSide }; }
    juce::Rectangle<int> labelBounds (int slot) const { return { 20 + 120 * slot, labelTop, knobSide, 18 }; }
    juce::Rectangle<int> itemBounds (int slot) const { return { 20 + 120 * slot, itemTop, knobSide, 20 }; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2b2b2b));
        g.setColour (juce::Colours::lightgrey);
        g.setFont (12.0f);
        // Slot 0 is skipped because the editor draws the macro's caption as its link name.
        for (int slot = 1; slot < captions.size(); ++slot)
            g.drawText (captions[slot], itemBounds (slot), juce::Justification::centred);
    }
    // The editor's overlay is painted after the children, so it lies above knobs and labels.
    void paintOverChildren (juce::Graphics& g) override { editor->paintOverlay (g); }

    LinkableParameterKnob& knob (int slot) { return *knobs[(size_t) slot]; }

private:
    void addKnob (ParameterLinkManager& manager, int index, const juce::String& stripName, const juce::String& text, bool renamable)
    {
        const auto slot = (int) knobs.size();
        // Each knob gets its own strip, kept in strips so the knob's pointer to it stays valid.
        auto& strip = *strips.emplace_back (std::make_unique<ImageStripFrame> (resources->getImage (stripName), 91, false));
        auto& knob = *knobs.emplace_back (std::make_unique<LinkableParameterKnob> (text, index, manager, &strip, corona));
        auto& label = *labels.emplace_back (std::make_unique<juce::Label> (text));
        captions.add (text);
        addAndMakeVisible (knob);
        addAndMakeVisible (label);
        knob.setBounds (knobBounds (slot));
        label.setBounds (labelBounds (slot));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        knob.setValueLabel (&label);
        // Each item carries a ParameterSet over the shared clipboard for the same index; only the
        // macro's item can be renamed.
        editor->addParameterItem (itemBounds (slot), text, index, juce::Colours::orange, renamable,
                                  std::make_unique<ParameterSet> (clipboard, manager, index));
    }

    Quellmark::Resources::SharedResourceManager resources;
    juce::Image corona;
    NamedDataBlock clipboard;
    juce::StringArray captions;
    std::vector<std::unique_ptr<ImageStripFrame>> strips;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<LinkableParameterKnob>> knobs;
    std::unique_ptr<ParameterLinkEditor> editor;
};

class LinkWindow : public ::testing::Test
{
protected:
    std::unique_ptr<AudioEngine> makeEngine()
    {
        // A fresh folder per engine, so the restored engine gets its links only from the saved
        // state.
        return std::make_unique<AudioEngine> (scratchLocations (scratch / ("settings" + juce::String (++numEngines))));
    }

    void showPanel (AudioEngine& engine)
    {
        panel = std::make_unique<LinkTestPanel> (engine);
        panel->setTopLeftPosition (100, 100);
        panel->addToDesktop (0);
        panel->setVisible (true);
        // Waits until the window is mapped and placed, then lets pending messages settle so the
        // screen coordinates xdotool uses line up with the panel.
        ASSERT_TRUE (dispatchUntil ([&] { return panel->isShowing() && panel->getScreenPosition() == juce::Point<int> (100, 100); }));
        dispatchFor (200);
    }

    static void dispatchFor (int milliseconds)
    {
        // Handles messages until the time is up, sleeping a millisecond whenever the queue is
        // empty.
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < until)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Presses the left button at from (panel coordinates), moves through the points in small
    // steps, releases, all through the X server.
    void drag (juce::Point<int> from, std::initializer_list<juce::Point<int>> path)
    {
        juce::StringArray command { "xdotool" };
        const auto moveTo = [&] (juce::Point<int> at) {
            // Points are given in panel coordinates and converted to screen coordinates; each move
            // is followed by a 20 ms pause.
            const auto screen = panel->localPointToGlobal (at);
            command.addArray ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "sleep", "0.02" });
        };

        moveTo (from);
        command.addArray ({ "mousedown", "1", "sleep", "0.05" });
        auto last = from;
        for (const auto& to : path)
        {
            // Each segment is split into ten moves, so the window sees a series of drag events
            // rather than a single jump.
            for (int step = 1; step <= 10; ++step)
                moveTo (last + (to - last) * step / 10);
            last = to;
        }
        command.addArray ({ "sleep", "0.05", "mouseup", "1", "sleep", "0.05" });

        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start (command));
        // Messages are dispatched while xdotool runs, so the window handles the X events as they
        // arrive.
        while (xdotool.isRunning())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        // On failure, xdotool's output is printed with the exit code.
        EXPECT_EQ (xdotool.getExitCode(), 0u) << xdotool.readAllProcessOutput();
        dispatchFor (200);
    }

    void screenshot (const juce::String& name)
    {
        const auto folder = getReviewFolder();
        folder.createDirectory();
        juce::ChildProcess shot;
        // Runs the screenshot script on a file in the review folder and keeps dispatching messages
        // until it finishes.
        ASSERT_TRUE (shot.start (juce::StringArray { ZARN_SCREENSHOT_SCRIPT, folder.getChildFile (name).getFullPathName() }));
        while (shot.isRunning())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    static juce::File getReviewFolder()
    {
        // ZARN_REVIEW_DIR, when set, replaces the built-in default folder.
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ZARN_REVIEW_DIR", {});
        return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (ZARN_DEFAULT_REVIEW_DIR));
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnLinkWindowTest" };
    int numEngines = 0;
    std::unique_ptr<LinkTestPanel> panel;
};

TEST_F (LinkWindow, LinksMadeWithTheMouseOutliveARestartAndTheMacroTurnsOneCutoffUpAndOneDown)
{
    juce::MemoryBlock state;
    {
        auto engine = makeEngine();
        showPanel (*engine);
        auto& links = engine->getLinkManager();
        const auto itemCentre = [&] (int slot) { return panel->itemBounds (slot).getCentre(); };

        // Dropping the macro's item on TAVO's item links TAVO's Frequency to the macro. The second
        // drag detours through (300, 130) before ending on DOLI's item.
        drag (itemCentre (0), { itemCentre (1) });
        drag (itemCentre (0), { { 300, 130 }, itemCentre (3) });
        // Connections are listed as (parameter, macro) pairs.
        EXPECT_EQ (links.getConnections(), (std::vector<std::pair<int, int>> { { frequencyOf (1), macro1 }, { frequencyOf (3), macro1 } }));

        // 300 pixels down on the corona of DOLI's knob: from ratio 1 to -1.
        const auto corona = panel->knob (3).getCoronaArea().getCentre() + panel->knobBounds (3).getPosition();
        drag (corona, { corona + juce::Point<int> (0, 150), corona + juce::Point<int> (0, 300) });
        // Only DOLI's ratio changed; TAVO keeps ratio 1.
        EXPECT_EQ (links.getRatio (frequencyOf (3)), -1.0f);
        EXPECT_EQ (links.getRatio (frequencyOf (1)), 1.0f);

        screenshot ("link-window-before-restart.png");
        // The state is saved while the engine is alive. The panel is destroyed first, because its
        // knobs and editor refer to the engine's link manager.
        engine->getStateInformation (state);
        panel.reset();
    }

    auto engine = makeEngine();
    // State is restored before the panel exists, so the editor's refresh shows the restored links.
    engine->setStateInformation (state.getData(), (int) state.getSize());
    showPanel (*engine);
    auto& links = engine->getLinkManager();
    ASSERT_EQ (links.getConnections(), (std::vector<std::pair<int, int>> { { frequencyOf (1), macro1 }, { frequencyOf (3), macro1 } }));
    EXPECT_EQ (links.getRatio (frequencyOf (3)), -1.0f);

    const auto before = [&] (int index) { return engine->getParameterValue (index); };
    const auto macroBefore = before (macro1), upBefore = before (frequencyOf (1)), downBefore = before (frequencyOf (3));
    const auto otherBefore = before (frequencyOf (2));
    const auto macroKnob = panel->knobBounds (0).getCentre();
    drag (macroKnob, { macroKnob - juce::Point<int> (0, 30) }); // a fifth of the range up

    // 30 pixels are 0.2 units, so 0.1 of the range: the macro and TAVO (ratio 1) rise by 0.1, DOLI
    // (ratio -1) falls by 0.1, and unlinked MERU stays exactly where it was.
    EXPECT_NEAR (engine->getParameterValue (macro1) - macroBefore, 0.1f, 1e-4f);
    EXPECT_NEAR (engine->getParameterValue (frequencyOf (1)) - upBefore, 0.1f, 1e-4f);
    EXPECT_NEAR (engine->getParameterValue (frequencyOf (3)) - downBefore, -0.1f, 1e-4f);
    EXPECT_EQ (engine->getParameterValue (frequencyOf (2)), otherBefore);

    screenshot ("link-window-after-restart.png");
    // The panel goes before the engine whose link manager it refers to.
    panel.reset();
}

} // namespace
