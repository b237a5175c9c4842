#pragma once

// The standalone program's application object, which ProgramMain runs through JUCE
// (juce_CreateApplication). The core does the work; this object adds the windows: the
// splash while the program starts (after the single-instance lock, so a refused second
// start shows nothing) and the main window with the engine's editor.
//
// JUCE's own single-instance lock is off: it is one machine-wide file that the first user
// owns, so no other user could start the program. The core takes a lock per settings folder
// instead. A second start on the same folder asks the running program to bring its window to
// the front (RunningInstanceChannel), says on stderr what came of it and ends with status 0.
// SIGHUP and SIGTERM quit as the quit command does, so the state is stored on logout; the
// command keys (Ctrl+Q) work in every window of the program (KeysInEveryWindow).

#include "standalone/window/KeysInEveryWindow.h"
#include "standalone/window/MainWindow.h"
#include "standalone/QuitSignals.h"
#include "standalone/instance/RunningInstanceChannel.h"
#include "standalone/StandaloneCore.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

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

    // "Lock Error" over the main window, its keys the program's from the start.
    void showLockError (const juce::String& problem);
    // "Welcome to Zarn": the splash image at its own size, centred, on top, until two
    // seconds after it opened or a click; it deletes itself.
    static juce::SplashScreen* showSplash();

private:
    void askTheRunningProgramToShowItself() const;
    // Un-minimised and raised, with the windows it waits on above it.
    void bringMainWindowToFront();
    void openMainWindow();

    std::unique_ptr<StandaloneCore> core;
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<RunningInstanceChannel> runningInstanceChannel;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<KeysInEveryWindow> keysInEveryWindow; // from start-up until the commands go
    juce::Component::SafePointer<juce::SplashScreen> splash;

    JUCE_DECLARE_NON_COPYABLE (StandaloneApplication)
};
