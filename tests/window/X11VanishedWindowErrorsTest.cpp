// A plug-in host destroys its window, and the editor's with it, before JUCE hears of it; JUCE
// then asks about the editor's window on its own connection (its walk up the window tree on
// a ConfigureNotify or a focus change). Run under tools/xvfb-run.sh.

// Xlib's macros (None, Bool, ...) come after the test framework's names.
#include <gtest/gtest.h>

#include "gui/x11/JuceX11.h"

#include "gui/x11/X11VanishedWindowErrors.h"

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
    auto* hostDisplay = XOpenDisplay (nullptr);
    ASSERT_NE (hostDisplay, nullptr);
    auto* system = juce::XWindowSystem::getInstance();
    auto* jucesDisplay = system->getDisplay();

    const auto hostWindow = XCreateSimpleWindow (hostDisplay, DefaultRootWindow (hostDisplay), 100, 100, 500, 400, 0, 0, 0);
    XMapWindow (hostDisplay, hostWindow);
    XSync (hostDisplay, False);
    juce::Component editor;
    editor.setBounds (0, 0, 400, 300);
    editor.addToDesktop (0, reinterpret_cast<void*> (hostWindow));
    editor.setVisible (true);
    const auto editorWindow = (Window) (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return screen.isMapped (editorWindow); }));
    X11VanishedWindowErrors::keepFromProcessHandler();
    XDestroyWindow (hostDisplay, hostWindow);
    XSync (hostDisplay, False);

    const ProcessErrors errors { jucesDisplay };
    EXPECT_FALSE (system->isParentWindowOf (DefaultRootWindow (jucesDisplay), editorWindow));
    // Any other error on JUCE's connection, and a vanished window's on another, still reach it.
    char* name = XGetAtomName (jucesDisplay, 0x1fffffff);
    EXPECT_EQ (name, nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (hostDisplay, hostWindow, &root, &parent, &children, &count), 0);
    using Reached = ProcessErrors::Reached;
    EXPECT_EQ (ProcessErrors::reached, (std::vector<Reached> { { true, X_GetAtomName, BadAtom }, { false, X_QueryTree, BadWindow } }));

    editor.removeFromDesktop();
    XSync (jucesDisplay, False);
    XCloseDisplay (hostDisplay);
}

} // namespace
