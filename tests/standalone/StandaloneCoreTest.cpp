// The standalone program's core on a ticking test device, with settings and lock in a
// scratch folder: start-up and shutdown with the settings file, the single-instance lock,
// the CPU monitor, the commands, MIDI reaching the engine, and the chosen device kept when
// it is missing at the start or goes away while it plays.

#include "InertProcessor.h"
#include "MessageLoop.h"
#include "NamedRows.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "engine/AudioEngine.h"
#include "support/TickingDeviceType.h"
#include "common/ApplicationPropertiesUser.h"
#include "standalone/StandaloneCore.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A processor whose state is whatever the test sets, and which remembers what it was given.
class StateProcessor final : public InertProcessor
{
public:
    // Only a stereo output bus and no input bus.
    StateProcessor() : InertProcessor ("State", BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    // Plays silence: only its state handling matters to the tests.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }

    // Hands out whatever the test put into state; an empty state gives an empty block.
    void getStateInformation (juce::MemoryBlock& destination) override { destination = state; }
    void setStateInformation (const void* data, int size) override
    {
        // The count tells "never restored" apart from "restored with empty data", which comparing
        // the restored bytes alone could not.
        ++restoreCount;
        restored = juce::MemoryBlock (data, (size_t) size);
    }

    juce::MemoryBlock state;
    juce::MemoryBlock restored;
    int restoreCount = 0;
};

// Records every display call instead of drawing. displayChanges counts both setters, so a test can
// prove that no display call was made at all.
class PanelDouble final : public juce::Component,
                          public StandalonePanel
{
public:
    // warningEnabled stands for the player's option: a test switches it off to check that the
    // displays stay untouched.
    bool isCpuWarningEnabled() const override { return warningEnabled; }
    void setCpuOverloadDisplayVisible (bool visible) override { overloadShown = visible; ++displayChanges; }
    void setCpuWarningDisplayVisible (bool visible) override { warningShown = visible; ++displayChanges; }
    void openPreferences() override { ++preferencesOpened; }
    void showAbout() override { ++aboutShown; }

    bool warningEnabled = true;
    bool overloadShown = false;
    bool warningShown = false;
    int displayChanges = 0;
    int preferencesOpened = 0;
    int aboutShown = 0;
};

class StandaloneCoreTest : public ::testing::Test
{
protected:
    // Everything the core touches lives in the scratch folder, with the lock in its "run"
    // subfolder. The device manager uses the ticking test device. The CPU load is whatever cpuLoad
    // holds when the core asks, so a test sets the load directly. An empty createProcessor suits
    // the tests that never call initialise.
    StandaloneCore::Seams seamsWith (std::function<std::unique_ptr<juce::AudioProcessor>()> createProcessor)
    {
        StandaloneCore::Seams seams;
        seams.settingsFolder = scratch.getFolder();
        seams.lockFolder = scratch / "run";
        seams.createProcessor = std::move (createProcessor);
        seams.createDeviceManager = [] { return TickingDeviceType::makeDeviceManager(); };
        // Captures this, so the seams must not be used after the fixture is gone.
        seams.readCpuLoad = [this] { return cpuLoad; };
        return seams;
    }

    StandaloneCore::Seams engineSeams()
    {
        // The engine gets its locations from the same scratch folder, so nothing outside it is
        // written.
        return seamsWith ([folder = scratch.getFolder()] { return std::make_unique<AudioEngine> (scratchLocations (folder)); });
    }

    // created refers to the caller's pointer and is set only when the core actually asks for a
    // processor. A caller's nullptr therefore survives a start that was refused before any
    // processor was created.
    StandaloneCore::Seams stateSeams (StateProcessor*& created, juce::MemoryBlock state)
    {
        return seamsWith ([&created, state]
                          {
                              auto processor = std::make_unique<StateProcessor>();
                              processor->state = state;
                              created = processor.get();
                              return processor;
                          });
    }

    // A new reader on each call, under the same product name and folder as the core, so it sees
    // what the core has written by then.
    std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> openSettings() const
    {
        return std::make_unique<Quellmark::Misc::ApplicationPropertiesUser> ("Zarn", scratch.getFolder());
    }

    // nullptr when no device is open, or when the open device is not a TickingDevice.
    static TickingDevice* tickingDevice (const StandaloneCore& core)
    {
        return dynamic_cast<TickingDevice*> (core.getDeviceManager()->getCurrentAudioDevice());
    }

    // The target is relative to the blocks already played: with 10 played and a count of 3, it
    // waits until 13. It returns false when deliverMessagesUntil gives up.
    static bool waitForBlocks (const TickingDevice& device, int count)
    {
        const auto target = device.getBlocksPlayed() + count;
        return deliverMessagesUntil ([&] { return device.getBlocksPlayed() >= target; });
    }

    // Declared first, so JUCE is initialised before the other members exist and shut down after
    // they are gone.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "zarn-standalone" };
    double cpuLoad = 0.0;
};

//==============================================================================
TEST_F (StandaloneCoreTest, FirstStartOpensTheDefaultDeviceAndQuittingStoresOnlyTheState)
{
    StandaloneCore core (engineSeams());
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);

