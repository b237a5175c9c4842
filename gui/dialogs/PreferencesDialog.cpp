#include "gui/dialogs/PreferencesDialog.h"

#include "gui/x11/X11FrameExtentsRequest.h"
#include "gui/x11/X11TopLevelWatch.h"
#include "gui/x11/X11WindowHints.h"

namespace
{

const juce::Colour dialogBackground (0xffc4c4c4);

unsigned long nativeWindowOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

} // namespace

// The window goes on the desktop only once it is complete (showCentred): JUCE 7.0.5 maps a
// desktop window each time it remakes it for a native title bar or a change of resizability,
// at the 128 x 128 in the screen's corner it has then, and a window manager framed it there
// before the content's size and the centred place arrived.
PreferencesDialog::PreferencesDialog (AudioEngine& engine, juce::AudioDeviceManager* deviceManager, bool onDesktop)
    : juce::DialogWindow ("Options", dialogBackground, true, false),
      panel (*new PreferencesPanel (engine, deviceManager)),
      goesOnDesktop (onDesktop)
{
    setUsingNativeTitleBar (true);
    setContentOwned (&panel, true);
    setResizable (false, false);
    panel.onOk = [this] { exitModalState (1); };
}

PreferencesDialog::~PreferencesDialog()
{
    clearContentComponent();
}

void PreferencesDialog::showCentred (juce::Component* editor)
{
    if (goesOnDesktop && editor != nullptr && nativeWindowOf (*editor) != 0)
        editorWindow = std::make_unique<X11TopLevelWatch> (nativeWindowOf (*editor), [this] (bool shown) { showWithEditor (shown); });

    const auto area = getAreaToCentreOver (editor);
    if (! area.isEmpty())
    {
        auto bounds = getBounds().withCentre (area.getCentre());
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (area.getCentre()))
            bounds = bounds.constrainedWithin (display->userArea);
        setTopLeftPosition (bounds.getPosition());
    }

    if (! goesOnDesktop)
    {
        stayModal (true);
        return;
    }

    // What a window manager reads when it first maps the window is there before the map.
    addToDesktop();
    if (editorWindow != nullptr)
        if (auto* peer = getPeer())
            X11WindowHints::setTransientFor (*peer, editorWindow->getTopLevel());
    frameRequest = std::make_unique<X11FrameExtentsRequest> (nativeWindowOf (*this), [this] (auto frame)
    {
        showInFrame (frame.value_or (juce::BorderSize<int>()));
    });
}

void PreferencesDialog::showInFrame (juce::BorderSize<int> frame)
{
    frameRequest.reset();
    frameBorder = frame;
    if (auto* peer = getPeer())
        X11WindowHints::writePlacement (*peer, getBounds(), frameBorder);

    stayModal (true); // shows the window
    if (editorWindow != nullptr && ! editorWindow->isShown())
        showWithEditor (false);
}

juce::Rectangle<int> PreferencesDialog::getAreaToCentreOver (juce::Component* editor) const
{
    if (editor == nullptr)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    // JUCE's idea of where a window inside a host's window is goes stale when the host's moves.
    const auto window = editorWindow != nullptr ? editorWindow->getScreenBounds() : juce::Rectangle<int>();
    auto* peer = editor->getPeer();
    if (window.isEmpty() || peer == nullptr)
        return editor->getScreenBounds();

    const auto inWindow = peer->getComponent().getLocalArea (editor, editor->getLocalBounds());
    return inWindow + juce::Desktop::getInstance().getDisplays().physicalToLogical (window).getPosition();
}

// Only the native window hides: JUCE ends the modal state of a component made invisible.
void PreferencesDialog::showWithEditor (bool editorShown)
{
    auto* peer = getPeer();
    if (peer == nullptr || frameRequest != nullptr || editorShown != hiddenWithEditor)
        return;

    hiddenWithEditor = ! editorShown;
    if (! editorShown)
    {
        placeWhileShown = getBounds();
        peer->setVisible (false);
        return;
    }

    // A window manager maps a window anew after a hide: back where it was, not where its frame was.
    X11WindowHints::writePlacement (*peer, placeWhileShown, frameBorder);
    X11WindowHints::setTransientFor (*peer, editorWindow->getTopLevel());
    peer->setVisible (true);
    toFront (true);
}

// JUCE ends the modal state of a window it finds iconified as it is moved (its visibility
// changes). A window manager iconifies Options with the window it belongs to (openbox does,
// as Ardour's plug-in window is minimised), and JUCE saw that state at a move now and then:
// the window was gone when the host's came back. Whatever else ends it closes the window.
void PreferencesDialog::stayModal (bool takeFocus)
{
    iconifiedWhileModal = false;
    enterModalState (takeFocus, juce::ModalCallbackFunction::create ([safe = SafePointer<PreferencesDialog> (this)] (int)
    {
        if (safe == nullptr)
            return; // deleted by its editor
        if (safe->iconifiedWhileModal)
            return safe->stayModal (false);
        delete safe.getComponent();
    }), false);
}

// Called just before JUCE ends the modal state for it.
void PreferencesDialog::minimisationStateChanged (bool iconified)
{
    iconifiedWhileModal = iconifiedWhileModal || (iconified && isCurrentlyModal (false));
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return juce::DialogWindow::keyPressed (key);
}

void PreferencesDialog::closeButtonPressed()
{
    exitModalState (0);
}
