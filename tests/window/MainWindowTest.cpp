// The standalone program's main window and splash as real windows on an X server (run under
// tools/xvfb-run.sh): the window shows the engine's editor under the title "Zarn" without a
// maximise button, follows the editor's size, hands Ctrl+Q from the editor to the quit
// command, and leaves the engine without an editor when it goes. Writes main-window-xvfb.png
// and splash-xvfb.png, pictures of the whole screen.

#include "engine/AudioEngine.h"
#include "gui/MainControlPanel.h"
#include "standalone/window/MainWindow.h"
#include "standalone/StandaloneApplication.h"
#include "standalone/StandaloneCore.h"

#include "InertProcessor.h"
#include "MessageLoop.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

// Runs the message loop for a fixed span rather than until a condition. The deadline is taken
// once, so a call for 300 ms made when the counter reads 10000 returns when the counter reaches
// 10300.
void deliverMessagesFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    deliverMessagesUntil ([until] { return juce::Time::getMillisecondCounter() >= until; });
}

// Runs the screenshot script with the target path as its one argument and waits up to 20 s for it.
// Success needs both a zero exit code and a non-empty file, so a script that exits cleanly without
// writing still fails.
bool takeScreenshot (const juce::String& name)
{
    getReviewFolder().createDirectory(); // a neighbouring test process may have made it
    const auto file = getReviewFolder().getChildFile (name);
    juce::ChildProcess screenshot;
    if (! screenshot.start (juce::StringArray { ZARN_SCREENSHOT_SCRIPT, file.getFullPathName() }))
        return false;
    screenshot.waitForProcessToFinish (20000);
    return screenshot.getExitCode() == 0 && file.getSize() > 0;
}

// Installed as the engine's editor factory in SetUp, so each editor the engine makes in these
// tests is a MainControlPanel, which panel() relies on when it casts the window's content.
juce::AudioProcessorEditor* createPanel (AudioEngine& engine)
{
    return new MainControlPanel (engine);
}

// The program's commands as the core declares them; performing one is only counted.
class CountingCommands final : public juce::ApplicationCommandTarget
{
public:
    // Returning no next target makes this object the end of the command chain, so a command the
    // window passes on stops here.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override { core.getAllCommands (commands); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { core.getCommandInfo (id, info); }
    // Reports every command as handled and records its ID in order, so a test can compare the
    // whole list, e.g. exactly one quit after Ctrl+Q.
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }

    // Built with default seams and used only for its command list and command descriptions, which
    // SetUp registers with the manager.
    StandaloneCore core { StandaloneCore::Seams() };
    juce::Array<juce::CommandID> performed;
};

// An editor that notes, as it is destroyed, whether its processor still counted it as the
// active editor (JUCE only asserts that in debug builds).
class WitnessEditor final : public juce::AudioProcessorEditor
{
public:
    WitnessEditor (juce::AudioProcessor& processor, bool& stillActiveWhenDeleted)
        : juce::AudioProcessorEditor (processor), stillActive (stillActiveWhenDeleted)
    {
        setSize (300, 200);
    }

    // Reads the processor's active editor while this editor still exists. If the window called
    // editorBeingDeleted first, the comparison is false, which is what
    // TellsTheProcessorBeforeItsEditorGoes expects.
    ~WitnessEditor() override { stillActive = processor.getActiveEditor() == this; }

private:
    bool& stillActive;
};

class WitnessProcessor final : public InertProcessor
{
public:
    WitnessProcessor() : InertProcessor ("Witness") {}

    bool acceptsMidi() const override { return false; }
    // Each editor made here writes into this processor's flag, so the flag reflects the last
    // editor destroyed.
    juce::AudioProcessorEditor* createEditor() override { return new WitnessEditor (*this, editorStillActiveWhenDeleted); }
    bool hasEditor() const override { return true; }

