/*
 * Paints the current frame of its public frame member, centred and unscaled; the frame starts at
 * index 0.
 */
#include "gui/widgets/ImageStripIndictorComponent.h"

#include "gui/widgets/CentredImage.h"

ImageStripIndictorComponent::ImageStripIndictorComponent (const juce::String& name, const juce::Image& strip, int n, bool horizontal)
    : juce::Component (name),
      frame (strip, n, horizontal)
{
}

void ImageStripIndictorComponent::paint (juce::Graphics& g)
{
    drawImageCentred (g, frame.getCurrentFrame(), getLocalBounds());
}