    auto* device = tickingDevice (core);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), TickingDeviceType::deviceName);
    // The core opens outputs only: no input channel, and both channels of the stereo output.
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 0);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_TRUE (waitForBlocks (*device, 3)) << "the device plays the engine";
    // The engine is handed the core's device manager.
    EXPECT_NE (dynamic_cast<AudioEngine&> (*core.getProcessor()).getAudioDeviceManager(), nullptr);

    core.shutdown();

    const auto settings = openSettings();
    EXPECT_TRUE (settings->getValue ("LastState").isNotEmpty());
    // The device was never changed from the default, so no device choice is written; only the
    // state is.
    EXPECT_FALSE (settings->containsKey ("AudioSettings"));
}

TEST_F (StandaloneCoreTest, ADeviceThatCannotOpenIsReportedOnStderrAndTheProgramRunsSilent)
{
    auto seams = engineSeams();
    // The ticking device manager is made to fail opening with this text. initialise still reports
    // started, and the text reaches stderr.
    seams.createDeviceManager = [] { return TickingDeviceType::makeDeviceManager ("the device is busy"); };
    StandaloneCore core (seams);

    ::testing::internal::CaptureStderr();
    // Only initialise runs while stderr is captured, so the captured text is what the start
    // printed.
    const auto result = core.initialise();
    const auto printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ (result, StandaloneCore::StartResult::started);
    EXPECT_NE (printed.find ("the device is busy"), std::string::npos) << printed;
    EXPECT_EQ (core.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    core.shutdown();
}

// A full disk at quit (writes stop at 4 KiB): the settings file stays as it was, and the
// player reads on stderr why, and that the last state and the changed settings are lost.
TEST_F (StandaloneCoreTest, ASettingsFileThatCannotBeWrittenAtQuitStaysAndIsReported)
{
    // The settings file the core writes, given one value beforehand so that afterwards it can be
    // compared with its old text.
    const auto file = scratch / "Zarn.prop";
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"Kept\" val=\"1\"/></PROPERTIES>\n"));
    const auto before = file.loadFileAsString();
    StateProcessor* processor = nullptr;
    // 8000 zero bytes of state become 16000 hex characters, well beyond the 4096-byte limit set
    // below, so writing the file has to fail.
    StandaloneCore core (stateSeams (processor, juce::MemoryBlock (8000, true)));
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);

    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the test process.
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ::getrlimit (RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered, so the saved limits can be put back afterwards.
    rlimit full = saved;
    full.rlim_cur = 4096;
    ::setrlimit (RLIMIT_FSIZE, &full);
    ::testing::internal::CaptureStderr();
    // Shutdown is the only step that runs under the limit. The limit is restored straight
    // afterwards, so later output of the test can be written.
    core.shutdown();
    const auto printed = ::testing::internal::GetCapturedStderr();
    ::setrlimit (RLIMIT_FSIZE, &saved);

    // The old text is still there byte for byte, so the failed save left the file untouched.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_NE (printed.find ("File could not be written! The last state was not stored in " + file.getFullPathName().toStdString() + " and is lost"),
               std::string::npos) << printed;
    EXPECT_NE (printed.find (file.getFullPathName().toStdString() + " could not be written! The settings changed since its last save are lost."),
               std::string::npos) << printed;
    // The pattern only matches names that begin with a dot, so Zarn.prop itself is not counted.
    EXPECT_EQ (scratch.getFolder().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file is left";
}

//==============================================================================
struct StateRow
{
    const char* name;
    // Handed to the processor as its state; storedText is the LastState text expected on disk.
    std::vector<unsigned char> bytes;
    const char* storedText;
};

class StoredState : public StandaloneCoreTest, public ::testing::WithParamInterface<StateRow>
{
};

TEST_P (StoredState, IsWrittenAsHexAndRestoredOnlyWhenNotEmpty)
{
    const auto& row = GetParam();
    // An empty vector gives an empty block of size 0.
    const juce::MemoryBlock state (row.bytes.data(), row.bytes.size());

    StateProcessor* first = nullptr;
    {
        // The first run stores the state at its shutdown.
        StandaloneCore core (stateSeams (first, state));
        ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);
        // The scratch folder starts without a settings file, so the first run has nothing to
        // restore.
        EXPECT_EQ (first->restoreCount, 0) << "nothing stored yet";
        core.shutdown();
    }
    // "(missing)" tells an absent key from an empty value: the Empty row expects "", so even an
    // empty state is written, as an empty value.
    EXPECT_EQ (openSettings()->getValue ("LastState", "(missing)"), row.storedText);

    StateProcessor* second = nullptr;
    StandaloneCore core (stateSeams (second, state));
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);
    // The second run restores only a state that is not empty, and restores it once.
    EXPECT_EQ (second->restoreCount, state.isEmpty() ? 0 : 1);
    EXPECT_EQ (second->restored, state.isEmpty() ? juce::MemoryBlock() : state);
    core.shutdown();
}

// Two hex digits per byte, leading zero kept: { 0x00, 0xab, 0x10 } gives "00ab10".
const StateRow stateRows[] {
    { "Empty", {}, "" },
    { "ThreeBytes", { 0x00, 0xab, 0x10 }, "00ab10" },
};
INSTANTIATE_TEST_SUITE_P (Rows, StoredState, ::testing::ValuesIn (stateRows), rowName);

//==============================================================================
// Each row: the load read, the state it leads to, and both displays afterwards.
struct CpuStep
{
    double load;
    // The state checkCpuLoad must report after reading load.
    StandaloneCore::CpuLoadState state;
    bool overloadShown;
    bool warningShown;
};

// Short names keep the table of steps below readable.
constexpr auto normal = StandaloneCore::cpuLoadNormal;
constexpr auto warning = StandaloneCore::cpuLoadWarning;
constexpr auto overload = StandaloneCore::cpuLoadOverload;

