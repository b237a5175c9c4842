// The Options window as a real window on an X server (run under tools/xvfb-run.sh): it opens
// centred with the native title bar, draws itself, and goes away when closed; over an editor
// it is mapped only at its full size, centred over the editor, belongs to the editor's
// top-level window and hides and shows with it. Writes preferences-xvfb.png, a picture of the
// whole screen.

#include "gui/dialogs/PreferencesDialog.h"

#include "MessageLoop.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"
#include "TestAudioDevice.h"
#include "TopLevelWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace
{

// Runs the message loop for a while, so the window is mapped and painted.
void deliverMessagesFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    deliverMessagesUntil ([until] { return juce::Time::getMillisecondCounter() >= until; });
}

bool takeScreenshot (const juce::File& file)
{
    juce::ChildProcess screenshot;
    if (! screenshot.start (juce::StringArray { ZARN_SCREENSHOT_SCRIPT, file.getFullPathName() }))
        return false;
    screenshot.waitForProcessToFinish (20000);
    return screenshot.getExitCode() == 0 && file.getSize() > 0;
}

Window windowOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

TEST (PreferencesWindow, OpensCentredWithTheNativeTitleBarAndClosesItself)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchEngine scratch ("PreferencesWindowTest");
    TestDeviceManager devices;

    juce::Component::SafePointer<PreferencesDialog> dialog (new PreferencesDialog (*scratch.engine, &devices.manager));
    dialog->showCentred();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return dialog->isShowing(); }));
    deliverMessagesFor (700);

    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_NE (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto bounds = dialog->getScreenBounds();
    EXPECT_LE (std::abs (bounds.getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE (std::abs (bounds.getCentreY() - screen.getCentreY()), 1);

    const auto picture = getReviewFolder().getChildFile ("preferences-xvfb.png");
    getReviewFolder().createDirectory(); // a neighbouring test process may have made it
    ASSERT_TRUE (getReviewFolder().isDirectory());
    ASSERT_TRUE (takeScreenshot (picture));
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    // The dialog's grey, drawn by the window itself, below the tabs.
    const auto inside = dialog->getPanel().localPointToGlobal (juce::Point<int> (1000, 300));
    EXPECT_EQ (image.getPixelAt (inside.x, inside.y).getRed(), 0xc4) << "at " << inside.toString();

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([&] { return dialog == nullptr; }));
}

//==============================================================================
// Windows of the test's own on the X server, where a plug-in host would put an editor, and a
// record of the top-level windows others map, with their place at that moment.
class HostWindows
{
public:
    HostWindows() : display (XOpenDisplay (nullptr))
    {
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    }

    ~HostWindows() { XCloseDisplay (display); }

    Window create (Window parent, juce::Rectangle<int> bounds)
    {
        const auto window = XCreateSimpleWindow (display, parent != 0 ? parent : DefaultRootWindow (display), bounds.getX(), bounds.getY(),
                                                 (unsigned) bounds.getWidth(), (unsigned) bounds.getHeight(), 0, 0, 0x303030);
        own.insert (window);
        setMapped (window, true);
        return window;
    }

    // What a window manager writes on each window it frames: NormalState, or IconicState
    // while the window is iconified.
    void markManaged (Window window, long state = NormalState)
    {
        const auto property = XInternAtom (display, "WM_STATE", False);
        const long value[] = { state, 0 };
        XChangeProperty (display, window, property, property, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (value), 2);
        XSync (display, False);
    }

    void move (Window window, juce::Point<int> place)
    {
        XMoveWindow (display, window, place.x, place.y);
        XSync (display, False);
    }

    const std::set<Window>& ownWindows() const noexcept { return own; }

    void destroy (Window window)
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    void setMapped (Window window, bool mapped)
    {
        if (mapped)
            XMapWindow (display, window);
        else
            XUnmapWindow (display, window);
        XSync (display, False);
    }

    struct Map
    {
        Window window;
        juce::Rectangle<int> bounds;
    };

    // The windows of others mapped on the root since the last call.
    std::vector<Map> takeMaps()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == CreateNotify)
                places[event.xcreatewindow.window] = { event.xcreatewindow.x, event.xcreatewindow.y, event.xcreatewindow.width, event.xcreatewindow.height };
            else if (event.type == ConfigureNotify)
                places[event.xconfigure.window] = { event.xconfigure.x, event.xconfigure.y, event.xconfigure.width, event.xconfigure.height };
            else if (event.type == MapNotify && own.count (event.xmap.window) == 0)
                maps.push_back ({ event.xmap.window, places[event.xmap.window] });
        }
        return std::exchange (maps, {});
    }

