#include "standalone/StandaloneApplication.h"

#include "gui/resources/SharedResourceManager.h"

#include <iostream>

namespace
{
// Long enough for a program that is busy opening a device or a window.
constexpr int answerTimeoutMs = 5000;
} // namespace

StandaloneApplication::StandaloneApplication() = default;
StandaloneApplication::~StandaloneApplication() = default;

const juce::String StandaloneApplication::getApplicationName()
{
    return "Zarn";
}

const juce::String StandaloneApplication::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApplication::initialise (const juce::String&)
{
    // Before anything opens, so a logout during start-up still ends in an orderly shutdown.
    quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });

    core = std::make_unique<StandaloneCore> (StandaloneCore::Seams::forProduct());
    if (! core->takeInstanceLock())
    {
        askTheRunningProgramToShowItself();
        quit();
        return;
    }
    runningInstanceChannel = std::make_unique<RunningInstanceChannel> (core->getInstanceName(), [this] { bringMainWindowToFront(); });

    splash = showSplash();
    if (core->initialise() == StandaloneCore::StartResult::started)
        openMainWindow();
    else
        quit();

    if (auto* commands = core->getCommandManager())
    {
        keysInEveryWindow = std::make_unique<KeysInEveryWindow> (*commands->getKeyMappings());
        // It takes no focus of its own: a key comes to it while nothing of the program has the focus.
        keysInEveryWindow->listenTo (splash.getComponent());
    }

    if (const auto& problem = core->getInstanceLockProblem(); problem.isNotEmpty() && mainWindow != nullptr)
        showLockError (problem);
    splash->deleteAfterDelay (juce::RelativeTime::seconds (2.0), true);
}

// JUCE's message box as showMessageBoxAsync makes it, but handed to the command keys at once:
// they would find it only when JUCE reports its focus, after a key typed at once.
void StandaloneApplication::showLockError (const juce::String& problem)
{
    auto* box = mainWindow->getLookAndFeel().createAlertWindow ("Lock Error", problem, "OK", {}, {}, juce::MessageBoxIconType::WarningIcon,
                                                                1, mainWindow.get());
    box->enterModalState (true, nullptr, true);
    if (keysInEveryWindow != nullptr)
        keysInEveryWindow->listenTo (box);
}

juce::SplashScreen* StandaloneApplication::showSplash()
{
    const auto image = Quellmark::Resources::SharedResourceManager()->getImage ("SplashScreen");
    return new juce::SplashScreen ("Welcome to Zarn", image, false);
}

void StandaloneApplication::askTheRunningProgramToShowItself() const
{
    const auto answer = RunningInstanceChannel::askToBringToFront (core->getInstanceName(), answerTimeoutMs);
    const auto running = "Zarn is running already (settings in " + core->getSettingsFolder().getFullPathName() + ")";
    if (answer == RunningInstanceChannel::Answer::broughtToFront)
        std::cerr << running << "; its window was brought to the front." << std::endl;
    else if (answer == RunningInstanceChannel::Answer::noAnswer)
        std::cerr << running << ", but it did not answer; its window could not be brought to the front." << std::endl;
    else
        std::cerr << running << ", but it cannot be reached from here; its window could not be brought to the front." << std::endl;
}

void StandaloneApplication::bringMainWindowToFront()
{
    if (mainWindow == nullptr)
        return;

    mainWindow->bringToFront();
    // A window the main window waits on (Options, a message box) stays above it.
    juce::ModalComponentManager::getInstance()->bringModalComponentsToFront();
}

void StandaloneApplication::openMainWindow()
{
    mainWindow = std::make_unique<MainWindow> (*core->getProcessor(), *core->getCommandManager());
    mainWindow->setVisible (true);
    core->setPanel (mainWindow->getContentComponent());
}

void StandaloneApplication::shutdown()
{
    runningInstanceChannel.reset();
    if (core != nullptr)
        core->shutdown ([this]
                        {
                            keysInEveryWindow.reset();
                            mainWindow.reset();
                        });
    keysInEveryWindow.reset();
    mainWindow.reset();
    core.reset();
    quitSignals.reset();
    delete splash.getComponent(); // when the program quits before the splash is gone
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApplication();
}
