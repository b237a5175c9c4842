#pragma once

// Giving a component the keyboard focus so that its window keeps it there.
//
// JUCE's peer remembers which component had the focus when its window lost it, and hands the
// focus back to that one when the focus-in event arrives. On X that event can still wait in
// the display's queue when a component grabs the focus (after a menu, or while the window
// manager activates the window): handled later, in the same batch as the keys typed next, it
// moves the focus back silently, and those keys go to the old component. Telling the peer it
// lost the focus while the component has it makes the peer remember the component instead.
//
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

// This leans on JUCE 7.0.5's ComponentPeer: handleFocusLoss() stores the focused component as
// the one handleFocusGain() restores, and handleFocusGain() restores it without telling the
// component that loses the focus. On another JUCE, read ComponentPeer::handleFocusGain and
// handleFocusLoss (juce_ComponentPeer.cpp) and XWindowSystem::handleFocusInEvent (x11), check
// that this still holds, and rerun tools/name-editor-keys.sh before changing the version here.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "makeTheWindowsFocus relies on JUCE 7.0.5's focus hand-back: re-check it (see WindowFocus.h)");

namespace Quellmark::GUI
{

// Grabs the keyboard focus for the component and makes its window hand the focus back to it.
// The component hears a focusLost (focusChangedByMouseClick) before it gets the focus again:
// one that acts on losing the focus must ignore that one. False when it did not get the focus.
bool makeTheWindowsFocus (juce::Component& component);

} // namespace Quellmark::GUI
