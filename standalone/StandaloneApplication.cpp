#include "standalone/StandaloneApplication.h"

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
    if (core->initialise() != StandaloneCore::StartResult::started)
        quit();
}

void StandaloneApplication::shutdown()
{
    if (core != nullptr)
        core->shutdown();
    core.reset();
    quitSignals.reset();
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApplication();
}