// Each step starts from the state the one before left. 0.8 enters warning. 0.72 keeps warning,
// although 0.69 leaves it. 1.0 jumps straight to overload. 0.96 keeps overload. 0.9 falls back
// only as far as warning. Each state shows at most its own display.
const CpuStep cpuSteps[] {
    { 0.8, warning, false, true },
    { 0.72, warning, false, true },
    { 0.69, normal, false, false },
    { 1.0, overload, true, false },
    { 0.96, overload, true, false },
    { 0.9, warning, false, true },
};

TEST_F (StandaloneCoreTest, CpuMonitorFollowsTheLoadWithHysteresisAndShowsTheState)
{
    // No initialise: the monitor needs only the load seam and a panel, not a processor or devices.
    StandaloneCore core (seamsWith ({}));
    PanelDouble panel;
    core.setPanel (&panel);

    for (const auto& step : cpuSteps)
    {
        // A failure then names the load of the step it happened at.
        SCOPED_TRACE (step.load);
        cpuLoad = step.load;
        core.checkCpuLoad();
        EXPECT_EQ (core.getCpuLoadState(), step.state);
        EXPECT_EQ (panel.overloadShown, step.overloadShown);
        EXPECT_EQ (panel.warningShown, step.warningShown);
    }
}

TEST_F (StandaloneCoreTest, WithTheWarningOffTheDisplaysStayButTheStateFollows)
{
    // With the warning switched off, the state still follows the table, but no display call is
    // made at all.
    StandaloneCore core (seamsWith ({}));
    PanelDouble panel;
    panel.warningEnabled = false;
    core.setPanel (&panel);

    for (const auto& step : cpuSteps)
    {
        cpuLoad = step.load;
        core.checkCpuLoad();
        EXPECT_EQ (core.getCpuLoadState(), step.state) << step.load;
    }
    EXPECT_EQ (panel.displayChanges, 0);

    panel.warningEnabled = true;
    // Still at 0.9, the state is warning as before: switching the option on shows nothing until
    // the state changes.
    core.checkCpuLoad();
    EXPECT_EQ (panel.displayChanges, 0) << "switched on: nothing until the next transition";

    // From warning to normal, both displays are set hidden, one call each: 2 changes.
    cpuLoad = 0.5;
    core.checkCpuLoad();
    EXPECT_FALSE (panel.overloadShown);
    EXPECT_FALSE (panel.warningShown);
    EXPECT_EQ (panel.displayChanges, 2);
}

TEST_F (StandaloneCoreTest, WithoutAPanelTheMonitorChangesNothing)
{
    // Without a panel the state stays normal even at a load of 1.0, unlike the case with the
    // warning off, where the state still moves.
    StandaloneCore core (seamsWith ({}));
    for (const auto load : { 1.0, 0.8 })
    {
        cpuLoad = load;
        core.checkCpuLoad();
        EXPECT_EQ (core.getCpuLoadState(), normal);
    }
}

// The window deletes the editor before the program's shutdown; a monitor tick or a command
// in between must find no panel rather than a deleted one.
TEST_F (StandaloneCoreTest, APanelDeletedUnderTheCoreCountsAsNone)
{
    // Once the panel is deleted, the core behaves as if it had none: the state stays normal at
    // 1.0, and the about command reports as performed, with nothing left to show it.
    StandaloneCore core (seamsWith ({}));
    auto panel = std::make_unique<PanelDouble>();
    core.setPanel (panel.get());
    panel.reset();

    cpuLoad = 1.0;
    core.checkCpuLoad();
    EXPECT_EQ (core.getCpuLoadState(), normal);
    EXPECT_TRUE (core.perform (juce::ApplicationCommandTarget::InvocationInfo (StandaloneCore::aboutCommand)));

    // A plain Component that is not a StandalonePanel counts as no panel.
    juce::Component notAPanel;
    core.setPanel (&notAPanel);
    core.checkCpuLoad();
    EXPECT_EQ (core.getCpuLoadState(), normal) << "a component without the panel's interface is no panel";
}

//==============================================================================
TEST_F (StandaloneCoreTest, CommandsReachThePanelAndUnknownOnesAreNotPerformed)
{
    // A panel is needed for the preferences and about commands to do anything.
    StandaloneCore core (seamsWith ({}));
    PanelDouble panel;
    core.setPanel (&panel);

    juce::Array<juce::CommandID> commands;
    core.getAllCommands (commands);
    // The core offers exactly these three commands, in this order, the last being JUCE's standard
    // quit.
    EXPECT_EQ (commands, (juce::Array<juce::CommandID> { 1, 2, juce::StandardApplicationCommandIDs::quit }));

    juce::ApplicationCommandInfo info (StandaloneCore::preferencesCommand);
    core.getCommandInfo (StandaloneCore::preferencesCommand, info);
    EXPECT_EQ (info.shortName, "Preferences ...");
    EXPECT_TRUE (info.defaultKeypresses.isEmpty());

    EXPECT_TRUE (core.perform (juce::ApplicationCommandTarget::InvocationInfo (StandaloneCore::preferencesCommand)));
    EXPECT_TRUE (core.perform (juce::ApplicationCommandTarget::InvocationInfo (StandaloneCore::aboutCommand)));
    // 3 is none of the core's commands: it is refused, and neither counter of the panel moves.
    EXPECT_FALSE (core.perform (juce::ApplicationCommandTarget::InvocationInfo (3)));
    EXPECT_EQ (panel.preferencesOpened, 1);
    EXPECT_EQ (panel.aboutShown, 1);
}

