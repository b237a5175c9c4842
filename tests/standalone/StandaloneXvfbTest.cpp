// The real standalone program on a private X server (run through tools/xvfb-run.sh) with a
// JACK server of the test's own on the dummy driver, so it plays without a sound card. Each
// test starts a server and the program with settings, lock and home in a scratch folder whose
// "AudioSettings" name the JACK device, waits for the window and the program's JACK ports,
// and drives it with real input from xdotool: a key of the on-screen keyboard sounds on
// Zarn:out_1/2 (recorded by jack_rec), the window follows the keyboard and browser buttons
// and, under a window manager, keeps the panel's size when asked for another,
// Ctrl+Q quits with the state and the device settings stored. The JACK server is stopped and
// started again under the playing program, and is missing at a start: the program says so,
// keeps the JACK settings and plays again once the server is back. Screenshots of the
// program, its splash, its preferences, its about box and its device messages go to the
// review folder.
//
// Where the program's widgets are is learnt from a twin: the same editor panel built in this
// process over a scratch engine, switched as the test switches the program's.

#include "MessageLoop.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"
#include "common/StateBlob.h"
#include "gui/MainControlPanel.h"
#include "gui/dialogs/PreferencesPanel.h"
#include "gui/dialogs/ZarnMessageBox.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <vector>

// Xlib's macros (None, Status, ...) would clash with the headers above: it comes last.
#include "support/ChildProgram.h"
#include "support/CoveringWindow.h"
#include "support/DummyJackServer.h"
#include "support/Openbox.h"
#include "support/ProgramSandbox.h"
#include "support/TopLevelWindows.h"
#include "support/WaitUntil.h"
#include "support/Xdotool.h"

namespace
{

constexpr int startTimeoutMs = 15000;
constexpr int changeTimeoutMs = 5000;
// How long a held key may take to be heard on the outputs.
constexpr int playTimeoutMs = 20000;

juce::String at (juce::Point<int> screen)
{
    return juce::String (screen.x) + " " + juce::String (screen.y);
}

bool screenshot (const juce::String& fileName)
{
    const auto folder = getReviewFolder();
    folder.createDirectory();
    return std::system (juce::String (ZARN_SCREENSHOT_SCRIPT " '" + folder.getChildFile (fileName).getFullPathName() + "'").toRawUTF8()) == 0;
}

// The peak of each channel of a WAV file, in dB relative to full scale.
std::vector<double> peakLevelsOf (const juce::File& wavFile)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wavFile.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return {};
    juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    std::vector<double> levels;
    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        levels.push_back (juce::Decibels::gainToDecibels ((double) samples.getMagnitude (channel, 0, samples.getNumSamples()), -200.0));
    return levels;
}

// The program's editor panel built again in this process, as the program's engine builds it
// (the engine then tells it which views to show), to learn where its widgets are.
struct PanelTwin
{
    PanelTwin()
    {
        AudioEngine::setEditorFactory ([] (AudioEngine& owner) -> juce::AudioProcessorEditor* { return new MainControlPanel (owner); });
        panel.reset (dynamic_cast<MainControlPanel*> (engine.engine->createEditor()));
        deliverPendingMessages();
    }

    juce::Rectangle<int> boundsOf (const juce::String& childName) const
    {
        auto* child = MainControlPanel::findNamedChild<juce::Component> (*panel, childName);
        return child != nullptr ? child->getBoundsInParent() : juce::Rectangle<int>();
    }

    // Where the mouse plays the note: low on its key, where only white keys are.
    juce::Point<int> pointOnKey (int note) const
    {
        auto* keyboard = MainControlPanel::findNamedChild<juce::MidiKeyboardComponent> (*panel, "Keyboard");
        const auto key = keyboard->getRectangleForKey (note).toNearestInt();
        return keyboard->getBoundsInParent().getPosition() + juce::Point<int> (key.getCentreX(), key.getBottom() - 8);
    }

    // Clicks a view button, as the test does to the program's.
    void toggle (const juce::String& buttonName)
    {
        auto* button = MainControlPanel::findNamedChild<juce::Button> (*panel, buttonName);
        button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
    }

    ScratchEngine engine { "ZarnStandaloneTwin" };
    std::unique_ptr<MainControlPanel> panel;
};

class StandaloneProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windows.isConnected()) << "run me under tools/xvfb-run.sh";
        ASSERT_TRUE (jack.waitUntilRunning (startTimeoutMs)) << "jackd did not start:\n" << jack.getLog();
        ASSERT_TRUE (sandbox.writeJackAudioSettings());
    }

    // Ctrl, if a test held it (pressCtrlQIn), is let go.
    void TearDown() override { xdotool ("keyup ctrl"); }

    // The sandbox's environment with the changes (a variable's value, or nothing to remove it).
    ChildProgram::Environment programEnvironment (const ChildProgram::Environment& changes = {}) const
    {
        auto environment = sandbox.environment (jack.getName());
        for (const auto& [name, value] : changes)
            environment[name] = value;
        return environment;
    }

    void launchProgram (const ChildProgram::Environment& changes = {})
    {
        program = std::make_unique<ChildProgram> (std::vector<std::string> { ZARN_STANDALONE_PROGRAM }, programEnvironment (changes),
                                                  sandbox / "program.log");
    }

    // Starts the program and waits for its window, as large as the twin, and for its outputs
    // on the server's playback ports.
    void startProgram (const ChildProgram::Environment& changes = {})
    {
        launchProgram (changes);
        ASSERT_TRUE (waitUntil ([this] { return windows.findMapped ("Zarn").has_value() || ! program->isRunning(); }, startTimeoutMs));
        ASSERT_TRUE (program->isRunning()) << program->getLog();
        ASSERT_TRUE (waitUntil ([this] { return jack.isConnected ("Zarn:out_1", "system:playback_1")
                                                && jack.isConnected ("Zarn:out_2", "system:playback_2"); }, startTimeoutMs))
            << "the program's outputs are not on the playback ports:\n" << program->getLog();
        mainWindow = *windows.findMapped ("Zarn");
        // The editor shows the views the engine tells it after it opened: then it is the twin's size.
        ASSERT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();
    }

    juce::Rectangle<int> windowBounds() const { return windows.boundsOf (mainWindow); }

    // The panel is the window's whole content (the title bar is the window manager's).
    juce::Point<int> onScreen (juce::Point<int> inPanel) const { return inPanel + windowBounds().getPosition(); }

    bool click (const juce::String& childName)
    {
        return xdotool ("mousemove " + at (onScreen (twin.boundsOf (childName).getCentre())) + " click 1");
    }

    bool windowHasTheTwinsSize() const { return windowBounds().withZeroOrigin() == twin.panel->getLocalBounds(); }

    // Holds middle C down while jack_rec records Zarn:out_1/2 in takes of one second, until a
    // take holds the note on both outputs or playTimeoutMs has passed (a loaded machine may
    // play it late); the peaks of the last take in dB, none when jack_rec did not connect.
    std::vector<double> recordAKeyPress (const juce::String& wavName, const std::function<void()>& whileHeld = {})
    {
        EXPECT_TRUE (xdotool ("mousemove " + at (onScreen (twin.pointOnKey (60))) + " mousedown 1"));
        if (whileHeld)
            whileHeld();

        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) playTimeoutMs;
        auto peaks = recordOneSecond (wavName);
        while (! peaks.empty() && ! isHeard (peaks) && juce::Time::getMillisecondCounter() < giveUpAt)
            peaks = recordOneSecond (wavName);

        EXPECT_TRUE (xdotool ("mouseup 1"));
        return peaks;
    }

    static bool isHeard (const std::vector<double>& peaks)
    {
        return peaks.size() == 2 && peaks[0] > -40.0 && peaks[1] > -40.0;
    }

    std::vector<double> recordOneSecond (const juce::String& wavName)
    {
        const auto recording = sandbox / wavName;
        ChildProgram recorder ({ "jack_rec", "-f", recording.getFullPathName().toStdString(), "-d", "1", "-b", "16", "Zarn:out_1", "Zarn:out_2" },
                               { { "JACK_DEFAULT_SERVER", jack.getName() } }, sandbox / (wavName + ".log"));
        if (! waitUntil ([this] { return jack.isConnected ("Zarn:out_1", "jackrec:input1") && jack.isConnected ("Zarn:out_2", "jackrec:input2"); }))
        {
            ADD_FAILURE() << "jack_rec did not connect: " << recorder.getLog();
            return {};
        }

        EXPECT_EQ (recorder.waitForExit (changeTimeoutMs), 0) << recorder.getLog();
        return peakLevelsOf (recording);
    }

    bool playsOnTheServer()
    {
        return waitUntil ([this] { return jack.isConnected ("Zarn:out_1", "system:playback_1")
                                          && jack.isConnected ("Zarn:out_2", "system:playback_2"); }, startTimeoutMs);
    }

    int linesInTheLogWith (const juce::String& text) const
    {
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines (program->getLog()))
            count += line.contains (text) ? 1 : 0;
        return count;
    }

    // A message box over the panel lays a light veil over all of it: the panel's top left
    // corner, dark art without anything that moves, turns light.
    bool panelIsVeiled() const
    {
        const auto shown = juce::Colour ((juce::uint32) (0xff000000 | windows.pixelAt (onScreen ({ 2, 2 })))).getBrightness();
        const auto art = twin.panel->createComponentSnapshot ({ 2, 2, 1, 1 }).getPixelAt (0, 0).getBrightness();
        return shown > art + (1.0f - art) * 0.25f;
    }

    // Clicks the device message's "OK", where the program lays the box: centred on the panel.
    bool clickOkInTheMessage() const
    {
        ZarnMessageBox box;
        box.setButton (3, "OK");
        const auto boxAt = twin.panel->getLocalBounds().getCentre() - juce::Point<int> (box.getWidth() / 2, box.getHeight() / 2);
        return xdotool ("mousemove " + at (onScreen (boxAt + box.findChildButton ("Button 3")->getBounds().getCentre())) + " click 1");
    }

    // A lit meter is white from its left end; an unlit one dark grey, light grey under a veil.
    bool metersLit() const
    {
        for (const auto* name : { "MeterL", "MeterR" })
        {
            const auto meter = twin.boundsOf (name);
            const auto nearItsLeftEnd = onScreen ({ meter.getX() + meter.getWidth() / 20, meter.getCentreY() });
            if (juce::Colour ((juce::uint32) (0xff000000 | windows.pixelAt (nearItsLeftEnd))).getBrightness() < 0.8f)
                return false;
        }
        return true;
    }

    juce::String storedDeviceSettings() const
    {
        const auto audioSettings = sandbox.openSettings()->getXmlValue ("AudioSettings");
        if (audioSettings == nullptr)
            return "(none)";
        return audioSettings->getStringAttribute ("deviceType") + " " + audioSettings->getStringAttribute ("audioOutputDeviceName").quoted();
    }

    juce::String describeWindowAndTwin() const
    {
        return "window " + windowBounds().toString() + ", panel " + twin.panel->getLocalBounds().toString();
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ProgramSandbox sandbox { "ZarnStandaloneXvfbTest" };
    const TopLevelWindows windows;
    DummyJackServer jack { sandbox / "jackd.log" };
    PanelTwin twin;
    // Declared after the server: the program ends before the server goes.
    std::unique_ptr<ChildProgram> program;
    Window mainWindow {};
};

