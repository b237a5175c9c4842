/*
 * Attaches one shared key listener to every top-level window that takes the focus or is handed to
 * listenTo. Safe pointers let windows deleted in the meantime be skipped on removal and dropped
 * from the list.
 */
#include "standalone/window/KeysInEveryWindow.h"

#include <algorithm>

KeysInEveryWindow::KeysInEveryWindow (juce::KeyListener& mappings)
    : keyMappings (mappings)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // The focus may already be in a window when this is made; this call attaches to it without
    // waiting for the next focus change.
    globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());
}

KeysInEveryWindow::~KeysInEveryWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto& window : windows)
        if (window != nullptr)
            window->removeKeyListener (&keyMappings);
}

void KeysInEveryWindow::listenTo (juce::Component* window)
{
    if (window == nullptr)
        return;

    // Windows that went are forgotten, so the list stays as short as the open windows.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& each) { return each.getComponent() == nullptr; }),
                   windows.end());
    if (std::any_of (windows.begin(), windows.end(), [window] (const auto& each) { return each.getComponent() == window; }))
        return;

    window->addKeyListener (&keyMappings);
    windows.emplace_back (window);
}

void KeysInEveryWindow::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent != nullptr)
        listenTo (focusedComponent->getTopLevelComponent());
}
