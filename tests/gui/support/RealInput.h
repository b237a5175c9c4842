#pragma once

// Real input for tests in a window on a private X server: xdotool sends it, and the test then
// delivers messages until what the input does has happened (deliverMessagesUntil), never for
// a fixed while: a loaded machine may take longer than any fixed while.

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Runs "xdotool <arguments>"; its input has reached the X server when this returns.
inline void runXdotool (const juce::String& arguments)
{
    ASSERT_EQ (std::system (("xdotool " + arguments).toRawUTF8()), 0) << arguments;
}

// Where the window last saw the pointer: the mouse events of it and its children (the
// desktop's own listeners would also hear a polled position that no event brought).
class SeenPointer final : private juce::MouseListener
{
public:
    explicit SeenPointer (juce::Component& windowToWatch) : window (windowToWatch) { window.addMouseListener (this, true); }
    ~SeenPointer() override { window.removeMouseListener (this); }

    // Moves the pointer and delivers messages until the window has seen it there.
    bool moveTo (juce::Point<int> screen)
    {
        runXdotool ("mousemove " + juce::String (screen.x) + " " + juce::String (screen.y));
        return deliverMessagesUntil ([&] { return seen == screen; });
    }

    juce::Point<int> seen { -1, -1 };

private:
    void mouseMove (const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }
    void mouseDrag (const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }
    void mouseEnter (const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }

    juce::Component& window;
};
