// The built standalone program, started for real: on the private X server of the window
// tests, with a JACK server of its own on the dummy driver for sound, and settings, lock
// and presets in a scratch folder. Ways of quitting it must all end in the program's own
// shutdown, which stores "LastState" and "AudioSettings"; a device that cannot be opened is
// reported on stderr, not in a message box.

#include "NamedRows.h"
#include "ScratchFolder.h"
#include "common/ApplicationPropertiesUser.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// A child process with its pid, so the test can signal it; killed if still there at the end.
class Process
{
public:
    // errorFile: where its stderr goes; empty: the test's own.
    explicit Process (const std::vector<std::string>& arguments, const std::string& errorFile = {})
    {
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        if (! errorFile.empty())
            ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        ::posix_spawn_file_actions_destroy (&actions);
    }

    ~Process()
    {
        if (isRunning())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool isRunning()
    {
        if (pid <= 0 || exitStatus)
            return false;
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) != pid)
            return true;
        exitStatus = status;
        return false;
    }

    void signal (int number) const { ::kill (pid, number); }

    // The exit code once the process ended by itself in time; -1 otherwise.
    int waitForExit (int milliseconds)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (isRunning() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (20);
        if (! exitStatus || ! WIFEXITED (*exitStatus))
            return -1;
        return WEXITSTATUS (*exitStatus);
    }

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// The output of a short helper command (jack_lsp, xdotool), empty when it failed.
juce::String outputOf (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    const auto output = process.readAllProcessOutput();
    return process.getExitCode() == 0 ? output : juce::String();
}

bool succeeds (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return false;
    process.readAllProcessOutput();
    return process.getExitCode() == 0;
}

bool waitUntil (const std::function<bool()>& condition, int milliseconds = 15000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;
        juce::Thread::sleep (50);
    }
    return true;
}

struct QuitRow
{
    const char* name;
    std::function<void (Process& program)> quit;
};

class StandaloneProgram : public ::testing::TestWithParam<QuitRow>
{
protected:
    void SetUp() override
    {
        // A server name of each test's own: a server of the test before may still be going.
        static int serversStarted = 0;
        const auto serverName = "zarn-" + std::to_string (::getpid()) + "-" + std::to_string (++serversStarted);
        ::setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", scratch.getFolder().getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_DIRS", (scratch / "data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", scratch.getFolder().getFullPathName().toRawUTF8(), 1);

        jackServer = std::make_unique<Process> (std::vector<std::string> { "jackd", "-n", serverName, "--no-realtime",
                                                                           "-d", "dummy", "-r", "48000", "-p", "256" });
        ASSERT_TRUE (waitUntil ([] { return outputOf ({ "jack_lsp" }).contains ("system:playback_1"); }))
            << "the dummy JACK server did not start";

        juce::XmlElement audioSettings ("DEVICESETUP");
        audioSettings.setAttribute ("deviceType", "JACK");
        audioSettings.setAttribute ("audioOutputDeviceName", "system");
        openSettings()->setValue ("AudioSettings", &audioSettings);
    }

    void TearDown() override
    {
        program.reset();
        if (jackServer != nullptr)
            jackServer->signal (SIGTERM);
        if (jackServer != nullptr && jackServer->waitForExit (5000) < 0)
            jackServer.reset();
    }

    std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> openSettings() const
    {
        return std::make_unique<Quellmark::Misc::ApplicationPropertiesUser> ("Zarn", settingsFolder());
    }

    juce::File settingsFolder() const { return scratch / "Quellmark"; }

    // Starts the program and waits until it plays: its output ports are on the server.
    void startProgram()
    {
        program = std::make_unique<Process> (std::vector<std::string> { ZARN_STANDALONE_PROGRAM });
        ASSERT_TRUE (waitUntil ([] { return outputOf ({ "jack_lsp" }).contains ("Zarn:out_1"); }))
            << "the program did not open the JACK device";
    }

    const ScratchFolder scratch { "zarn-program" };
    std::unique_ptr<Process> jackServer;
    std::unique_ptr<Process> program;
};

TEST_P (StandaloneProgram, QuittingStoresTheStateAndTheAudioSettings)
{
    ASSERT_FALSE (openSettings()->containsKey ("LastState"));
    startProgram();
    ASSERT_FALSE (HasFatalFailure());

    GetParam().quit (*program);
    ASSERT_FALSE (HasFatalFailure());
    EXPECT_EQ (program->waitForExit (10000), 0) << "the program ends by itself, normally";

    const auto settings = openSettings();
    EXPECT_TRUE (settings->getValue ("LastState").isNotEmpty());
    const auto audioSettings = settings->getXmlValue ("AudioSettings");
    ASSERT_NE (audioSettings, nullptr);
    EXPECT_EQ (audioSettings->getStringAttribute ("deviceType"), "JACK");
}

