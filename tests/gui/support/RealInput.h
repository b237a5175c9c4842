#pragma once

// Real input for tests in a window on a private X server: xdotool sends it, and the
// messages (the X events among them) are delivered for a while so that it is handled.

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

inline void runXdotool (const juce::String& arguments, int settleMilliseconds)
{
    ASSERT_EQ (std::system (("xdotool " + arguments).toRawUTF8()), 0) << arguments;
    settleFor (settleMilliseconds);
}
