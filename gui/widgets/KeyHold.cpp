/*
 * Holds key presses in a zero-size child until an editor opens. start finds or makes the hold and
 * counts its handles, and the last Handle's release gives the focus back and deletes the hold.
 * takeKeysFor stops the catching and replays the kept keys through the editor's peer.
 */
#include "gui/widgets/KeyHold.h"

#include "gui/widgets/WindowFocus.h"

namespace Quellmark::GUI
{
namespace
{
// Depth first, in child order: the first hold anywhere below the component.
KeyHold* findHoldIn (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* hold = dynamic_cast<KeyHold*> (child))
            return hold;
        if (auto* found = findHoldIn (*child))
            return found;
    }
    return nullptr;
}
} // namespace

KeyHold::Handle::~Handle()
{
    if (auto* kept = hold.getComponent())
        kept->release();
}

std::shared_ptr<KeyHold::Handle> KeyHold::start (juce::Component& parent)
{
    if (! parent.isShowing())
        return {};

    KeyHold* hold = nullptr;
    // Only direct children are searched, so a hold under another component is not joined.
    for (auto* child : parent.getChildren())
        if ((hold = dynamic_cast<KeyHold*> (child)) != nullptr)
            break;

    // It owns itself: the last handle, or the parent's end, deletes it.
    if (hold == nullptr)
        hold = new KeyHold (parent);

    ++hold->users;
    return std::make_shared<Handle> (*hold);
}

KeyHold::KeyHold (juce::Component& parentToJoin)
    : parent (&parentToJoin),
      focusBefore (juce::Component::getCurrentlyFocusedComponent())
{
    // It takes the focus, but clicks and other mouse events go to what lies behind it.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
    parentToJoin.addAndMakeVisible (this);
    parentToJoin.addComponentListener (this);
    window = parentToJoin.getTopLevelComponent();
    window->addKeyListener (this);
    // The window's delayed focus-in then restores the hold, not the component kept in focusBefore.
    makeTheWindowsFocus (*this);
}

KeyHold::~KeyHold()
{
    if (auto* top = window.getComponent())
        top->removeKeyListener (this);

    if (auto* above = parent.getComponent())
    {
        above->removeComponentListener (this);
        above->removeChildComponent (this);
    }
}

void KeyHold::takeKeysFor (juce::Component& focusedEditor)
{
    auto* hold = findHoldIn (*focusedEditor.getTopLevelComponent());
    if (hold == nullptr)
        return;

    // From now on the keys go to the editor; the hold only waits for its handles to go.
    const auto kept = std::move (hold->keys);
    hold->keys.clear();
    hold->setWantsKeyboardFocus (false);
    // Nulled so that release leaves the focus with the editor.
    hold->focusBefore = nullptr;
    if (auto* top = hold->window.getComponent())
        top->removeKeyListener (hold);

    // As the window would: each to the focused component first, then up its parents.
    const juce::Component::SafePointer<juce::Component> editor (&focusedEditor);
    // Rechecked before each key, because handling one (Return, say) may delete the editor.
    for (const auto& key : kept)
        if (auto* peer = editor != nullptr ? editor->getPeer() : nullptr)
            peer->handleKeyPress (key);
}

bool KeyHold::keyPressed (const juce::KeyPress& key)
{
    keys.push_back (key);
    return true;
}

bool KeyHold::keyStateChanged (bool)
{
    return false;
}

bool KeyHold::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Keys that come up from a focused component go on as usual; the hold keeps only those that
    // reach a window with nothing focused.
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return false;

    keys.push_back (key);
    return true;
}

void KeyHold::release()
{
    if (--users > 0)
        return;

    // Only while the hold still has the focus, so a focus that moved elsewhere stays there.
    if (hasKeyboardFocus (false))
        if (auto* before = focusBefore.getComponent(); before != nullptr && before->isShowing())
            before->grabKeyboardFocus();

    delete this;
}

void KeyHold::componentBeingDeleted (juce::Component&)
{
    // Nulled so the destructor leaves the dying parent alone; the handles' SafePointers go null,
    // so their release does nothing.
    parent = nullptr;
    delete this;
}

} // namespace Quellmark::GUI
