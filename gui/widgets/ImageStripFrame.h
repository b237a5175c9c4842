#pragma once

// One frame of a filmstrip (n frames of equal size side by side or one below the other),
// chosen by a value from 0 to 1: the nearest frame, halves upwards. The frame shares the
// strip's pixels. Values outside 0..1 are taken as the nearer end and NaN as 0, because
// hosts and preset files may hold such values and the strip has no frame for them.

#include <juce_graphics/juce_graphics.h>

class ImageStripFrame
{
public:
    // n below 1 counts as 1.
    ImageStripFrame (const juce::Image& strip, int n, bool horizontal);

    // Selects the frame for the value; true when that changed the frame.
    bool setValue (float value);

    const juce::Image& getCurrentFrame() const noexcept { return currentFrame; }
    int getCurrentIndex() const noexcept { return currentIndex; }

private:
    juce::Image currentFrame;
    juce::Image strip;
    int numFrames;
    bool horizontal;
    int frameWidth, frameHeight;
    int currentIndex = 0;
};
