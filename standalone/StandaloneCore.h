#pragma once

// The standalone program's core: start-up, shutdown, the CPU load monitor and the
// program's commands. The JUCEApplication only delegates to it.
//
// Start-up takes the single-instance lock of the settings folder first (a second program
// ends before anything opens), creates the processor, restores "LastState" from the settings
// file, plays the processor through a juce::AudioProcessorPlayer on a device manager opened
// with the saved "AudioSettings" (that device only; without them the default device; 0
// inputs and 2 outputs),
// connects the enabled MIDI inputs, and starts the 20 ms CPU monitor (on the panel's display
// refresh while the panel is in a window, see DisplayRefreshPoll). An AudioDeviceKeeper
// keeps the chosen device: one that cannot be opened at the start, or is lost later, is
// reported on stderr and in a box over the panel, looked for and opened again when it is
// back (the box goes then). Shutdown stores "LastState" (the state bytes as lower-case hex)
// and the keeper's "AudioSettings"; it copes with a start-up that failed or never ran.
//
// Seams, so tests run without a sound card and without the user's files: the settings
// folder, the lock folder, the processor and device-manager factories and the CPU load
// source. The editor panel is a component that implements StandalonePanel; the core
// watches it through a SafePointer, so a panel that goes first is simply no longer used.
//
// Message thread only.

#include "common/ApplicationPropertiesUser.h"
#include "common/DisplayRefreshPoll.h"
#include "standalone/audio/AudioDeviceKeeper.h"
#include "standalone/instance/SingleInstanceLock.h"
#include "gui/StandalonePanel.h"
#include "gui/dialogs/MessageBox.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class StandaloneCore : public juce::ApplicationCommandTarget,
                       private juce::ChangeListener
{
public:
    enum CpuLoadState
    {
        cpuLoadNormal,
        cpuLoadWarning,
        cpuLoadOverload
    };

    enum CommandIDs
    {
        preferencesCommand = 1,
        aboutCommand = 2
    };

    enum class StartResult
    {
        started,
        anotherInstanceRunning,
        failed
    };

    struct Seams
    {
        juce::File settingsFolder;
        juce::File lockFolder;
        // Where the lock goes when it cannot be made in lockFolder.
        juce::File fallbackLockFolder;
        // Null, or a processor the program can play.
        std::function<std::unique_ptr<juce::AudioProcessor>()> createProcessor;
        std::function<std::unique_ptr<juce::AudioDeviceManager>()> createDeviceManager;
        // The audio callback's load; empty: the device manager's.
        std::function<double()> readCpuLoad;

        // The user's settings folder, which holds the lock too, the engine from
        // createPluginFilter, and ALSA and JACK.
        static Seams forProduct();
    };

    static constexpr int cpuMonitorIntervalMs = 20;

    explicit StandaloneCore (Seams seams);
    ~StandaloneCore() override;

    // Takes the settings folder's lock on its own, for a caller that shows something between
    // the lock and the start-up (the splash); false when another program holds it.
    // initialise() takes it when this was not called. A lock file that cannot be made in
    // the lock folder is made in the fallback folder, under the instance name; when neither
    // works the program runs unguarded. Either is a problem the player is told of: on stderr
    // at once, and by getInstanceLockProblem for a message box.
    bool takeInstanceLock();
    const juce::String& getInstanceLockProblem() const noexcept { return instanceLockProblem; }
    // One per user and settings folder (see SingleInstanceLock::getInstanceName): where a
    // second start finds the running program.
    juce::String getInstanceName() const;
    const juce::File& getSettingsFolder() const noexcept { return seams.settingsFolder; }
    StartResult initialise();
    // Stores the settings, then calls closeWindow (a window that shows the editor and
    // watches the command manager must go before the commands and the devices), then
    // closes and deletes everything.
    void shutdown (const std::function<void()>& closeWindow = nullptr);

    // The panel whose CPU displays the monitor drives and whose dialogs the commands
    // open: a component that implements StandalonePanel, else it counts as none. A device
    // problem found before there was a panel is shown over it now.
    void setPanel (juce::Component* newPanel);

    // One step of the CPU monitor (the poll's).
    void checkCpuLoad();
    CpuLoadState getCpuLoadState() const noexcept { return cpuLoadState; }

    // State bytes as stored under "LastState": two lower-case hex digits per byte.
    static juce::String stateToText (const juce::MemoryBlock& state);

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager.get(); }
    juce::AudioProcessorPlayer* getPlayer() const noexcept { return player.get(); }
    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager.get(); }
    AudioDeviceKeeper* getDeviceKeeper() const noexcept { return deviceKeeper.get(); }
    // The box that tells of a device problem, while it is shown.
    Quellmark::GUI::MessageBox* getDeviceProblemBox() const noexcept { return deviceProblemBox.getComponent(); }

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void createProcessor();
    void restoreState (const juce::String& lastState);
    void openDevices (const juce::XmlElement* audioSettings);
    void connectMidiInputs();
    void reportDeviceProblem (const AudioDeviceKeeper::Problem& problem);
    void reportDeviceRecovered (const juce::String& line);
    void showDeviceProblemBox();
    void createCommandManager();
    void storeSettings();
    // The engine's settings, or, without an engine, an object of its own made in own.
    Quellmark::Misc::ApplicationPropertiesUser& getSettings (std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser>& own) const;
    void closeDevices();
    double readCpuLoad() const;
    static CpuLoadState nextCpuLoadState (CpuLoadState current, double load);
    void showCpuLoadState (StandalonePanel& target, CpuLoadState state);
    StandalonePanel* getPanel() const;

    Seams seams;
    std::unique_ptr<SingleInstanceLock> instanceLock;
    bool runsUnguarded = false;
    juce::String instanceLockProblem;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorPlayer> player;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<AudioDeviceKeeper> deviceKeeper;
    std::optional<AudioDeviceKeeper::Problem> deviceProblem; // until the device plays again
    juce::Component::SafePointer<Quellmark::GUI::MessageBox> deviceProblemBox;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    juce::Component::SafePointer<juce::Component> panel;
    CpuLoadState cpuLoadState = cpuLoadNormal;
    std::unique_ptr<Quellmark::Misc::DisplayRefreshPoll> cpuMonitor; // from start-up to shutdown

    JUCE_DECLARE_NON_COPYABLE (StandaloneCore)
};
