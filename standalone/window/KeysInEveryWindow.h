#pragma once

// The program's key mappings (Ctrl+Q quits) in every window it shows, not only in the main
// window: the "Options" window, a message box, the splash.
//
// JUCE hands a key to the focused component and then to its parents, or to the modal
// component when the focused one is blocked, so it ends in the top-level component of a
// window that had the focus. The mappings listen to each such window from the moment it took
// the focus, and to a window handed over here (the splash, which takes no focus of its own).
// Message thread only. The mappings must outlive this object: it stops listening in every
// window that is left when it goes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KeysInEveryWindow : private juce::FocusChangeListener
{
public:
    explicit KeysInEveryWindow (juce::KeyListener& keyMappings);
    ~KeysInEveryWindow() override;

    void listenTo (juce::Component* window);

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::KeyListener& keyMappings;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (KeysInEveryWindow)
};