// Ctrl+Q typed into the main window: the editor lets it go up to the window's key mappings.
void pressCtrlQ (Process&)
{
    juce::String window;
    ASSERT_TRUE (waitUntil ([&] { return (window = outputOf ({ "xdotool", "search", "--name", "^Zarn$" }).trim()).isNotEmpty(); }))
        << "no window titled Zarn";
    window = window.upToFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (succeeds ({ "xdotool", "windowfocus", "--sync", window }));
    ASSERT_TRUE (succeeds ({ "xdotool", "key", "--clearmodifiers", "ctrl+q" }));
}

const QuitRow quitRows[] {
    { "Terminate", [] (Process& program) { program.signal (SIGTERM); } },
    { "Hangup", [] (Process& program) { program.signal (SIGHUP); } },
    { "CtrlQ", pressCtrlQ },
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
        const auto alsaConfig = scratch / "asound.conf";
        ASSERT_TRUE (alsaConfig.replaceWithText ("pcm.zarnunplugged {\n"
                                                 "    type hw\n"
                                                 "    card 31\n"
                                                 "    hint { show on description \"Unplugged Output\" }\n"
                                                 "}\n"));
        for (const auto& [name, value] : variables (alsaConfig))
            ::setenv (name, value.c_str(), 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : variables ({}))
            ::unsetenv (name);
    }

    std::vector<std::pair<const char*, std::string>> variables (const juce::File& alsaConfig) const
    {
        const auto folder = scratch.getFolder().getFullPathName().toStdString();
        return { { "ALSA_CONFIG_PATH", alsaConfig.getFullPathName().toStdString() },
                 { "JACK_DEFAULT_SERVER", "zarn-none-" + std::to_string (::getpid()) },
                 { "JACK_NO_START_SERVER", "1" },
                 { "XDG_CONFIG_HOME", folder },
                 { "XDG_DATA_DIRS", folder + "/data" },
                 { "XDG_RUNTIME_DIR", folder } };
    }

    static juce::StringArray visibleWindowTitles()
    {
        juce::StringArray titles;
        for (const auto& window : juce::StringArray::fromLines (outputOf ({ "xdotool", "search", "--onlyvisible", "--name", "." }).trim()))
            titles.add (outputOf ({ "xdotool", "getwindowname", window }).trim());
        return titles;
    }

    static bool waitForMainWindow()
    {
        return waitUntil ([] { return outputOf ({ "xdotool", "search", "--name", "^Zarn$" }).isNotEmpty(); });
    }

    const ScratchFolder scratch { "zarn-program" };
};

TEST_F (UnopenableDevice, IsReportedOnStderrWithoutAMessageBoxAndTheProgramRuns)
{
    const auto errors = scratch / "stderr.txt";
    Process program ({ ZARN_STANDALONE_PROGRAM }, errors.getFullPathName().toStdString());
    ASSERT_TRUE (waitForMainWindow());
    juce::Thread::sleep (500);

    EXPECT_TRUE (errors.loadFileAsString().contains ("Zarn: the audio device could not be opened: ")) << errors.loadFileAsString();
    const auto titles = visibleWindowTitles();
    EXPECT_FALSE (titles.isEmpty());
    for (const auto& title : titles)
        EXPECT_TRUE (title == "Zarn" || title == "Welcome to Zarn") << "a window titled \"" << title << "\"";
    EXPECT_TRUE (program.isRunning());

    program.signal (SIGTERM);
    EXPECT_EQ (program.waitForExit (10000), 0);
}

// The user's lock: a second start ends at once, before its splash or window, and the first
// one plays on.
TEST_F (UnopenableDevice, ASecondStartEndsAtOnceAndLeavesTheFirstRunning)
{
    Process first ({ ZARN_STANDALONE_PROGRAM }, (scratch / "first.txt").getFullPathName().toStdString());
    ASSERT_TRUE (waitForMainWindow());
    ASSERT_TRUE (waitUntil ([] { return ! visibleWindowTitles().contains ("Welcome to Zarn"); })) << "the splash goes";

    Process second ({ ZARN_STANDALONE_PROGRAM }, (scratch / "second.txt").getFullPathName().toStdString());
    EXPECT_EQ (second.waitForExit (3000), 0);
    EXPECT_EQ (visibleWindowTitles(), juce::StringArray ("Zarn")) << "one window, the first program's";
    EXPECT_TRUE (first.isRunning());

    first.signal (SIGTERM);
    EXPECT_EQ (first.waitForExit (10000), 0);
}

} // namespace