TEST_F (StandaloneProgram, AKeyClickedOnTheKeyboardSoundsOnBothJackOutputs)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    const auto peaks = recordAKeyPress ("played.wav", [] { EXPECT_TRUE (screenshot ("standalone-main.png")); });
    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_GT (peaks[0], -40.0) << "Zarn:out_1";
    EXPECT_GT (peaks[1], -40.0) << "Zarn:out_2";
}

TEST_F (StandaloneProgram, WindowIsCalledZarnHasNoMaximiseButtonAndCannotBeResized)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    EXPECT_EQ (windows.titleOf (mainWindow), "Zarn");

    using Hints = TopLevelWindows::MotifHints;
    const auto hints = windows.motifHintsOf (mainWindow);
    ASSERT_TRUE (hints.has_value());
    EXPECT_EQ (hints->decorations & (Hints::title | Hints::minimiseButton), (unsigned long) (Hints::title | Hints::minimiseButton));
    EXPECT_EQ (hints->decorations & (Hints::maximiseButton | Hints::resizeHandles), 0u);
    EXPECT_EQ (hints->functions & (Hints::minimiseFunction | Hints::closeFunction), (unsigned long) (Hints::minimiseFunction | Hints::closeFunction));
    EXPECT_EQ (hints->functions & (Hints::maximiseFunction | Hints::resizeFunction), 0u);

    const auto actions = windows.allowedActionsOf (mainWindow);
    const auto allows = [&actions] (const char* action) { return std::find (actions.begin(), actions.end(), action) != actions.end(); };
    EXPECT_TRUE (allows ("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE (allows ("_NET_WM_ACTION_CLOSE"));
    for (const auto* action : { "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT" })
        EXPECT_FALSE (allows (action)) << action;
}

// Each step clicks a view button of the program; the window takes the panel's new size.
struct ViewStep
{
    const char* name;
    const char* button;
};

TEST_F (StandaloneProgram, WindowFollowsTheKeyboardAndBrowserButtons)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    const auto full = twin.panel->getLocalBounds();
    const ViewStep steps[] = { { "keyboard hidden", "KeyboardButton" },
                               { "browser hidden", "PresetTreeButton" },
                               { "keyboard shown", "KeyboardButton" },
                               { "browser shown", "PresetTreeButton" } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = twin.panel->getLocalBounds();
        ASSERT_TRUE (click (step.button));
        twin.toggle (step.button);
        ASSERT_NE (twin.panel->getLocalBounds(), before);
        EXPECT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();
    }
    EXPECT_EQ (twin.panel->getLocalBounds(), full);
}

// Under a window manager, which gives a window only the sizes its limits allow: a request
// for another size leaves the window at the panel's size, in each view, and the manager
// offers neither resizing nor maximising.
struct ResizeCase
{
    const char* view;
    std::vector<const char*> buttonsToClick;
};

