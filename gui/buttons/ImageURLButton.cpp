/*
 * Sets itself to the image's size, uses the same image for all three states with darker overlays,
 * and opens the stored address on each click.
 */
#include "gui/buttons/ImageURLButton.h"

ImageURLButton::ImageURLButton (const juce::String& name, const juce::Image& image, const juce::URL& urlToOpen)
    : juce::ImageButton (name),
      url (urlToOpen)
{
    setSize (image.getWidth(), image.getHeight());
    // A hit-test threshold of 0 makes the whole bounds clickable, transparent pixels included.
    setImages (false, false, false,
               image, 1.0f, juce::Colour (0x00000000),
               image, 1.0f, juce::Colour (0x20000000),
               image, 1.0f, juce::Colour (0x30000000),
               0.0f);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ImageURLButton::clicked()
{
    // Whether a browser could be started is not the button's business.
    url.launchInDefaultBrowser();
}
