#pragma once

// Helpers for the widget tests: paint into an image and read its pixels, count repaint
// requests, make mouse events, and drive JUCE's message loop without modal loops.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// JUCE's own step of its message loop (runDispatchLoopUntil needs modal loops, which the
// product keeps off): dispatches what is pending, false when nothing was.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

// A transparent ARGB image of that size after paint (Graphics&) drew into it.
template <typename Paint>
juce::Image paintImage (int width, int height, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        paint (g);
    }
    return image;
}

// A component's own paint into an image of its size (no children, no cached image).
inline juce::Image paintComponent (juce::Component& component)
{
    return paintImage (component.getWidth(), component.getHeight(), [&] (juce::Graphics& g) { component.paint (g); });
}

inline bool isTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

inline int countOpaquePixels (const juce::Image& image)
{
    auto count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
    return count;
}

// The pixel's unpremultiplied colour, each component within 2 of argb's (a partly
// transparent pixel is stored premultiplied, which rounds).
inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::uint32 argb)
{
    const auto found = image.getPixelAt (x, y);
    const juce::Colour expected (argb);
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };

    if (near (found.getAlpha(), expected.getAlpha()) && near (found.getRed(), expected.getRed())
        && near (found.getGreen(), expected.getGreen()) && near (found.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << found.toDisplayString (true)
                                         << ", not " << expected.toDisplayString (true);
}

// Counts the repaint requests of the component it is given to (which then owns it). It
// takes the place of the component's cached image, so paint the component with its own
// paint (paintComponent), not with a snapshot.
struct RepaintCounter : juce::CachedComponentImage
{
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->requests = 0; // attaching asked for one
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++requests; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
    void releaseResources() override {}

    int requests = 0;
};

// A mouse event on component of the main mouse source (which stays up: no real drag runs).
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                        juce::Point<float> mouseDownPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &component, &component, now, mouseDownPosition, now, 1, dragged };
}

// Runs the message loop until the condition holds or a generous while has passed.
inline bool dispatchUntil (const std::function<bool()>& condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    return condition();
}

// Runs what the message loop holds now.
inline void dispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

} // namespace