TEST_F (StandaloneProgram, UnderAWindowManagerAResizeRequestLeavesTheWindowAtThePanelsSize)
{
    if (! Openbox::isInstalled())
        GTEST_SKIP() << Openbox::whenMissing;
    Openbox windowManager (sandbox.scratch.getFolder());
    ASSERT_TRUE (windowManager.waitUntilRunning (windows, startTimeoutMs)) << windowManager.getLog();

    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (waitUntil ([this] { return windows.isFramed (mainWindow); })) << windowManager.getLog();

    const ResizeCase cases[] = { { "full", {} }, { "compact", { "KeyboardButton", "PresetTreeButton" } } };
    for (const auto& resizeCase : cases)
    {
        SCOPED_TRACE (resizeCase.view);
        for (const auto* button : resizeCase.buttonsToClick)
        {
            ASSERT_TRUE (click (button));
            twin.toggle (button);
            ASSERT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();
        }

        const auto actions = windows.allowedActionsOf (mainWindow);
        for (const auto* action : { "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT" })
            EXPECT_EQ (std::find (actions.begin(), actions.end(), action), actions.end()) << action;

        // The manager takes requests in order: once the move that follows the resize shows,
        // the resize has been dealt with; a resize that slipped through is undone at once.
        const auto before = windowBounds();
        const auto id = juce::String ((juce::int64) mainWindow);
        ASSERT_TRUE (xdotool ("windowsize " + id + " 1000 600"));
        ASSERT_TRUE (xdotool ("windowmove " + id + " " + at (before.getPosition() + juce::Point<int> (7, 5))));
        ASSERT_TRUE (waitUntil ([&] { return windowBounds().getPosition() != before.getPosition(); })) << describeWindowAndTwin();
        EXPECT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();
        screenshot (juce::String ("standalone-openbox-") + resizeCase.view + ".png"); // for review only
    }
}

TEST_F (StandaloneProgram, CtrlQQuitsStoringTheStateAndTheJackSettingsThatTheNextStartUses)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (click ("KeyboardButton"));
    twin.toggle ("KeyboardButton");
    ASSERT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();

    ASSERT_TRUE (xdotool ("windowfocus --sync " + juce::String ((juce::int64) mainWindow) + " key ctrl+q"));
    ASSERT_EQ (program->waitForExit (changeTimeoutMs), 0) << program->getLog();

    {
        const auto settings = sandbox.openSettings();
        const auto lastState = settings->getValue ("LastState");
        EXPECT_TRUE (lastState.length() % 2 == 0 && lastState.containsOnly ("0123456789abcdef")) << lastState;
        juce::MemoryBlock stateBytes;
        stateBytes.loadFromHexString (lastState);
        const auto state = Quellmark::Misc::readStateBlob (stateBytes.getData(), stateBytes.getSize());
        ASSERT_NE (state, nullptr) << lastState;
        EXPECT_FALSE (state->getBoolAttribute ("ShowKeyboard", true));
        const auto audioSettings = settings->getXmlValue ("AudioSettings");
        ASSERT_NE (audioSettings, nullptr);
        EXPECT_EQ (audioSettings->getStringAttribute ("deviceType"), "JACK");
        EXPECT_EQ (audioSettings->getStringAttribute ("audioOutputDeviceName"), "system");
    }

    // The program plays on JACK again, and its window has the size of the twin without keyboard.
    startProgram();
}

TEST_F (StandaloneProgram, SplashShowsCentredWhileTheProgramStartsAndThenGoes)
{
    launchProgram();
    std::optional<Window> splash;
    ASSERT_TRUE (waitUntil ([this, &splash] { return (splash = windows.findMapped ("Welcome to Zarn")).has_value(); }, startTimeoutMs))
        << program->getLog();
    EXPECT_TRUE (screenshot ("standalone-splash.png"));

    const auto bounds = windows.boundsOf (*splash);
    EXPECT_EQ (bounds.getWidth(), 363);
    EXPECT_EQ (bounds.getHeight(), 363);
    EXPECT_EQ (bounds.getCentre(), windows.screenBounds().getCentre());

    EXPECT_TRUE (waitUntil ([this] { return ! windows.findMapped ("Welcome to Zarn").has_value(); }, startTimeoutMs));
    EXPECT_TRUE (windows.findMapped ("Zarn").has_value());
}

TEST_F (StandaloneProgram, PreferencesAndAboutOpenFromThePanel)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    ASSERT_TRUE (click ("SettingsButton"));
    ASSERT_TRUE (waitUntil ([this] { return windows.findMapped ("Options").has_value(); })) << program->getLog();
    EXPECT_TRUE (screenshot ("standalone-preferences.png"));
    ASSERT_TRUE (xdotool ("key Escape"));
    ASSERT_TRUE (waitUntil ([this] { return ! windows.findMapped ("Options").has_value(); }));

    // The about box is drawn over the middle of the panel.
    const auto middle = onScreen (twin.panel->getLocalBounds().getCentre());
    const auto before = windows.pixelAt (middle);
    ASSERT_TRUE (click ("LogoButtonQuellmark"));
    EXPECT_TRUE (waitUntil ([&] { return windows.pixelAt (middle) != before; }));
    EXPECT_TRUE (screenshot ("standalone-about.png"));
}