private:
    Display* const display;
    std::set<Window> own;
    std::map<Window, juce::Rectangle<int>> places;
    std::vector<Map> maps;
};

const juce::Rectangle<int> editorSize { 0, 0, 1425, 750 };

// An editor in the window it is shown in, and the top-level window Options must belong to.
struct EditorPlace
{
    std::unique_ptr<juce::Component> window; // the program's own window, if any
    std::unique_ptr<juce::Component> editor;
    Window topLevel = 0;
};

EditorPlace inAProgramWindow (HostWindows&)
{
    EditorPlace place;
    place.window = std::make_unique<juce::Component>();
    place.window->setBounds (30, 90, 1500, 820);
    place.editor = std::make_unique<juce::Component>();
    place.editor->setBounds (editorSize.withPosition (40, 30));
    place.window->addAndMakeVisible (*place.editor);
    place.window->addToDesktop (0);
    place.window->setVisible (true);
    place.topLevel = windowOf (*place.window);
    return place;
}

// A plug-in host's window holds the editor's window in a window of its own.
EditorPlace inAHostWindow (HostWindows& host, Window hostWindow)
{
    EditorPlace place;
    const auto socket = host.create (hostWindow, editorSize.withPosition (8, 40));
    place.editor = std::make_unique<juce::Component>();
    place.editor->setBounds (editorSize);
    place.editor->addToDesktop (0, reinterpret_cast<void*> (socket));
    place.editor->setVisible (true);
    place.topLevel = hostWindow;
    return place;
}

EditorPlace inAHostWindowWithoutAWindowManager (HostWindows& host)
{
    return inAHostWindow (host, host.create (0, { 60, 90, 1440, 800 }));
}

// The window the manager manages is the host's, not the frame around it.
EditorPlace inAHostWindowAWindowManagerFramed (HostWindows& host)
{
    const auto frame = host.create (0, { 60, 70, 1442, 821 });
    const auto hostWindow = host.create (frame, { 1, 20, 1440, 800 });
    host.markManaged (hostWindow);
    return inAHostWindow (host, hostWindow);
}

struct PlaceRow
{
    const char* name;
    EditorPlace (*make) (HostWindows&);
};

const PlaceRow placeRows[] = {
    { "InAProgramWindow", inAProgramWindow },
    { "InAHostWindow", inAHostWindowWithoutAWindowManager },
    { "InAFramedHostWindow", inAHostWindowAWindowManagerFramed },
};

class PreferencesOverAnEditor : public ::testing::TestWithParam<PlaceRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
        place = GetParam().make (host);
        ASSERT_TRUE (deliverMessagesUntil ([this] { return screen.isMapped (windowOf (*place.editor)); }));
        const auto inItsWindow = place.window != nullptr ? place.editor->getBoundsInParent() : editorSize;
        editorArea = inItsWindow + screen.boundsOf (windowOf (*place.editor)).getPosition();
        host.takeMaps();
    }

    void open()
    {
        dialog = new PreferencesDialog (*scratch.engine, &devices.manager);
        dialog->showCentred (place.editor.get());
        ASSERT_TRUE (deliverMessagesUntil ([this] { return dialog != nullptr && screen.isMapped (windowOf (*dialog)); }));
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchEngine scratch { "PreferencesWindowTest" };
    TestDeviceManager devices;
    HostWindows host;
    const TopLevelWindows screen;
    EditorPlace place;
    juce::Rectangle<int> editorArea;
    juce::Component::SafePointer<PreferencesDialog> dialog;
};

