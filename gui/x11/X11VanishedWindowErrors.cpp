#include "gui/x11/JuceX11.h"

#include "gui/x11/X11VanishedWindowErrors.h"

#include <X11/Xlibint.h>

namespace
{
// Xlib's display-wide hook for an error code: False drops the error before any handler.
Bool dropError (Display*, XErrorEvent*, xError*)
{
    return False;
}
}

// Setting the same hook again changes nothing, so every editor may call it; a connection JUCE
// opens anew gets it with the next editor.
void X11VanishedWindowErrors::keepFromProcessHandler()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    XESetWireToError (display, BadWindow, dropError);
    XESetWireToError (display, BadDrawable, dropError);
}