juce::String idOf (Window window)
{
    return juce::String ((juce::int64) window);
}

// Ctrl+Q typed into a window of the program that was given the focus, Ctrl held until the test
// ends: JUCE takes the modifiers of a key from the X server's present state once it has polled
// them in between, and a program slowed down by a loaded machine may read the Q after a quick
// hand has let go of Ctrl.
bool pressCtrlQIn (Window window)
{
    return xdotool ("windowfocus --sync " + idOf (window) + " keydown ctrl key q");
}

// Quitting with the options window open, on a first start (nothing stored yet): the window
// closes with the editor, before the engine and the devices go, and whatever the window
// changed is in the same settings as the state the program stores on its way out.
struct QuitWay
{
    const char* name;
    std::function<void (StandaloneProgram&)> quit;
};

struct QuitWithOptionsOpen : StandaloneProgram, ::testing::WithParamInterface<QuitWay>
{
    void requestClose() { ASSERT_TRUE (windows.requestClose (mainWindow)); }
    void signalProgram (int number) { program->sendSignal (number); }
    void pressCtrlQInOptions() { ASSERT_TRUE (pressCtrlQIn (optionsWindow)); }

    // Where the CPU-warning switch is on the screen, learnt from a panel of the twin.
    juce::Rectangle<int> cpuWarningSwitchIn (Window options) const
    {
        PreferencesPanel panel (*twin.engine.engine, nullptr);
        auto* toggle = Quellmark::Resources::ResourceManager::findChildByName (panel.getPage (0), "EnableCPUWarn");
        return panel.getLocalArea (toggle, toggle->getLocalBounds()) + windows.boundsOf (options).getPosition();
    }

    Window optionsWindow {};
};

const QuitWay quitWays[] {
    { "CloseButton", [] (StandaloneProgram& test) { static_cast<QuitWithOptionsOpen&> (test).requestClose(); } },
    { "Terminate", [] (StandaloneProgram& test) { static_cast<QuitWithOptionsOpen&> (test).signalProgram (SIGTERM); } },
    { "Hangup", [] (StandaloneProgram& test) { static_cast<QuitWithOptionsOpen&> (test).signalProgram (SIGHUP); } },
    { "CtrlQ", [] (StandaloneProgram& test) { static_cast<QuitWithOptionsOpen&> (test).pressCtrlQInOptions(); } },
};

TEST_P (QuitWithOptionsOpen, StoresTheCurrentState)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (click ("KeyboardButton"));
    twin.toggle ("KeyboardButton");
    ASSERT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();

    ASSERT_TRUE (click ("SettingsButton"));
    std::optional<Window> options;
    ASSERT_TRUE (waitUntil ([&] { return (options = windows.findMapped ("Options")).has_value(); })) << program->getLog();
    optionsWindow = *options;
    // Switched off and on again: the window has written to the settings. Each click is waited
    // for in the switch's tick box, so the quit cannot overtake the second one.
    const auto cpuWarningSwitch = cpuWarningSwitchIn (*options);
    const juce::Rectangle<int> tickBox { cpuWarningSwitch.getX() + 6, cpuWarningSwitch.getCentreY() - 6, 12, 12 };
    auto shown = windows.digestOf (tickBox);
    const auto settledAfterChange = [&]
    {
        const auto before = shown;
        shown = windows.digestOf (tickBox);
        return waitUntil ([&] { const auto now = windows.digestOf (tickBox); return std::exchange (shown, now) == now && now != before; });
    };
    ASSERT_TRUE (xdotool ("mousemove " + at (cpuWarningSwitch.getCentre()) + " click 1"));
    ASSERT_TRUE (settledAfterChange());
    ASSERT_TRUE (xdotool ("click 1"));
    ASSERT_TRUE (settledAfterChange());

    GetParam().quit (*this);
    ASSERT_EQ (program->waitForExit (changeTimeoutMs), 0) << program->getLog();

    const auto settings = sandbox.openSettings();
    juce::MemoryBlock stateBytes;
    stateBytes.loadFromHexString (settings->getValue ("LastState"));
    const auto state = Quellmark::Misc::readStateBlob (stateBytes.getData(), stateBytes.getSize());
    ASSERT_NE (state, nullptr) << "LastState: " << settings->getValue ("LastState", "(missing)");
    EXPECT_FALSE (state->getBoolAttribute ("ShowKeyboard", true));
    EXPECT_EQ (settings->getValue ("EnableCPUWarning", "(missing)"), "1");
}