TEST_F (StandaloneCoreTest, ASecondStartWithTheSameLockEndsAtOnceAndLeavesTheFirstRunning)
{
    StandaloneCore first (engineSeams());
    ASSERT_EQ (first.initialise(), StandaloneCore::StartResult::started);

    StateProcessor* refusedProcessor = nullptr;
    // An empty state and a pointer that stays nullptr if the refused start never creates a
    // processor.
    StandaloneCore second (stateSeams (refusedProcessor, {}));
    EXPECT_EQ (second.initialise(), StandaloneCore::StartResult::anotherInstanceRunning);
    EXPECT_EQ (refusedProcessor, nullptr) << "nothing was created";
    EXPECT_EQ (second.getDeviceManager(), nullptr);
    // Shutting down a refused core is allowed and writes no LastState; the first core has not quit
    // yet, so nothing else has stored one either.
    second.shutdown();
    EXPECT_FALSE (openSettings()->containsKey ("LastState")) << "the refused one stores nothing";

    auto* device = tickingDevice (first);
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (waitForBlocks (*device, 3)) << "the first one still plays";
    first.shutdown();

    // Once the first core has shut down, its lock is released, and a new core on the same folders
    // starts.
    StandaloneCore third (stateSeams (refusedProcessor, {}));
    EXPECT_EQ (third.initialise(), StandaloneCore::StartResult::started) << "the lock went with the first";
    third.shutdown();
}

// The lock is the settings folder's own, in that folder, whatever the runtime folder says:
// two programs whose environments differ only there must find the same lock. The file is one
// no other user can open.
struct LockFolderRow
{
    const char* name;
    // "@" is replaced by the test's existing runtime folder; every other text, including "" and a
    // relative path, is used as it stands.
    const char* runtimeFolder; // nullptr: unset; "@" stands for an existing scratch folder
};

// Sets or unsets an environment variable for its lifetime.
class ScopedEnvironmentVariable
{
public:
    // saved stays empty when the variable was unset, so the destructor then unsets it rather than
    // setting it to an empty text.
    ScopedEnvironmentVariable (const char* variableName, const std::optional<std::string>& value)
        : name (variableName)
    {
        // The value is copied into saved before set runs, since a later setenv may overwrite the
        // text getenv pointed to.
        if (const auto* current = std::getenv (name))
            saved = current;
        set (value);
    }

