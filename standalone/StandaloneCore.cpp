/*
 * Runs the standalone program's life cycle around the engine: takeInstanceLock and initialise set
 * up, in this order, the lock, processor, player, device manager with its keeper, CPU monitor and
 * command manager, and shutdown stores the settings and then tears them down, with the lock
 * released last. The panel, held through a SafePointer, is the only place the device-problem box
 * and the CPU displays appear. Anything that needs the panel while there is none waits for
 * setPanel. A problem from the keeper stays in deviceProblem until recovery, so its box can be
 * shown late or replaced. The core is also the sole command target, for preferences, about and
 * quit.
 */
#include "standalone/StandaloneCore.h"

#include "common/ApplicationPropertiesUser.h"
#include "engine/AudioEngine.h"
#include "engine/SettingsKeys.h"
#include "gui/dialogs/ZarnMessageBox.h"
#include "standalone/audio/JackLibraryMessages.h"
#include "standalone/audio/ServerBackedDeviceType.h"

#include <iostream>

namespace
{
// It names the lock file ("Zarn.lock") and the core's own settings object, and it goes into the
// instance name.
const juce::String applicationName ("Zarn");

// Only the engine can be played: any other processor counts as missing.
std::unique_ptr<juce::AudioProcessor> createEngine()
{
    // The type is set before createPluginFilter so the new processor counts as standalone. It is
    // reset afterwards so later processors are not marked that way.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // A processor of another type is deleted here by its unique_ptr, and the caller gets null.
    if (dynamic_cast<AudioEngine*> (created.get()) == nullptr)
        return {};
    return created;
}

// JUCE's two device types in its order; a JACK device whose server went is kept, not deleted.
std::unique_ptr<juce::AudioDeviceManager> createProgramDeviceManager()
{
    quietJackLibraryMessages();
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    // Each factory may return null when its type is unavailable; that type is then left out.
    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        manager->addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (alsa));
    if (auto* jack = juce::AudioIODeviceType::createAudioIODeviceType_JACK())
        manager->addAudioDeviceType (std::make_unique<ServerBackedDeviceType> (std::unique_ptr<juce::AudioIODeviceType> (jack)));
    return manager;
}
} // namespace

StandaloneCore::Seams StandaloneCore::Seams::forProduct()
{
    Seams seams;
    seams.settingsFolder = Quellmark::Misc::ApplicationPropertiesUser::getUserSettingsFolder();
    // Beside the settings it guards: two programs on one settings folder find the same lock,
    // whatever else their environments say.
    seams.lockFolder = seams.settingsFolder;
    seams.fallbackLockFolder = SingleInstanceLock::getTemporaryFolder();
    seams.createProcessor = createEngine;
    seams.createDeviceManager = createProgramDeviceManager;
    return seams;
}

StandaloneCore::StandaloneCore (Seams seamsToUse)
    : seams (std::move (seamsToUse))
{
}

StandaloneCore::~StandaloneCore() = default;

void StandaloneCore::setPanel (juce::Component* newPanel)
{
    panel = newPanel;
    if (cpuMonitor != nullptr)
        cpuMonitor->attachTo (newPanel);
    if (deviceProblem.has_value() && deviceProblemBox == nullptr)
        showDeviceProblemBox();
}

bool StandaloneCore::takeInstanceLock()
{
    // Calling this again after a success changes nothing. This matters because initialise calls it
    // after the application already has: a second flock on the same file would be refused even
    // inside this process.
    if (instanceLock != nullptr || runsUnguarded)
        return true;

    auto lock = std::make_unique<SingleInstanceLock> (seams.lockFolder, applicationName);
    // Only a failure to make the file moves to the fallback. A lock held by another program falls
    // through to the return false below.
    if (lock->couldNotBeCreated())
    {
        instanceLockProblem = "The lock that keeps Zarn from running twice could not be created: " + lock->getError();
        // If the fallback file exists but another program holds it, the problem text keeps only
        // its first line and this call returns false.
        lock = std::make_unique<SingleInstanceLock> (seams.fallbackLockFolder, getInstanceName());
        if (lock->couldNotBeCreated())
        {
            instanceLockProblem << "\nNor in the temporary folder: " << lock->getError() << "\nZarn runs without it.";
            // Unguarded, this call returns true, and storeSettings still writes the files.
            runsUnguarded = true;
        }
        else if (lock->isHeld())
        {
            instanceLockProblem << "\nZarn uses " << seams.fallbackLockFolder.getFullPathName() << " instead.";
        }
        // Newlines become spaces so stderr gets one line. replace returns a copy, so the member
        // keeps its lines for the message box.
        std::cerr << "Zarn: " << instanceLockProblem.replace ("\n", " ") << std::endl;
    }

    if (lock->isHeld())
        instanceLock = std::move (lock);
    return instanceLock != nullptr || runsUnguarded;
}