INSTANTIATE_TEST_SUITE_P (Ways, QuitWithOptionsOpen, ::testing::ValuesIn (quitWays), rowName);

} // namespace

namespace
{

// Ctrl+Q quits from whichever window of the program has the focus, under a window manager, as
// the quit command does: the state is stored (with a setting changed in "Options" before:
// QuitWithOptionsOpen). Not the splash: keys typed into it go to the component that has the
// focus in the main window, and keys typed while the program still starts are read with the
// modifiers of when they are handled, so a test cannot type into the splash in time.
struct CtrlQWindow;

struct CtrlQFromEveryWindow : StandaloneProgram, ::testing::WithParamInterface<CtrlQWindow>
{
    std::optional<Window> waitForWindow (const char* title) const
    {
        std::optional<Window> window;
        waitUntil ([&] { return (window = windows.findMapped (title)).has_value(); }, startTimeoutMs);
        return window;
    }

    // A window of its own that the main window waits on.
    std::optional<Window> showOptions()
    {
        startProgram();
        if (HasFatalFailure() || ! click ("SettingsButton"))
            return std::nullopt;
        return waitForWindow ("Options");
    }

    // Drawn over the panel, in the main window.
    std::optional<Window> showAboutBox()
    {
        startProgram();
        const auto middle = onScreen (twin.panel->getLocalBounds().getCentre());
        const auto before = windows.pixelAt (middle);
        if (HasFatalFailure() || ! click ("LogoButtonQuellmark") || ! waitUntil ([&] { return windows.pixelAt (middle) != before; }))
            return std::nullopt;
        return mainWindow;
    }

    // A window of its own: a folder where the lock file should be makes the program take its
    // lock in the temporary folder and say so in a box.
    std::optional<Window> showLockErrorBox()
    {
        const auto temporaryFolder = sandbox / "tmp";
        if (! temporaryFolder.createDirectory() || ! sandbox.settingsFolder.getChildFile ("Zarn.lock").createDirectory())
            return std::nullopt;
        startProgram ({ { "TMPDIR", temporaryFolder.getFullPathName().toStdString() } });
        return HasFatalFailure() ? std::nullopt : waitForWindow ("Lock Error");
    }
};

struct CtrlQWindow
{
    const char* name;
    // Starts the program and shows the window; the window to give the focus.
    std::optional<Window> (CtrlQFromEveryWindow::*show)();
};

TEST_P (CtrlQFromEveryWindow, QuitsStoringTheState)
{
    if (! Openbox::isInstalled())
        GTEST_SKIP() << Openbox::whenMissing;
    Openbox windowManager (sandbox.scratch.getFolder());
    ASSERT_TRUE (windowManager.waitUntilRunning (windows, startTimeoutMs)) << windowManager.getLog();

    const auto window = (this->*GetParam().show)();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (window.has_value()) << (program != nullptr ? program->getLog() : juce::String());
    ASSERT_TRUE (pressCtrlQIn (*window));

    ASSERT_EQ (program->waitForExit (startTimeoutMs), 0) << program->getLog();
    EXPECT_TRUE (sandbox.openSettings()->getValue ("LastState").isNotEmpty());
}

const CtrlQWindow ctrlQWindows[] {
    { "Options", &CtrlQFromEveryWindow::showOptions },
    { "AboutBox", &CtrlQFromEveryWindow::showAboutBox },
    { "LockErrorBox", &CtrlQFromEveryWindow::showLockErrorBox },
};
INSTANTIATE_TEST_SUITE_P (Windows, CtrlQFromEveryWindow, ::testing::ValuesIn (ctrlQWindows), rowName);

// A second start on the same settings folder, under a window manager: it ends at once with
// status 0 and says on stderr that the running program's window was brought to the front; and
// it was: mapped again when it was minimised, above another program's window that covered it,
// and a window it waits on (Options, a message box) above it. Which of the two programs had a
// runtime folder, or each its own, does not matter: the lock is the settings folder's.
struct SecondStartRow
{
    const char* name;
    const char* firstRuntimeFolder; // a folder in the sandbox; nullptr: XDG_RUNTIME_DIR unset
    const char* secondRuntimeFolder;
    bool minimised;                  // the first's window, besides being covered
    const char* waitingWindow;       // "Options", "Lock Error" or nullptr
};

struct SecondStart : StandaloneProgram, ::testing::WithParamInterface<SecondStartRow>
{
    ChildProgram::Environment changesFor (const char* runtimeFolder) const
    {
        ChildProgram::Environment changes { { "TMPDIR", temporaryFolder.getFullPathName().toStdString() } };
        if (runtimeFolder == nullptr)
        {
            changes["XDG_RUNTIME_DIR"] = std::nullopt;
            return changes;
        }
        const auto folder = sandbox / runtimeFolder;
        ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
        changes["XDG_RUNTIME_DIR"] = folder.getFullPathName().toStdString();
        return changes;
    }