    ~ScopedEnvironmentVariable() { set (saved); }

private:
    // An empty optional unsets the variable; an empty string sets it to "", and the Empty row
    // relies on that difference.
    void set (const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    // Not owned: the callers pass string literals.
    const char* const name;
    std::optional<std::string> saved;
};

class LockFolder : public StandaloneCoreTest, public ::testing::WithParamInterface<LockFolderRow>
{
};

TEST_P (LockFolder, IsTheSettingsFolderWhateverTheRuntimeFolderAndTheLockFileIsPrivate)
{
    const auto& row = GetParam();
    const auto runtime = scratch / "runtime";
    ASSERT_TRUE (runtime.createDirectory());

    StandaloneCore::Seams seams;
    {
        // Both variables are set only while forProduct computes the folders; leaving the block
        // restores them.
        const ScopedEnvironmentVariable configHome ("XDG_CONFIG_HOME", (scratch / "config").getFullPathName().toStdString());
        const ScopedEnvironmentVariable runtimeFolder ("XDG_RUNTIME_DIR", row.runtimeFolder == nullptr
                                                                              ? std::optional<std::string>()
                                                                              : juce::String (row.runtimeFolder).replace ("@", runtime.getFullPathName()).toStdString());
        // Only the folders chosen from the environment are checked here; this core is never
        // started.
        seams = StandaloneCore::Seams::forProduct();
    }

    // The config home with the Quellmark folder in it, for every row.
    const auto settingsFolder = scratch / "config/Quellmark";
    EXPECT_EQ (seams.settingsFolder, settingsFolder);
    EXPECT_EQ (seams.lockFolder, settingsFolder);

    // The lock made directly from the folder the product would use, under the same "Zarn" name.
    const SingleInstanceLock lock (seams.lockFolder, "Zarn");
    ASSERT_TRUE (lock.isHeld());
    struct stat status {};
    ASSERT_EQ (::stat (settingsFolder.getChildFile ("Zarn.lock").getFullPathName().toRawUTF8(), &status), 0);
    // Masking with 0777 keeps only the permission bits: 0600 is read and write for the owner
    // alone.
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    // In every row, including the one with a usable runtime folder, nothing is created there.
    EXPECT_EQ (runtime.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing in the runtime folder";
}

const LockFolderRow lockFolderRows[] {
    { "RuntimeFolder", "@" },
    { "Unset", nullptr },
    { "Empty", "" },
    { "Relative", "run/user" },
};
INSTANTIATE_TEST_SUITE_P (Rows, LockFolder, ::testing::ValuesIn (lockFolderRows), rowName);

// The name of a lock in a shared folder, and of the way to the program that holds it: one per
// user and settings folder, however the folder is written.
TEST_F (StandaloneCoreTest, InstanceNameIsOnePerUserAndSettingsFolder)
{
    const auto folder = scratch / "settings";
    const auto other = scratch / "other";
    ASSERT_TRUE (folder.createDirectory() && other.createDirectory());
    const auto link = scratch / "link";
    // The link points at folder, giving a second way of writing the same folder.
    ASSERT_TRUE (folder.createSymbolicLink (link, false));

    const auto name = SingleInstanceLock::getInstanceName ("Zarn", folder);
    // The user id is part of the name, so different users never meet on the same name; what
    // follows it depends on the folder.
    EXPECT_TRUE (name.startsWith ("Zarn-" + juce::String ((juce::int64) ::getuid()) + "-")) << name;
    EXPECT_EQ (SingleInstanceLock::getInstanceName ("Zarn", link), name) << "through a link";
    // other/../settings is the settings folder written through "..", and gives the same name.
    EXPECT_EQ (SingleInstanceLock::getInstanceName ("Zarn", juce::File (other.getFullPathName() + "/../settings")), name) << "through ..";
    EXPECT_NE (SingleInstanceLock::getInstanceName ("Zarn", other), name);
    // A folder that does not exist yet gets a name different from the settings folder's.
    EXPECT_NE (SingleInstanceLock::getInstanceName ("Zarn", scratch / "not made yet"), name);
}

// A lock that cannot be created is no second instance: the program says so (stderr and the
// problem for a message box) and runs, guarded by a lock of its settings folder's in the
// fallback folder when it can.
struct UncreatableLockRow
{
    const char* name;
    bool fallbackWorks;
    const char* problemSays;
};

class UncreatableLock : public StandaloneCoreTest, public ::testing::WithParamInterface<UncreatableLockRow>
{
};

TEST_P (UncreatableLock, IsReportedAndTheProgramStillRuns)
{
    const auto& row = GetParam();
    auto seams = engineSeams();
    // A file stands where the lock folder should be, so no lock can be created in it.
    seams.lockFolder.replaceWithText ("a file where the lock folder should be");
    // The fallback folder is a new folder in the scratch folder; when the row says the fallback
    // does not work, it too is made a file.
    seams.fallbackLockFolder = scratch / "tmp";
    if (! row.fallbackWorks)
        seams.fallbackLockFolder.replaceWithText ("no folder either");

    StandaloneCore core (seams);
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);
    // The problem text names the lock folder that failed, and the row's phrase says whether the
    // program runs guarded by a lock in the fallback folder or without any lock.
    EXPECT_TRUE (core.getInstanceLockProblem().contains (seams.lockFolder.getFullPathName())) << core.getInstanceLockProblem();
    EXPECT_TRUE (core.getInstanceLockProblem().contains (row.problemSays)) << core.getInstanceLockProblem();

    // A second start on the same seams: the first core's fallback lock refuses it, and with no
    // fallback lock it starts unguarded.
    StandaloneCore second (seams);
    EXPECT_EQ (second.initialise(), row.fallbackWorks ? StandaloneCore::StartResult::anotherInstanceRunning
                                                      : StandaloneCore::StartResult::started);
    second.shutdown();

    // The fallback lock is the settings folder's own too: a program on other settings runs.
    StateProcessor* otherProcessor = nullptr;
    auto otherSeams = stateSeams (otherProcessor, {});
    // Other settings, but the same failing lock folder and fallback folder: it starts, so the
    // fallback lock belongs to one settings folder only.
    otherSeams.settingsFolder = scratch / "other settings";
    otherSeams.lockFolder = seams.lockFolder;
    otherSeams.fallbackLockFolder = seams.fallbackLockFolder;
    StandaloneCore onOtherSettings (otherSeams);
    EXPECT_EQ (onOtherSettings.initialise(), StandaloneCore::StartResult::started);
    onOtherSettings.shutdown();

    core.shutdown();
    // Even with no lock, or a fallback lock, the state is stored at shutdown.
    EXPECT_TRUE (openSettings()->containsKey ("LastState")) << "the state is stored as ever";
}

const UncreatableLockRow uncreatableLockRows[] {
    { "FallsBackToTheTemporaryFolder", true, "instead" },
    { "NeitherFolderRunsUnguarded", false, "runs without it" },
};
INSTANTIATE_TEST_SUITE_P (Rows, UncreatableLock, ::testing::ValuesIn (uncreatableLockRows), rowName);

// The main window shows the editor and watches the command manager: it goes after the
// state is stored (so nothing it does on the way out is lost) and before the command manager
// and the devices it refers to.
TEST_F (StandaloneCoreTest, ShutdownClosesTheWindowAfterStoringAndBeforeCommandsAndDevicesGo)
{
    StandaloneCore core (engineSeams());
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);

    bool windowClosed = false;
    // The callback stands for closing the main window. When it runs, LastState is already on disk,
    // while the command manager, device manager and processor are all still there. Once shutdown
    // returns, the command manager and the processor are gone.
    core.shutdown ([&]
                   {
                       windowClosed = true;
                       EXPECT_TRUE (openSettings()->getValue ("LastState").isNotEmpty());
                       EXPECT_NE (core.getCommandManager(), nullptr);
                       EXPECT_NE (core.getDeviceManager(), nullptr);
                       EXPECT_NE (core.getProcessor(), nullptr);
                   });
    EXPECT_TRUE (windowClosed);
    EXPECT_EQ (core.getCommandManager(), nullptr);
    EXPECT_EQ (core.getProcessor(), nullptr);
}

