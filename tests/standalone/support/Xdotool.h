#pragma once

// Real input for another program's windows on the private X server, through xdotool.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{

// Runs "xdotool <arguments>"; false when it failed.
inline bool xdotool (const juce::String& arguments)
{
    return std::system (("xdotool " + arguments).toRawUTF8()) == 0;
}

} // namespace
