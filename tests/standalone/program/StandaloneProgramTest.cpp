// The built standalone program, started for real: on the private X server of the window
// tests, with a JACK server of its own on the dummy driver for sound, and settings, lock
// and presets in a scratch folder. Ways of quitting it must all end in the program's own
// shutdown, which stores "LastState" and "AudioSettings"; a device that cannot be opened is
// reported on stderr, not in a message box.

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros (None, Status, ...) would clash with the headers above: it comes last.
#include "support/ChildProgram.h"
#include "support/DummyJackServer.h"
#include "support/ProgramSandbox.h"
#include "support/TopLevelWindows.h"
#include "support/WaitUntil.h"
#include "support/Xdotool.h"

namespace
{

constexpr int startTimeoutMs = 15000;

class StandaloneProgram;

struct QuitRow
{
    const char* name;
    std::function<void (StandaloneProgram& test)> quit;
};

class StandaloneProgram : public ::testing::TestWithParam<QuitRow>
{
public:
    void signalProgram (int number) { program->sendSignal (number); }

    // Ctrl+Q typed into the main window: the editor lets it go up to the window's key mappings.
    void pressCtrlQ()
    {
        std::optional<Window> window;
        ASSERT_TRUE (waitUntil ([&] { return (window = windows.findMapped ("Zarn")).has_value(); }, startTimeoutMs))
            << "no window titled Zarn";
        ASSERT_TRUE (xdotool ("windowfocus --sync " + juce::String ((juce::int64) *window)));
        ASSERT_TRUE (xdotool ("key --clearmodifiers ctrl+q"));
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE (windows.isConnected()) << "run me under tools/xvfb-run.sh";
        ASSERT_TRUE (jack.waitUntilRunning (startTimeoutMs)
                     && waitUntil ([this] { return jack.hasPort ("system:playback_1"); }, startTimeoutMs))
            << "the dummy JACK server did not start:\n" << jack.getLog();
        ASSERT_TRUE (sandbox.writeJackAudioSettings());
    }

    // Starts the program and waits until it plays: its output ports are on the server.
    void startProgram()
    {
        program = std::make_unique<ChildProgram> (std::vector<std::string> { ZARN_STANDALONE_PROGRAM }, sandbox.environment (jack.getName()),
                                                  sandbox / "program.log");
        ASSERT_TRUE (waitUntil ([this] { return jack.hasPort ("Zarn:out_1"); }, startTimeoutMs))
            << "the program did not open the JACK device:\n" << program->getLog();
    }

    const ProgramSandbox sandbox { "zarn-program" };
    const TopLevelWindows windows;
    DummyJackServer jack { sandbox / "jackd.log" };
    // Declared after the server: the program ends before the server goes.
    std::unique_ptr<ChildProgram> program;
};

TEST_P (StandaloneProgram, QuittingStoresTheStateAndTheAudioSettings)
{
    ASSERT_FALSE (sandbox.openSettings()->containsKey ("LastState"));
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    GetParam().quit (*this);
    ASSERT_FALSE (HasFatalFailure());
    EXPECT_EQ (program->waitForExit (10000), 0) << "the program ends by itself, normally";

    const auto settings = sandbox.openSettings();
    EXPECT_TRUE (settings->getValue ("LastState").isNotEmpty());
    const auto audioSettings = settings->getXmlValue ("AudioSettings");
    ASSERT_NE (audioSettings, nullptr);
    EXPECT_EQ (audioSettings->getStringAttribute ("deviceType"), "JACK");
}

const QuitRow quitRows[] {
    { "Terminate", [] (StandaloneProgram& test) { test.signalProgram (SIGTERM); } },
    { "Hangup", [] (StandaloneProgram& test) { test.signalProgram (SIGHUP); } },
    { "CtrlQ", [] (StandaloneProgram& test) { test.pressCtrlQ(); } },
};
INSTANTIATE_TEST_SUITE_P (Rows, StandaloneProgram, ::testing::ValuesIn (quitRows), rowName);

} // namespace

namespace
{

// The program where the audio device cannot be opened: the only one there is a PCM that ALSA
// lists but cannot open (a private ALSA configuration), and there is no JACK server.
class UnopenableDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windows.isConnected()) << "run me under tools/xvfb-run.sh";
        ASSERT_TRUE (alsaConfig.replaceWithText ("pcm.zarnunplugged {\n"
                                                 "    type hw\n"
                                                 "    card 31\n"
                                                 "    hint { show on description \"Unplugged Output\" }\n"
                                                 "}\n"));
    }

    std::unique_ptr<ChildProgram> startProgram (const juce::String& logName) const
    {
        auto environment = sandbox.environment ("zarn-none-" + std::to_string (::getpid()));
        environment["ALSA_CONFIG_PATH"] = alsaConfig.getFullPathName().toStdString();
        environment["JACK_NO_START_SERVER"] = "1";
        return std::make_unique<ChildProgram> (std::vector<std::string> { ZARN_STANDALONE_PROGRAM }, environment, sandbox / logName);
    }

    juce::StringArray visibleWindowTitles() const
    {
        juce::StringArray titles;
        for (const auto& title : windows.mappedTitles())
            titles.add (title);
        return titles;
    }

    bool waitForMainWindow() const
    {
        return waitUntil ([this] { return windows.findMapped ("Zarn").has_value(); }, startTimeoutMs);
    }

    const ProgramSandbox sandbox { "zarn-program" };
    const juce::File alsaConfig = sandbox / "asound.conf";
    const TopLevelWindows windows;
};

TEST_F (UnopenableDevice, IsReportedOnStderrWithoutAMessageBoxAndTheProgramRuns)
{
    const auto program = startProgram ("program.log");
    ASSERT_TRUE (waitForMainWindow());
    juce::Thread::sleep (500);

    EXPECT_TRUE (program->getLog().contains ("Zarn: the audio device could not be opened: ")) << program->getLog();
    const auto titles = visibleWindowTitles();
    EXPECT_FALSE (titles.isEmpty());
    for (const auto& title : titles)
        EXPECT_TRUE (title == "Zarn" || title == "Welcome to Zarn") << "a window titled \"" << title << "\"";
    EXPECT_TRUE (program->isRunning());

    program->sendSignal (SIGTERM);
    EXPECT_EQ (program->waitForExit (10000), 0);
}

// The settings folder's lock: a second start ends at once, before its splash or window, and
// the first one plays on (its window comes to the front: StandaloneXvfbTest's SecondStart).
TEST_F (UnopenableDevice, ASecondStartEndsAtOnceAndLeavesTheFirstRunning)
{
    const auto first = startProgram ("first.log");
    ASSERT_TRUE (waitForMainWindow());
    ASSERT_TRUE (waitUntil ([this] { return ! visibleWindowTitles().contains ("Welcome to Zarn"); }, startTimeoutMs)) << "the splash goes";

    const auto second = startProgram ("second.log");
    EXPECT_EQ (second->waitForExit (3000), 0);
    EXPECT_EQ (visibleWindowTitles(), juce::StringArray ("Zarn")) << "one window, the first program's";
    EXPECT_TRUE (first->isRunning());

    first->sendSignal (SIGTERM);
    EXPECT_EQ (first->waitForExit (10000), 0);
}

} // namespace
