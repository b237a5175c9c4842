#include "standalone/StandaloneApplication.h"

#include "gui/resources/SharedResourceManager.h"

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
        quit();
        return;
    }

    splash = showSplash();
    if (core->initialise() == StandaloneCore::StartResult::started)
        openMainWindow();
    else
        quit();

    if (const auto& problem = core->getInstanceLockProblem(); problem.isNotEmpty() && mainWindow != nullptr)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Lock Error", problem, {}, mainWindow.get());
    splash->deleteAfterDelay (juce::RelativeTime::seconds (2.0), true);
}

juce::SplashScreen* StandaloneApplication::showSplash()
{
    const auto image = Quellmark::Resources::SharedResourceManager()->getImage ("SplashScreen");
    return new juce::SplashScreen ("Welcome to Zarn", image, false);
}

void StandaloneApplication::openMainWindow()
{
    mainWindow = std::make_unique<MainWindow> (*core->getProcessor(), *core->getCommandManager());
    mainWindow->setVisible (true);
    core->setPanel (mainWindow->getContentComponent());
}

void StandaloneApplication::shutdown()
{
    if (core != nullptr)
        core->shutdown ([this] { mainWindow.reset(); });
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