juce::String StandaloneCore::getInstanceName() const
{
    return SingleInstanceLock::getInstanceName (applicationName, seams.settingsFolder);
}

StandaloneCore::StartResult StandaloneCore::initialise()
{
    // A second program stops here, before any processor or device exists.
    if (! takeInstanceLock())
        return StartResult::anotherInstanceRunning;

    createProcessor();

    std::unique_ptr<juce::XmlElement> audioSettings;
    juce::String lastState;
    {
        // The engine's own settings when there is an engine: the file is read once.
        std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> ownSettings;
        // ownSettings lives only inside this block. With an engine it stays empty, and the
        // engine's own settings object is read.
        auto& settings = getSettings (ownSettings);
        audioSettings = settings.getXmlValue (SettingsKeys::audioSettings);
        lastState = settings.getValue (SettingsKeys::lastState);
    }

    if (processor != nullptr)
    {
        // This is set before restoreState and before openDevices, so the keeper is given 0 inputs
        // and 2 outputs.
        processor->setPlayConfigDetails (0, 2, 44100.0, 512);
        restoreState (lastState);
        player = std::make_unique<juce::AudioProcessorPlayer>();
        player->setProcessor (processor.get());
        openDevices (audioSettings.get());
        // The panel is usually still null here, because the window opens later; setPanel attaches
        // the monitor then.
        cpuMonitor = std::make_unique<Quellmark::Misc::DisplayRefreshPoll> (cpuMonitorIntervalMs, [this] { checkCpuLoad(); });
        cpuMonitor->attachTo (panel.getComponent());
        // This happens only inside the processor branch and only with a device manager. So
        // initialise reports started only when the processor, the device manager and the command
        // manager all exist.
        createCommandManager();
    }

    return commandManager != nullptr ? StartResult::started : StartResult::failed;
}

void StandaloneCore::createProcessor()
{
    if (seams.createProcessor)
        processor = seams.createProcessor();
}

void StandaloneCore::restoreState (const juce::String& lastState)
{
    // An empty stored state leaves the processor as it was created.
    if (lastState.isEmpty())
        return;

    juce::MemoryBlock state;
    // This reverses stateToText: the hex text becomes the original bytes.
    state.loadFromHexString (lastState);
    processor->setCurrentProgramStateInformation (state.getData(), (int) state.getSize());
}

void StandaloneCore::openDevices (const juce::XmlElement* audioSettings)
{
    if (seams.createDeviceManager)
        deviceManager = seams.createDeviceManager();
    if (deviceManager == nullptr)
        return;

    // The player is registered before the keeper opens a device, so audio flows as soon as the
    // device starts.
    deviceManager->addAudioCallback (player.get());
    deviceKeeper = std::make_unique<AudioDeviceKeeper> (*deviceManager, processor->getTotalNumInputChannels(),
                                                        processor->getTotalNumOutputChannels());
    deviceKeeper->onProblem = [this] (const AudioDeviceKeeper::Problem& problem) { reportDeviceProblem (problem); };
    deviceKeeper->onRecovered = [this] (const juce::String& line) { reportDeviceRecovered (line); };
    const auto error = deviceKeeper->open (audioSettings);
    // The default device, which nobody chose: no message box; the program runs silent until
    // a device is chosen in the preferences.
    if (error.isNotEmpty() && ! deviceKeeper->isMissingTheDevice())
        std::cerr << "Zarn: the audio device could not be opened: " << error << std::endl;

    connectMidiInputs();
    // Every change the device manager broadcasts calls connectMidiInputs again, so the MIDI inputs
    // follow the device manager.
    deviceManager->addChangeListener (this);
}

// An empty identifier receives exactly the enabled inputs and follows later enabling and
// disabling; adding it again replaces the earlier entry.
void StandaloneCore::connectMidiInputs()
{
    deviceManager->addMidiInputDeviceCallback ({}, player.get());
}

void StandaloneCore::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (deviceManager != nullptr && source == deviceManager.get())
        connectMidiInputs();
}