TEST_F (StandaloneCoreTest, ShutdownCopesWithAStartThatFailedOrNeverRan)
{
    StandaloneCore neverStarted (engineSeams());
    // Shutdown without initialise has nothing to undo.
    neverStarted.shutdown();

    // A processor factory that returns nothing makes the start fail.
    auto seams = seamsWith ([] { return std::unique_ptr<juce::AudioProcessor>(); });
    StandaloneCore withoutProcessor (seams);
    EXPECT_EQ (withoutProcessor.initialise(), StandaloneCore::StartResult::failed);
    withoutProcessor.shutdown();

    StateProcessor* processor = nullptr;
    seams = stateSeams (processor, {});
    // The processor is created, but no device manager: the start fails, and shutdown still
    // releases the processor.
    seams.createDeviceManager = [] { return std::unique_ptr<juce::AudioDeviceManager>(); };
    StandaloneCore withoutDevices (seams);
    EXPECT_EQ (withoutDevices.initialise(), StandaloneCore::StartResult::failed);
    withoutDevices.shutdown();
    EXPECT_EQ (withoutDevices.getProcessor(), nullptr);
}

//==============================================================================
TEST_F (StandaloneCoreTest, AMidiNoteHandedToThePlayerSoundsInTheNextBlock)
{
    StandaloneCore core (engineSeams());
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);
    auto* device = tickingDevice (core);
    ASSERT_NE (device, nullptr);
    // Four blocks make sure the device is playing steadily; -1 means that no block has sounded so
    // far.
    ASSERT_TRUE (waitForBlocks (*device, 4));
    ASSERT_EQ (device->getFirstSoundingBlock(), -1) << "silent before the note";

    auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    // Stamped now in seconds of the millisecond counter, as a note from a MIDI input would be.
    note.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    const auto blockAtHandOver = device->getBlocksPlayed();
    // There is no MidiInput behind this note, so the source is nullptr.
    core.getPlayer()->handleIncomingMidiMessage (nullptr, note);

    ASSERT_TRUE (deliverMessagesUntil ([&] { return device->getFirstSoundingBlock() >= 0; }));
    // The block being played while the note arrived may already have collected its MIDI.
    EXPECT_LE (device->getFirstSoundingBlock(), blockAtHandOver + 1);
    core.shutdown();
}

// A real MIDI input: a port of this process on the ALSA sequencer, which lists it among the
// inputs like any keyboard. Enabling it in the device manager (as the preferences do)
// connects it to the player at once; disabling it disconnects it.
TEST_F (StandaloneCoreTest, AnAlsaMidiInputPlaysWhileItIsEnabledInTheDeviceManager)
{
    if (! juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine, as in CI containers: MIDI from an ALSA port is not tested";
    // A virtual output port of this process; as an ALSA sequencer port it shows up among the MIDI
    // inputs.
    auto keys = juce::MidiOutput::createNewDevice ("Zarn Test Keys");
    if (keys == nullptr)
        GTEST_SKIP() << "the ALSA sequencer cannot be opened: MIDI from an ALSA port is not tested";

    StandaloneCore core (engineSeams());
    ASSERT_EQ (core.initialise(), StandaloneCore::StartResult::started);
    auto* device = tickingDevice (core);
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (waitForBlocks (*device, 4));

    bool listed = false;
    // Found by identifier, as the device manager enables it.
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        listed = listed || input.identifier == keys->getIdentifier();
    ASSERT_TRUE (listed) << "the port is one of the MIDI inputs";

    auto& manager = *core.getDeviceManager();
    // Enabled and disabled at once: the note sent afterwards must stay silent through 20 blocks.
    manager.setMidiInputDeviceEnabled (keys->getIdentifier(), true);
    manager.setMidiInputDeviceEnabled (keys->getIdentifier(), false);
    deliverPendingMessages();
    keys->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    ASSERT_TRUE (waitForBlocks (*device, 20));
    EXPECT_EQ (device->getFirstSoundingBlock(), -1) << "a disabled input does not play";
    // The note off keeps the first note from hanging on.
    keys->sendMessageNow (juce::MidiMessage::noteOff (1, 60));

    // Enabled again; delivering the pending messages lets the connection take effect before the
    // next note.
    manager.setMidiInputDeviceEnabled (keys->getIdentifier(), true);
    deliverPendingMessages();
    keys->sendMessageNow (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100));
    EXPECT_TRUE (deliverMessagesUntil ([&] { return device->getFirstSoundingBlock() >= 0; })) << "an enabled input plays";
    keys->sendMessageNow (juce::MidiMessage::noteOff (1, 62));
    core.shutdown();
}

//==============================================================================
// The chosen device: "AudioSettings" naming the ticking device, which is unplugged and
// plugged in again as a JACK server is stopped and started again.

class ChosenDevice : public StandaloneCoreTest
{
protected:
    // Each test starts with the ticking device stored as the chosen one; a test may overwrite the
    // choice before start.
    void SetUp() override { storeChoiceOf (TickingDeviceType::deviceName); }
    void TearDown() override
    {
        // Only a core that quit() has not already shut down.
        if (core != nullptr)
            core->shutdown();
        // Ends any capture still running, so stderr is not left captured after the test.
        stopCapturing();
    }

    void storeChoiceOf (const juce::String& deviceName)
    {
        // Written in the form the device manager stores: type, output device name, and an empty
        // input name.
        juce::XmlElement saved ("DEVICESETUP");
        saved.setAttribute ("deviceType", TickingDeviceType::typeName);
        saved.setAttribute ("audioOutputDeviceName", deviceName);
        saved.setAttribute ("audioInputDeviceName", "");
        openSettings()->setValue ("AudioSettings", &saved);
    }

