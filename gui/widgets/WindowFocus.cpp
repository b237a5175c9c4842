/*
 * Grabs the focus, has the peer record a focus loss while the component holds it, then grabs the
 * focus again.
 */
#include "gui/widgets/WindowFocus.h"

namespace Quellmark::GUI
{

bool makeTheWindowsFocus (juce::Component& component)
{
    component.grabKeyboardFocus();

    auto* peer = component.getPeer();
    if (peer == nullptr || ! component.hasKeyboardFocus (false))
        return false;

    peer->handleFocusLoss();
    component.grabKeyboardFocus();
    return component.hasKeyboardFocus (false);
}

} // namespace Quellmark::GUI