TEST_P (PreferencesOverAnEditor, IsMappedOnlyWholeCentredOverTheEditorAndBelongsToItsWindow)
{
    open();
    ASSERT_FALSE (HasFatalFailure());

    const auto maps = host.takeMaps();
    ASSERT_FALSE (maps.empty());
    for (const auto& map : maps)
    {
        SCOPED_TRACE (map.bounds.toString());
        EXPECT_EQ (map.window, windowOf (*dialog));
        EXPECT_EQ (map.bounds.getWidth(), dialog->getWidth());
        EXPECT_EQ (map.bounds.getHeight(), dialog->getHeight());
        EXPECT_LE (map.bounds.getCentre().getDistanceFrom (editorArea.getCentre()), 1) << "editor " << editorArea.toString();
    }
    EXPECT_EQ (screen.transientForOf (windowOf (*dialog)), place.topLevel);

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([this] { return dialog == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P (Places, PreferencesOverAnEditor, ::testing::ValuesIn (placeRows),
                          [] (const auto& row) { return std::string (row.param.name); });

class PreferencesOverAHostedEditor : public PreferencesOverAnEditor
{
};

TEST_P (PreferencesOverAHostedEditor, HidesAndShowsAgainWithTheHostsWindow)
{
    open();
    ASSERT_FALSE (HasFatalFailure());
    const auto shownAt = screen.boundsOf (windowOf (*dialog));

    host.setMapped (place.topLevel, false);
    EXPECT_TRUE (deliverMessagesUntil ([this] { return ! screen.isMapped (windowOf (*dialog)); }));

    host.setMapped (place.topLevel, true);
    EXPECT_TRUE (deliverMessagesUntil ([this] { return screen.isMapped (windowOf (*dialog)); }));
    EXPECT_EQ (screen.boundsOf (windowOf (*dialog)), shownAt);
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([this] { return dialog == nullptr; }));
}

// A window manager iconifies Options with the window it belongs to, as openbox does when
// Ardour's plug-in window is minimised, and may move it meanwhile. JUCE ends the modal state
// of a window it finds iconified when it is moved: Options stays open, and shows again with
// the host's window.
TEST_P (PreferencesOverAHostedEditor, StaysOpenWhileAWindowManagerIconifiesItWithTheHostsWindow)
{
    open();
    ASSERT_FALSE (HasFatalFailure());
    const auto options = windowOf (*dialog);
    const auto shownAt = screen.boundsOf (options);

    host.setMapped (place.topLevel, false);
    host.markManaged (options, IconicState);
    host.setMapped (options, false);
    host.move (options, shownAt.getPosition() + juce::Point<int> (0, 300));
    settleFor (300);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    host.markManaged (options, NormalState);
    host.setMapped (place.topLevel, true);
    EXPECT_TRUE (deliverMessagesUntil ([&] { return dialog != nullptr && screen.isMapped (options); }));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (screen.boundsOf (options), shownAt);
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([this] { return dialog == nullptr; }));
}

// Xlib's error handler is one for the whole process, and a host's thread may install its own
// at any moment: this one does so again and again, from a thread of its own, and counts the
// times it found another handler in place of its own, and the errors about the windows of
// the host's. A request of Options' about such a window raises no error that reaches it, and
// Options never swaps the handler. (JUCE asks about the editor's own window, gone with the
// host's, on its own connection: those errors are JUCE's, and go to the handler it installs.)
class ErrorHandlerOfAHost
{
public:
    explicit ErrorHandlerOfAHost (std::set<Window> windowsToWatch)
    {
        windows = std::move (windowsToWatch);
        errors = 0;
        previous = XSetErrorHandler (countError);
        installer = std::thread ([this] { keepInstalled(); });
    }

    ~ErrorHandlerOfAHost()
    {
        stop = true;
        installer.join();
        XSetErrorHandler (previous);
    }

    static inline std::set<Window> windows;
    static inline std::atomic<int> errors { 0 };
    std::atomic<int> swaps { 0 };

private:
    static int countError (Display*, XErrorEvent* error)
    {
        errors += (int) windows.count (error->resourceid);
        return 0;
    }

    void keepInstalled()
    {
        while (! stop)
        {
            if (XSetErrorHandler (countError) != countError)
                ++swaps;
            std::this_thread::yield();
        }
    }

    XErrorHandler previous;
    std::atomic<bool> stop { false };
    std::thread installer;
};

TEST_P (PreferencesOverAHostedEditor, RaisesNoErrorWhenTheHostDestroysItsWindow)
{
    open();
    ASSERT_FALSE (HasFatalFailure());
    const ErrorHandlerOfAHost hostsHandler { host.ownWindows() };

    host.destroy (place.topLevel);
    EXPECT_TRUE (deliverMessagesUntil ([this] { return ! screen.isMapped (windowOf (*dialog)); }));
    settleFor (300);
    EXPECT_EQ (ErrorHandlerOfAHost::errors, 0);
    EXPECT_EQ (hostsHandler.swaps, 0);

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([this] { return dialog == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P (Places, PreferencesOverAHostedEditor, ::testing::Values (placeRows[1], placeRows[2]),
                          [] (const auto& row) { return std::string (row.param.name); });

} // namespace
