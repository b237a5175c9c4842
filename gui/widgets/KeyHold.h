#pragma once

// Keeps the keys typed into a window from the moment an in-place name editor is asked for
// until it opens, and hands them to it. The editor opens a message or more after the click or
// menu choice that asked for it, but JUCE handles all the X events waiting for a window in one
// go: keys typed right after the click come in that same batch, before the editor exists, and
// would go to what had the focus (the on-screen keyboard plays them as notes).
//
// While a handle lives, the hold, a component without size among the children of the one it
// was started on, has the window's keyboard focus and keeps every key press, also those that
// reach the window while nothing has the focus (a host's window took the X focus back for a
// moment, and the peer heard of a focus-out). Key state changes
// go on to its parents, so a panel can still end the notes of released keys. The first
// InplaceTextEditor that opens in the window takes the kept keys (takeKeysFor), in the order
// they were typed, before any key that comes after. When the last handle goes and no editor
// took the keys, the hold drops them and gives the focus back to what had it before.
//
//   auto keys = KeyHold::start (browser); // then keep it until the editor has opened
//
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Quellmark::GUI
{

class KeyHold final : public juce::Component,
                      private juce::ComponentListener,
                      private juce::KeyListener
{
public:
    struct Handle;

    // Starts a hold under the parent, or joins the one there. Null when the parent is not showing.
    static std::shared_ptr<Handle> start (juce::Component& parent);

    // Hands the keys kept in the window of the focused editor to it, as if typed now.
    static void takeKeysFor (juce::Component& focusedEditor);

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

private:
    explicit KeyHold (juce::Component& parent);
    ~KeyHold() override;

    void release();
    void componentBeingDeleted (juce::Component&) override;
    // The window's keys while no component has the focus (its peer heard of a focus-out).
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<juce::Component> window;
    juce::Component::SafePointer<juce::Component> focusBefore;
    std::vector<juce::KeyPress> keys;
    int users = 0;

    JUCE_DECLARE_NON_COPYABLE (KeyHold)
};

struct KeyHold::Handle
{
    explicit Handle (KeyHold& holdToKeep) : hold (&holdToKeep) {}
    ~Handle();

    juce::Component::SafePointer<KeyHold> hold;

    JUCE_DECLARE_NON_COPYABLE (Handle)
};

} // namespace Quellmark::GUI