    // Starts true, so an editor that is never destroyed leaves the flag true and the test fails.
    bool editorStillActiveWhenDeleted = true;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without DISPLAY no window can be created, and the fatal assertion in SetUp keeps the
        // test body from running.
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
        // Set before any test opens a window, so the editor the window asks the engine for is a
        // MainControlPanel.
        AudioEngine::setEditorFactory (createPanel);
        // The manager learns the core's command list, then sends commands to this counter first,
        // so Ctrl+Q ends up in performed.
        commandManager.registerAllCommandsForTarget (&commands);
        commandManager.setFirstCommandTarget (&commands);
    }

    void openWindow()
    {
        window = std::make_unique<MainWindow> (engine, commandManager);
        window->setVisible (true);
        // Waits until the window both shows and has a native peer, since the tests read the peer's
        // style flags and send key presses to it. The 300 ms after that gives the X server time to
        // map and paint.
        ASSERT_TRUE (deliverMessagesUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));
        deliverMessagesFor (300);
    }

    // Null when the window's content is not a MainControlPanel, which the tests check with
    // ASSERT_NE before use.
    MainControlPanel* panel() const { return dynamic_cast<MainControlPanel*> (window->getContentComponent()); }

    // Declared first, so JUCE's GUI is initialised before the engine, commands and window are
    // built, and is shut down after them, since members are destroyed in reverse order.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchEngine scratch { "MainWindowTest" };
    AudioEngine& engine = *scratch.engine;
    CountingCommands commands;
    juce::ApplicationCommandManager commandManager;
    // Declared last, so it is destroyed first: the window lets go of its editor while the engine
    // and command manager still exist.
    std::unique_ptr<MainWindow> window;
};

TEST_F (MainWindowTest, ShowsTheEditorCentredUnderItsTitleWithoutMaximiseOrMenuBar)
{
    openWindow();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (engine.getActiveEditor(), panel());

    EXPECT_EQ (window->getName(), "Zarn");
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    const auto flags = window->getPeer()->getStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasTitleBar, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsResizable, 0);
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getMenuBarComponent(), nullptr);
    EXPECT_TRUE (window->getMenuBarNames().isEmpty());

    // The client area equals the editor's bounds, so the window adds no border or bar of its own
    // inside the native frame.
    EXPECT_EQ (window->getLocalBounds(), panel()->getBounds());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The 1-pixel tolerance allows for odd sizes: centring a 301-pixel width leaves the centres
    // half a pixel apart, which may round either way.
    EXPECT_LE (std::abs (window->getScreenBounds().getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE (std::abs (window->getScreenBounds().getCentreY() - screen.getCentreY()), 1);
    EXPECT_TRUE (takeScreenshot ("main-window-xvfb.png"));
}

// Each row switches one view of the editor; the window, and the native window, follow.
struct ViewRow
{
    const char* name;
    void (MainControlPanel::*show) (bool);
};

class MainWindowFollows : public MainWindowTest, public ::testing::WithParamInterface<ViewRow>
{
};

TEST_P (MainWindowFollows, TheEditorsSizeWhenAViewIsSwitched)
{
    openWindow();
    auto* editor = panel();
    ASSERT_NE (editor, nullptr);

    std::map<bool, juce::Rectangle<int>> sizes;
    // Off, on, off: the second pass must give a different size from the first. The third checks
    // that the window follows a shrink as well as a growth, and it overwrites sizes[false].
    for (const auto on : { false, true, false })
    {
        (editor->*GetParam().show) (on);
        deliverMessagesFor (100);
        sizes[on] = editor->getBounds();
        EXPECT_EQ (window->getLocalBounds(), editor->getBounds()) << "shown: " << on;
        // The peer's bounds are checked separately, since the component's size can change before
        // the native window is resized.
        EXPECT_EQ (window->getPeer()->getBounds().getWidth(), editor->getWidth()) << "shown: " << on;
        EXPECT_EQ (window->getPeer()->getBounds().getHeight(), editor->getHeight()) << "shown: " << on;
    }
    EXPECT_NE (sizes[false], sizes[true]) << "the switch changes the editor's size";
}

const ViewRow viewRows[] {
    { "Keyboard", &MainControlPanel::showKeyboard },
    { "PresetBrowser", &MainControlPanel::showPresetTree },
};
INSTANTIATE_TEST_SUITE_P (Rows, MainWindowFollows, ::testing::ValuesIn (viewRows), rowName);

TEST_F (MainWindowTest, CtrlQGoesFromTheEditorToTheQuitCommandAndPlainKeysStayWithTheEditor)
{
    openWindow();
    auto* peer = window->getPeer();
    // Focus goes to the editor first, so key presses start there and must travel from the editor
    // to the command manager.
    panel()->grabKeyboardFocus();

    // A plain key must be consumed (true) and must not reach the commands.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('a', {}, 'a')));
    EXPECT_TRUE (commands.performed.isEmpty()) << "a plain key plays the editor's keyboard";

    // The return value is not checked. Only the recorded command matters, and it must be quit,
    // alone and once.
    peer->handleKeyPress (juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 'q'));
    EXPECT_EQ (commands.performed, juce::Array<juce::CommandID> { juce::StandardApplicationCommandIDs::quit });
}

