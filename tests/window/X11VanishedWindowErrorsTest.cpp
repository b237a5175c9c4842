// A plug-in host destroys its window, and the editor's with it, before JUCE hears of it; JUCE
// then asks about the editor's window on its own connection (its walk up the window tree on
// a ConfigureNotify or a focus change). Run under tools/xvfb-run.sh.

// Xlib's macros (None, Bool, ...) come after the test framework's names.
#include <gtest/gtest.h>

#include "gui/x11/JuceX11.h"

#include "gui/x11/X11VanishedWindowErrors.h"

#include "HostWindow.h"
#include "MessageLoop.h"
#include "TopLevelWindows.h"

#include <X11/Xproto.h>

namespace
{

// The errors that reach the process's handler, as a host's would (a test program, like a
// plug-in, gets none of JUCE's), by connection and request.
struct ProcessErrors
{
    explicit ProcessErrors (Display* jucesDisplay)
    {
        juces = jucesDisplay;
        reached.clear();
        previous = XSetErrorHandler ([] (Display* display, XErrorEvent* error)
        {
            reached.push_back ({ display == juces, error->request_code, error->error_code });
            return 0;
        });
    }
    ~ProcessErrors() { XSetErrorHandler (previous); }

    struct Reached
    {
        bool onJuces;
        int request, code;
        bool operator== (const Reached& other) const
        {
            return onJuces == other.onJuces && request == other.request && code == other.code;
        }
    };
    static inline Display* juces = nullptr;
    static inline std::vector<Reached> reached;
    XErrorHandler previous;
};

TEST (X11VanishedWindowErrors, StopOnJucesConnectionAlone)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const TopLevelWindows screen;
    const HostWindow host;
    ASSERT_TRUE (host.isOpen());
    auto* system = juce::XWindowSystem::getInstance();
    auto* jucesDisplay = system->getDisplay();

    juce::Component editor;
    const auto editorWindow = host.hold (editor);
    ASSERT_TRUE (deliverMessagesUntil ([&] { return screen.isMapped (editorWindow); }));
    X11VanishedWindowErrors::keepFromProcessHandler();
    host.destroy();

    const ProcessErrors errors { jucesDisplay };
    EXPECT_FALSE (system->isParentWindowOf (DefaultRootWindow (jucesDisplay), editorWindow));
    // Any other error on JUCE's connection, and a vanished window's on another, still reach it.
    char* name = XGetAtomName (jucesDisplay, 0x1fffffff);
    EXPECT_EQ (name, nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (host.display, host.window, &root, &parent, &children, &count), 0);
    using Reached = ProcessErrors::Reached;
    EXPECT_EQ (ProcessErrors::reached, (std::vector<Reached> { { true, X_GetAtomName, BadAtom }, { false, X_QueryTree, BadWindow } }));

    editor.removeFromDesktop();
    XSync (jucesDisplay, False);
}

} // namespace