    std::optional<Window> openWaitingWindow (const juce::String& title)
    {
        if (title == "Options" && ! click ("SettingsButton"))
            return std::nullopt;
        std::optional<Window> window;
        waitUntil ([&] { return (window = windows.findMapped (title.toStdString())).has_value(); });
        return window;
    }

    const juce::File temporaryFolder = sandbox / "tmp";
};

TEST_P (SecondStart, EndsSayingTheRunningWindowWasBroughtToTheFrontAndItWas)
{
    const auto& row = GetParam();
    if (! Openbox::isInstalled())
        GTEST_SKIP() << Openbox::whenMissing;
    Openbox windowManager (sandbox.scratch.getFolder());
    ASSERT_TRUE (windowManager.waitUntilRunning (windows, startTimeoutMs)) << windowManager.getLog();
    ASSERT_TRUE (temporaryFolder.createDirectory());

    const juce::String waitingTitle (row.waitingWindow);
    if (waitingTitle == "Lock Error") // a folder where the lock file should be: the lock goes to TMPDIR
    {
        ASSERT_TRUE (sandbox.settingsFolder.getChildFile ("Zarn.lock").createDirectory());
    }
    startProgram (changesFor (row.firstRuntimeFolder));
    ASSERT_FALSE (HasFatalFailure());
    std::optional<Window> waiting;
    if (waitingTitle.isNotEmpty())
    {
        ASSERT_TRUE ((waiting = openWaitingWindow (waitingTitle)).has_value()) << program->getLog();
    }
    ASSERT_TRUE (waitUntil ([this] { return ! windows.findMapped ("Welcome to Zarn").has_value(); }, startTimeoutMs)) << "the splash goes";

    const CoveringWindow cover ("Another Program");
    ASSERT_TRUE (waitUntil ([&] { return windows.isAbove (cover.getWindow(), mainWindow); }));
    if (row.minimised)
    {
        ASSERT_TRUE (xdotool ("windowminimize --sync " + idOf (mainWindow)));
        ASSERT_TRUE (waitUntil ([&] { return windows.findMapped ("Zarn") != std::optional<Window> (mainWindow); })) << "minimised";
    }

    ChildProgram second ({ ZARN_STANDALONE_PROGRAM }, programEnvironment (changesFor (row.secondRuntimeFolder)), sandbox / "second.log");
    ASSERT_EQ (second.waitForExit (startTimeoutMs), 0) << second.getLog();
    EXPECT_TRUE (second.getLog().contains ("Zarn is running already (settings in " + sandbox.settingsFolder.getFullPathName()
                                           + "); its window was brought to the front."))
        << second.getLog();

    EXPECT_TRUE (waitUntil ([&] { return windows.findMapped ("Zarn") == std::optional<Window> (mainWindow) && windows.isAbove (mainWindow, cover.getWindow()); }))
        << "the main window is mapped and above the other program's";
    if (waiting.has_value())
    {
        EXPECT_TRUE (waitUntil ([&] { return windows.findMapped (waitingTitle.toStdString()) == waiting && windows.isAbove (*waiting, mainWindow); }))
            << waitingTitle << " stays above the main window";
    }
    screenshot ("standalone-second-start-" + juce::String (row.name) + ".png"); // for review only
    EXPECT_TRUE (program->isRunning());
}

const SecondStartRow secondStartRows[] {
    { "NeitherHasARuntimeFolder", nullptr, nullptr, false, nullptr },
    { "OnlyTheFirstHasOne", "runtime", nullptr, true, nullptr },
    { "OnlyTheSecondHasOne", nullptr, "runtime", false, nullptr },
    { "EachHasItsOwn", "runtime", "runtime-2", true, nullptr },
    { "OptionsOpen", "runtime", "runtime", true, "Options" },
    { "LockErrorBoxOpen", "runtime", "runtime", false, "Lock Error" },
};
INSTANTIATE_TEST_SUITE_P (Rows, SecondStart, ::testing::ValuesIn (secondStartRows), rowName);

//==============================================================================
// The JACK server goes away while the program plays, or is not there when it starts.

const juce::String lostLine ("Zarn: the audio device \"system\" (JACK) was lost.");
const juce::String missingLine ("Zarn: the audio device \"system\" (JACK) could not be opened: ");
const juce::String backLine ("Zarn: the audio device \"system\" (JACK) is there again; Zarn plays through it.");

TEST_F (StandaloneProgram, ALostJackServerIsToldOfOnceTheMetersGoDarkAndThePlayingGoesOnWhenItIsBack)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_FALSE (panelIsVeiled());

