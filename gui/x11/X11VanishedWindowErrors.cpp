#include "gui/x11/JuceX11.h"

#include "gui/x11/X11VanishedWindowErrors.h"

#include <X11/Xlibint.h>

#include <dlfcn.h>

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

    // The Xlib JUCE loaded, as JUCE did: the plug-in links none of its own.
    using SetWireToError = decltype (&XESetWireToError);
    auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    if (auto* setWireToError = reinterpret_cast<SetWireToError> (dlsym (xlib, "XESetWireToError")))
    {
        setWireToError (display, BadWindow, dropError);
        setWireToError (display, BadDrawable, dropError);
    }
    dlclose (xlib);
}
