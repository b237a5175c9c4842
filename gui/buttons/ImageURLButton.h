#pragma once

// An image that opens a web address in the default browser when clicked (the about box's
// logo). It darkens slightly under the mouse and a little more while pressed.

#include <juce_gui_basics/juce_gui_basics.h>

class ImageURLButton : public juce::ImageButton
{
public:
    ImageURLButton (const juce::String& name, const juce::Image& image, const juce::URL& url);

    using juce::ImageButton::clicked;
    void clicked() override;

private:
    const juce::URL url;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageURLButton)
};