    // Lost with a key held: the meters must not stay lit.
    ASSERT_TRUE (xdotool ("mousemove " + at (onScreen (twin.pointOnKey (60))) + " mousedown 1"));
    ASSERT_TRUE (waitUntil ([this] { return metersLit(); })) << "the meters light up";
    jack.stop();
    ASSERT_TRUE (waitUntil ([this] { return linesInTheLogWith (lostLine) == 1; })) << program->getLog();
    ASSERT_TRUE (waitUntil ([this] { return panelIsVeiled(); })) << "a message box over the panel";
    EXPECT_TRUE (waitUntil ([this] { return ! metersLit(); })) << "the meters go dark";
    EXPECT_TRUE (screenshot ("standalone-device-lost.png"));
    ASSERT_TRUE (xdotool ("mouseup 1"));
    ASSERT_TRUE (clickOkInTheMessage());
    EXPECT_TRUE (waitUntil ([this] { return ! panelIsVeiled(); })) << "OK closes the box";
    EXPECT_FALSE (metersLit());

    ASSERT_TRUE (jack.restart (startTimeoutMs)) << jack.getLog();
    ASSERT_TRUE (playsOnTheServer()) << "the program connects by itself:\n" << program->getLog();
    EXPECT_TRUE (waitUntil ([this] { return linesInTheLogWith (backLine) == 1; })) << program->getLog();
    const auto peaks = recordAKeyPress ("played-after-the-server-came-back.wav");
    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_GT (peaks[0], -40.0) << "Zarn:out_1";
    EXPECT_GT (peaks[1], -40.0) << "Zarn:out_2";

    // Lost again, and left alone: the box goes by itself when the server is back.
    jack.stop();
    ASSERT_TRUE (waitUntil ([this] { return panelIsVeiled(); })) << program->getLog();
    ASSERT_TRUE (jack.restart (startTimeoutMs)) << jack.getLog();
    ASSERT_TRUE (playsOnTheServer()) << program->getLog();
    EXPECT_TRUE (waitUntil ([this] { return ! panelIsVeiled(); }));
    EXPECT_EQ (linesInTheLogWith (lostLine), 2) << "one line per loss:\n" << program->getLog();
    EXPECT_EQ (linesInTheLogWith (backLine), 2) << program->getLog();
}

TEST_F (StandaloneProgram, QuittingWhileTheJackServerIsGoneKeepsTheJackSettingsAndTheNextStartPlays)
{
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    jack.stop();
    ASSERT_TRUE (waitUntil ([this] { return linesInTheLogWith (lostLine) == 1 && panelIsVeiled(); })) << program->getLog();

    ASSERT_TRUE (windows.requestClose (mainWindow));
    ASSERT_EQ (program->waitForExit (changeTimeoutMs), 0) << program->getLog();
    EXPECT_EQ (storedDeviceSettings(), "JACK \"system\"");

    ASSERT_TRUE (jack.restart (startTimeoutMs)) << jack.getLog();
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    EXPECT_FALSE (panelIsVeiled());
    const auto peaks = recordAKeyPress ("played-at-the-next-start.wav");
    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_GT (peaks[0], -40.0) << "Zarn:out_1";
    EXPECT_GT (peaks[1], -40.0) << "Zarn:out_2";
}

TEST_F (StandaloneProgram, AStartWithoutTheJackServerNamesTheDeviceKeepsItAndPlaysOnceTheServerIsThere)
{
    jack.stop();
    launchProgram();
    ASSERT_TRUE (waitUntil ([this] { return windows.findMapped ("Zarn").has_value() || ! program->isRunning(); }, startTimeoutMs));
    ASSERT_TRUE (program->isRunning()) << program->getLog();
    mainWindow = *windows.findMapped ("Zarn");
    ASSERT_TRUE (waitUntil ([this] { return windowHasTheTwinsSize(); })) << describeWindowAndTwin();
    EXPECT_EQ (linesInTheLogWith (missingLine), 1) << program->getLog();
    ASSERT_TRUE (waitUntil ([this] { return panelIsVeiled(); })) << "a message box over the panel";
    EXPECT_TRUE (screenshot ("standalone-device-missing.png"));

    ASSERT_TRUE (jack.restart (startTimeoutMs)) << jack.getLog();
    ASSERT_TRUE (playsOnTheServer()) << "the program connects by itself:\n" << program->getLog();
    EXPECT_TRUE (waitUntil ([this] { return ! panelIsVeiled(); })) << "the box goes";
    EXPECT_EQ (linesInTheLogWith (backLine), 1) << program->getLog();
    const auto peaks = recordAKeyPress ("played-once-the-server-was-there.wav");
    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_GT (peaks[0], -40.0) << "Zarn:out_1";

    ASSERT_TRUE (windows.requestClose (mainWindow));
    ASSERT_EQ (program->waitForExit (changeTimeoutMs), 0) << program->getLog();
    EXPECT_EQ (storedDeviceSettings(), "JACK \"system\"");
}

} // namespace