void StandaloneCore::reportDeviceProblem (const AudioDeviceKeeper::Problem& problem)
{
    std::cerr << "Zarn: " << problem.line << std::endl;
    // The latest problem replaces any open box: the old one ends its modal state, which deletes
    // it, and a new box with the new text is shown.
    deviceProblem = problem;
    if (deviceProblemBox != nullptr)
        deviceProblemBox->exitModalState (0);
    showDeviceProblemBox();
}

void StandaloneCore::reportDeviceRecovered (const juce::String& line)
{
    std::cerr << "Zarn: " << line << std::endl;
    // With the problem cleared, a later setPanel shows no box.
    deviceProblem.reset();
    if (deviceProblemBox != nullptr)
        deviceProblemBox->exitModalState (0);
}

// Over the panel; without one (the start, before the window opens) setPanel shows it.
void StandaloneCore::showDeviceProblemBox()
{
    if (panel == nullptr || ! deviceProblem.has_value())
        return;

    auto* box = new ZarnMessageBox(); // deleted when its modal state ends
    box->setTitle (deviceProblem->title);
    box->setMessage (deviceProblem->message);
    box->setButton (3, "OK");
    // The SafePointer turns null when the box is deleted, which lets setPanel and
    // reportDeviceProblem tell that no box is open.
    deviceProblemBox = box;
    box->showModal (panel.getComponent(), nullptr);
}

void StandaloneCore::createCommandManager()
{
    if (deviceManager == nullptr)
        return;

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    // The core is the first and, with getNextCommandTarget returning null, the only command
    // target.
    commandManager->setFirstCommandTarget (this);
    commandManager->registerAllCommandsForTarget (this);

    // The engine gets the device manager here; shutdown takes it away again before the device
    // manager is deleted.
    if (auto* engine = dynamic_cast<AudioEngine*> (processor.get()))
        engine->setAudioDeviceManager (deviceManager.get());
}

void StandaloneCore::shutdown (const std::function<void()>& closeWindow)
{
    // The monitor goes first, so checkCpuLoad cannot run while the panel and the devices are taken
    // apart.
    cpuMonitor.reset();
    // Settings are stored while the processor and the keeper still exist, because storeSettings
    // reads both.
    storeSettings();
    // Only its modal state's end deletes the box, and none comes once the program quits.
    delete deviceProblemBox.getComponent();
    if (closeWindow)
        closeWindow();
    // The command manager goes only after closeWindow, because the window watches it.
    commandManager.reset();
    // The callbacks are removed from the device manager before the player they point to is
    // deleted.
    closeDevices();

    if (auto* engine = dynamic_cast<AudioEngine*> (processor.get()))
        engine->setAudioDeviceManager (nullptr);
    player.reset();
    deviceKeeper.reset();
    deviceManager.reset();
    processor.reset();
    // The lock is released only after the settings are saved, so a program that takes it next
    // reads the stored state.
    instanceLock.reset();
}

void StandaloneCore::storeSettings()
{
    if (instanceLock == nullptr && ! runsUnguarded)
        return; // never started, or refused as a second instance: the files belong to another

    // Through the engine's own settings object, which the preferences write too: a second
    // object would be saved over these values later, or they over its.
    std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser> ownSettings;
    auto& settings = getSettings (ownSettings);

    if (processor != nullptr)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        settings.setValue (SettingsKeys::lastState, stateToText (state));
    }

    if (deviceKeeper != nullptr)
        if (auto deviceSettings = deviceKeeper->getSettingsToStore())
            settings.setValue (SettingsKeys::audioSettings, deviceSettings.get());

    // The window may be gone by now: the terminal or the log is the one place left to say it
    // (the settings say on their own that their changes are lost).
    if (! settings.saveAtClose())
        std::cerr << "Zarn: File could not be written! The last state was not stored in "
                  << settings.getFile().getFullPathName() << " and is lost; the file there is as it was." << std::endl;
}

Quellmark::Misc::ApplicationPropertiesUser& StandaloneCore::getSettings (std::unique_ptr<Quellmark::Misc::ApplicationPropertiesUser>& own) const
{
    if (auto* engine = dynamic_cast<AudioEngine*> (processor.get()))
        return engine->getSettings();

    // The new object belongs to the caller's unique_ptr and lasts until that pointer leaves its
    // scope.
    own = std::make_unique<Quellmark::Misc::ApplicationPropertiesUser> (applicationName, seams.settingsFolder);
    return *own;
}

