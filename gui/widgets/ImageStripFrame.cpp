/*
 * Cuts the frame for a value out of a filmstrip image. The frame size is fixed at construction,
 * and each setValue picks a frame and takes it as a clipped view of the strip.
 */
#include "gui/widgets/ImageStripFrame.h"

#include <cmath>

ImageStripFrame::ImageStripFrame (const juce::Image& stripToUse, int n, bool isHorizontal)
    : strip (stripToUse),
      numFrames (juce::jmax (1, n)),
      horizontal (isHorizontal),
      frameWidth (horizontal ? strip.getWidth() / numFrames : strip.getWidth()),
      frameHeight (horizontal ? strip.getHeight() : strip.getHeight() / numFrames)
{
    // This shows frame 0 from the start; setValue reports no change here because currentIndex
    // already starts at 0.
    setValue (0.0f);
}

bool ImageStripFrame::setValue (float value)
{
    const auto clamped = std::isnan (value) ? 0.0 : juce::jlimit (0.0, 1.0, (double) value);
    // Rounds to the nearest frame: with 5 frames, 0.6 gives 4 × 0.6 + 0.5 = 2.9, which is frame 2,
    // and 0.625 gives 3.0, which is frame 3.
    const auto index = (int) ((numFrames - 1) * clamped + 0.5);

    const auto frame = horizontal ? juce::Rectangle<int> (index * frameWidth, 0, frameWidth, frameHeight)
                                  : juce::Rectangle<int> (0, index * frameHeight, frameWidth, frameHeight);
    currentFrame = strip.getClippedImage (frame);

    const auto changed = index != currentIndex;
    currentIndex = index;
    return changed;
}