TEST_F (MainWindowTest, GoingLeavesTheEngineWithoutAnEditor)
{
    openWindow();
    // A SafePointer becomes null when its component is deleted, so it shows whether resetting the
    // window deleted the editor.
    juce::Component::SafePointer<juce::Component> editor (panel());
    window.reset();

    EXPECT_EQ (editor, nullptr) << "the window owned the editor";
    EXPECT_EQ (engine.getActiveEditor(), nullptr);

    // The caller owns this editor. editorBeingDeleted is called before the unique_ptr deletes it,
    // so the engine is not left pointing at a deleted editor.
    std::unique_ptr<juce::AudioProcessorEditor> next (engine.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<MainControlPanel*> (next.get()), nullptr) << "a later request makes a new editor";
    engine.editorBeingDeleted (next.get());
}

TEST_F (MainWindowTest, TellsTheProcessorBeforeItsEditorGoes)
{
    WitnessProcessor processor;
    // The constructor alone makes the editor; no showing or message loop is needed.
    auto witnessWindow = std::make_unique<MainWindow> (processor, commandManager);
    ASSERT_NE (processor.getActiveEditor(), nullptr);
    witnessWindow.reset();
    EXPECT_FALSE (processor.editorStillActiveWhenDeleted);
}

TEST (Splash, ShowsItsImageCentredOnTopUntilTwoSecondsHavePassed)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto openedAt = juce::Time::getMillisecondCounter();
    juce::Component::SafePointer<juce::SplashScreen> splash (StandaloneApplication::showSplash());
    ASSERT_NE (splash, nullptr);
    // The true lets a mouse click remove the splash early; no click happens here, so only the
    // timer removes it.
    splash->deleteAfterDelay (juce::RelativeTime::seconds (2.0), true);

    EXPECT_EQ (splash->getName(), "Welcome to Zarn");
    EXPECT_EQ (splash->getWidth(), 363);
    EXPECT_EQ (splash->getHeight(), 363);
    EXPECT_TRUE (splash->isOnDesktop());
    EXPECT_TRUE (splash->isAlwaysOnTop());
    EXPECT_FALSE (splash->isOpaque()) << "the round image has an alpha channel";
    EXPECT_EQ (splash->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_LE (std::abs (splash->getScreenBounds().getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE (std::abs (splash->getScreenBounds().getCentreY() - screen.getCentreY()), 1);

    deliverMessagesFor (400);
    EXPECT_TRUE (takeScreenshot ("splash-xvfb.png"));
    // Waits until 1.8 s have passed or the splash is gone, whichever comes first. Ending because
    // it is gone fails the next check, so the splash must last at least that long.
    deliverMessagesUntil ([&] { return splash == nullptr || juce::Time::getMillisecondCounter() - openedAt >= 1800; });
    EXPECT_NE (splash, nullptr) << "gone before two seconds";
    EXPECT_TRUE (deliverMessagesUntil ([&] { return splash == nullptr; }));
    // The upper bound of 3 s is the 2 s delay plus 1 s of slack for message delivery.
    EXPECT_LT (juce::Time::getMillisecondCounter() - openedAt, 3000u);
}

// Last: it asks the message loop to stop.
TEST_F (MainWindowTest, ZClosingTheWindowQuits)
{
    openWindow();
    // Checking before the press shows that the press itself sent the stop message.
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    window->closeButtonPressed();
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

} // namespace