    // The engine on the ticking device, plugged in or not, with a panel; stderr is caught.
    void start (bool pluggedIn = true)
    {
        // With pluggedIn false, the ticking type reports its device as unplugged, so opening it
        // fails at the start.
        auto seams = engineSeams();
        seams.createDeviceManager = [pluggedIn]
        {
            auto manager = TickingDeviceType::makeDeviceManager();
            TickingDeviceType::of (*manager)->setPluggedIn (pluggedIn);
            return manager;
        };
        ::testing::internal::CaptureStderr();
        // Capturing starts before the core exists, so every message from initialise onwards is
        // caught; capturing makes sure the captured text is collected only once.
        capturing = true;
        core = std::make_unique<StandaloneCore> (seams);
        ASSERT_EQ (core->initialise(), StandaloneCore::StartResult::started);
        panel.setSize (800, 500);
        // The panel is set after initialise, which is when the box for a device missing at the
        // start is expected to appear.
        core->setPanel (&panel);
    }

    // Collects the captured text, if capturing is still running, and returns everything collected
    // so far; later calls just return it again.
    std::string stopCapturing()
    {
        if (capturing)
            printed += ::testing::internal::GetCapturedStderr();
        capturing = false;
        return printed;
    }

    void quit()
    {
        // The core is taken out of the fixture before shutdown, so TearDown does not shut it down
        // a second time; the core is deleted once shutdown returns.
        std::exchange (core, nullptr)->shutdown();
    }

    void unplug()
    {
        // Needs an open ticking device. Delivering the pending messages lets the core react to the
        // loss before the test looks.
        tickingDevice (*core)->unplug();
        deliverPendingMessages();
    }

    // Plugged in, and one look of the keeper's poll.
    void plugIn()
    {
        // One call of lookForTheDevice stands in for a tick of the keeper's poll, so the test does
        // not wait for its timer.
        TickingDeviceType::of (manager())->setPluggedIn (true);
        core->getDeviceKeeper()->lookForTheDevice();
        deliverPendingMessages();
    }

    juce::AudioDeviceManager& manager() const { return *core->getDeviceManager(); }
    // Valid only while the core's processor is an AudioEngine.
    const LevelMeterSource& meter() const { return dynamic_cast<AudioEngine&> (*core->getProcessor()).getLevelMeterSource(); }

    // Waits, because the box is removed later through the message loop rather than at once.
    bool boxGone() { return deliverMessagesUntil ([this] { return core->getDeviceProblemBox() == nullptr; }); }

    // The stored "AudioSettings" as type and output device name.
    std::pair<juce::String, juce::String> storedChoice() const
    {
        // Read fresh from disk. "(none stored)" tells a missing setting apart from one with an
        // empty device name.
        const auto stored = openSettings()->getXmlValue ("AudioSettings");
        if (stored == nullptr)
            return { "(none stored)", {} };
        return { stored->getStringAttribute ("deviceType"), stored->getStringAttribute ("audioOutputDeviceName") };
    }

    static int countOf (const std::string& text, const std::string& part)
    {
        int count = 0;
        // Each search starts after the previous match, so matches never overlap: "aa" is found 2
        // times in "aaaa".
        for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + part.size()))
            ++count;
        return count;
    }

    std::unique_ptr<StandaloneCore> core;
    PanelDouble panel;
    bool capturing = false;
    std::string printed;
};

TEST_F (ChosenDevice, ALostDeviceIsToldOfOnceDarkensTheMeterAndPlaysAgainWhenItIsBack)
{
    start();
    ASSERT_FALSE (HasFatalFailure());

    // Two losses in a row show that each loss is told once and that each return plays again.
    for (int loss = 1; loss <= 2; ++loss)
    {
        SCOPED_TRACE ("loss " + std::to_string (loss));
        auto* device = tickingDevice (*core);
        ASSERT_NE (device, nullptr);
        // Handed over once the device plays, stamped now, as a MIDI input's note would be: a
        // restarting player drops what it collected before.
        ASSERT_TRUE (waitForBlocks (*device, 2));
        // A different note in each round.
        auto note = juce::MidiMessage::noteOn (1, 60 + loss, (juce::uint8) 100);
        note.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        core->getPlayer()->handleIncomingMidiMessage (nullptr, note);
        ASSERT_TRUE (deliverMessagesUntil ([&] { return device->getFirstSoundingBlock() >= 0; }));
        // The note has lit the meter before the device goes.
        ASSERT_GT (meter().getLevel (0), 0.0f);

        unplug();
        EXPECT_EQ (meter().getLevel (0), 0.0f) << "the meter does not stay lit";
        EXPECT_EQ (meter().getLevel (1), 0.0f);
        EXPECT_TRUE (core->getDeviceKeeper()->isMissingTheDevice());
        auto* box = core->getDeviceProblemBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), &panel);
        EXPECT_EQ (box->getTitle(), "Audio Device Lost");
        EXPECT_TRUE (box->getMessage().contains ("\"Ticking Device\" (Ticking)")) << box->getMessage();

        // Still unplugged: looking opens nothing, and the stopped device is closed.
        core->getDeviceKeeper()->lookForTheDevice();
        deliverPendingMessages();
        EXPECT_EQ (manager().getCurrentAudioDevice(), nullptr) << "still unplugged: nothing opens, and the stopped device is closed";

        plugIn();
        EXPECT_FALSE (core->getDeviceKeeper()->isMissingTheDevice());
        auto* back = tickingDevice (*core);
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (waitForBlocks (*back, 3)) << "it plays again";
        EXPECT_TRUE (boxGone());
    }

    const auto stderrText = stopCapturing();
    // One "lost" line and one "there again" line per round, for 2 rounds.
    EXPECT_EQ (countOf (stderrText, "Zarn: the audio device \"Ticking Device\" (Ticking) was lost."), 2) << stderrText;
    EXPECT_EQ (countOf (stderrText, "Zarn: the audio device \"Ticking Device\" (Ticking) is there again"), 2) << stderrText;
}