void StandaloneCore::closeDevices()
{
    if (deviceManager == nullptr)
        return;

    // These three calls undo the registrations made in openDevices and connectMidiInputs.
    deviceManager->removeAudioCallback (player.get());
    deviceManager->removeChangeListener (this);
    deviceManager->removeMidiInputDeviceCallback ({}, player.get());
}

juce::String StandaloneCore::stateToText (const juce::MemoryBlock& state)
{
    // A group size of 0 means no separators: the bytes 0x0a and 0xff become "0aff".
    return juce::String::toHexString (state.getData(), (int) state.getSize(), 0);
}

//==============================================================================
double StandaloneCore::readCpuLoad() const
{
    // The seam lets tests supply the load; without a device manager the load counts as 0.
    if (seams.readCpuLoad)
        return seams.readCpuLoad();
    return deviceManager != nullptr ? deviceManager->getCpuUsage() : 0.0;
}

void StandaloneCore::checkCpuLoad()
{
    // The load is clamped to the range 0 to 1, so a reading of 1.3 counts as 1.0.
    const auto load = juce::jlimit (0.0, 1.0, readCpuLoad());
    auto* target = getPanel();
    // With no panel, cpuLoadState stays unchanged, so the first tick after a panel appears
    // compares against the old state.
    if (target == nullptr)
        return;

    const auto next = nextCpuLoadState (cpuLoadState, load);
    if (next == cpuLoadState)
        return;

    cpuLoadState = next;
    // The new state is recorded even while warnings are off. If warnings are turned on later, the
    // displays change only at the next transition.
    if (target->isCpuWarningEnabled())
        showCpuLoadState (*target, next);
}

// Entering a state takes a higher load than staying in it, so a load near a threshold
// does not make the displays flicker.
StandaloneCore::CpuLoadState StandaloneCore::nextCpuLoadState (CpuLoadState current, double load)
{
    switch (current)
    {
        case cpuLoadNormal:
            // For example, from normal a load of 0.74 stays normal, 0.75 becomes a warning and 1.0
            // an overload.
            return load >= 1.0 ? cpuLoadOverload : (load >= 0.75 ? cpuLoadWarning : cpuLoadNormal);
        case cpuLoadWarning:
            // For example, a warning stays a warning at 0.72, falls back to normal at 0.69, and
            // becomes an overload at 1.0.
            return load >= 1.0 ? cpuLoadOverload : (load < 0.7 ? cpuLoadNormal : cpuLoadWarning);
        case cpuLoadOverload:
            // For example, an overload stays an overload at 0.95, becomes a warning at 0.94, and
            // becomes normal below 0.7.
            return load < 0.7 ? cpuLoadNormal : (load < 0.95 ? cpuLoadWarning : cpuLoadOverload);
    }
    return current;
}

void StandaloneCore::showCpuLoadState (StandalonePanel& target, CpuLoadState state)
{
    // At most one of the two displays is visible; the normal state hides both.
    target.setCpuOverloadDisplayVisible (state == cpuLoadOverload);
    target.setCpuWarningDisplayVisible (state == cpuLoadWarning);
}

StandalonePanel* StandaloneCore::getPanel() const
{
    // This returns null when the panel is gone or does not implement StandalonePanel.
    return dynamic_cast<StandalonePanel*> (panel.getComponent());
}

//==============================================================================
void StandaloneCore::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (preferencesCommand, aboutCommand, juce::StandardApplicationCommandIDs::quit);
}

void StandaloneCore::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == preferencesCommand)
        result.setInfo ("Preferences ...", "Opens the Options Dialog", "Options", 0);
    else if (commandID == aboutCommand)
        result.setInfo ("About Zarn", "Shows the about screen", "Options", 0);
    else if (commandID == juce::StandardApplicationCommandIDs::quit)
    {
        result.setInfo (TRANS ("Quit"), TRANS ("Quits the application"), "Application", 0);
        // On Linux the command modifier is Ctrl, so this is Ctrl+Q.
        result.defaultKeypresses.add (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0));
    }
}

bool StandaloneCore::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case preferencesCommand:
            if (auto* target = getPanel())
                target->openPreferences();
            // The command counts as handled even without a panel, when it does nothing.
            return true;
        case aboutCommand:
            if (auto* target = getPanel())
                target->showAbout();
            return true;
        case juce::StandardApplicationCommandIDs::quit:
            // Quit goes through systemRequestedQuit, the same path the quit signals take, so the
            // settings are stored the same way.
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
            return true;
        default:
            // Unknown IDs return false: the core is the only target, so nothing else handles them.
            return false;
    }
}
