#pragma once

// The standalone program's application object. JUCE's standalone wrapper provides main()
// and runs it (juce_CreateApplication); everything it does is the core's.
//
// JUCE's own single-instance lock is off: it is one machine-wide file that the first user
// owns, so no other user could start the program. The core takes a per-user lock instead.
// SIGHUP and SIGTERM quit as the quit command does, so the state is stored on logout.

#include "standalone/QuitSignals.h"
#include "standalone/StandaloneCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class StandaloneApplication : public juce::JUCEApplication
{
public:
    StandaloneApplication();
    ~StandaloneApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    // Also called by JUCE after a start-up that quit at once.
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}

private:
    std::unique_ptr<StandaloneCore> core;
    std::unique_ptr<QuitSignals> quitSignals;

    JUCE_DECLARE_NON_COPYABLE (StandaloneApplication)
};