// No other device takes its place: that one could hold the sound card the chosen one needs.
TEST_F (ChosenDevice, MissingAtTheStartItIsNamedInABoxAndOnStderrAndOpensOncePluggedIn)
{
    // Unplugged from the start, so the chosen device never opens.
    start (false);
    ASSERT_FALSE (HasFatalFailure());

    EXPECT_EQ (manager().getCurrentAudioDevice(), nullptr);
    auto* box = core->getDeviceProblemBox();
    ASSERT_NE (box, nullptr) << "shown when the panel came";
    EXPECT_EQ (box->getTitle(), "Audio Device Missing");
    // The message quotes the device's own error text.
    EXPECT_TRUE (box->getMessage().contains ("\"Ticking Device\" (Ticking) could not be opened: the ticking device is unplugged."))
        << box->getMessage();

    plugIn();
    auto* device = tickingDevice (*core);
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (waitForBlocks (*device, 3));
    EXPECT_TRUE (boxGone());

    const auto stderrText = stopCapturing();
    EXPECT_EQ (countOf (stderrText, "Zarn: the audio device \"Ticking Device\" (Ticking) could not be opened: the ticking device is unplugged. "
                                    "It stays chosen"), 1) << stderrText;
    EXPECT_EQ (countOf (stderrText, "is there again"), 1) << stderrText;
}

// Quitting while the chosen device is missing stores it, also after the device manager
// wrote what it had left: it does so with every MIDI change (here an input that cannot be
// opened), naming no device when the chosen one never opened, or its own fallback after
// the list of devices changed.
struct MissingAtQuitRow
{
    const char* name;
    // The device stored as chosen before the start.
    const char* storedDevice;
    bool pluggedInAtStart;
    bool unplugWhilePlaying;
    bool listChanges;
    bool midiChanges;
};

class MissingAtQuit : public ChosenDevice, public ::testing::WithParamInterface<MissingAtQuitRow>
{
};

TEST_P (MissingAtQuit, StoresTheChosenDevice)
{
    const auto& row = GetParam();
    // Replaces the choice made in SetUp; "Unplugged Device" is not among the ticking type's
    // devices.
    storeChoiceOf (row.storedDevice);
    start (row.pluggedInAtStart);
    ASSERT_FALSE (HasFatalFailure());
    if (row.unplugWhilePlaying)
        unplug();
    if (row.listChanges)
    {
        // Announcing a changed device list lets the device manager fall back to a device of its
        // own choosing.
        TickingDeviceType::of (manager())->rescanAndAnnounce();
        deliverPendingMessages();
    }
    if (row.midiChanges)
    {
        // Enabling an input that cannot be opened is a MIDI change, after which the device manager
        // writes its own state.
        manager().setMidiInputDeviceEnabled ("zarn-test-no-such-input", true);
        deliverPendingMessages();
    }
    // Whatever the row, the chosen device is missing when the program quits.
    ASSERT_TRUE (core->getDeviceKeeper()->isMissingTheDevice());

    quit();
    // Whatever the device manager wrote in the meantime, the stored choice is the ticking type and
    // the row's device.
    EXPECT_EQ (storedChoice(), std::make_pair (juce::String (TickingDeviceType::typeName), juce::String (row.storedDevice)));
}

const MissingAtQuitRow missingAtQuitRows[] {
    { "LostWhilePlaying", TickingDeviceType::deviceName, true, true, false, false },
    { "LostAndMidiChanged", TickingDeviceType::deviceName, true, true, false, true },
    { "LostListChangedAndMidiChanged", TickingDeviceType::deviceName, true, true, true, true },
    { "UnpluggedAtTheStartAndMidiChanged", TickingDeviceType::deviceName, false, false, false, true },
    { "NeverListedAndMidiChanged", "Unplugged Device", true, false, false, true },
};
INSTANTIATE_TEST_SUITE_P (Rows, MissingAtQuit, ::testing::ValuesIn (missingAtQuitRows), rowName);

// "<< none >>" chosen in Options while the device plays is the player's choice.
TEST_F (ChosenDevice, NoDeviceChosenWhileItPlaysIsStoredAndNotAProblem)
{
    start();
    ASSERT_FALSE (HasFatalFailure());

    // The current setup with both device names emptied: the "<< none >>" choice.
    auto none = manager().getAudioDeviceSetup();
    none.outputDeviceName.clear();
    none.inputDeviceName.clear();
    // An empty error text means the device manager accepted the setup.
    EXPECT_EQ (manager().setAudioDeviceSetup (none, true), juce::String());
    deliverPendingMessages();

    EXPECT_FALSE (core->getDeviceKeeper()->isMissingTheDevice());
    EXPECT_EQ (core->getDeviceProblemBox(), nullptr);
    quit();
    // The empty output name is stored as the choice, and nothing counts as missing.
    EXPECT_EQ (storedChoice(), std::make_pair (juce::String (TickingDeviceType::typeName), juce::String()));
}

} // namespace
