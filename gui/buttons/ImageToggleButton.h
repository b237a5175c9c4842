#pragma once

// A button drawn from four images: off, off under the mouse, on, on under the mouse. While
// pressed it shows the mouse-over image of the state it is about to take.

#include <juce_gui_basics/juce_gui_basics.h>

class ImageToggleButton : public juce::Button
{
public:
    ImageToggleButton (const juce::String& name, const juce::Image& off, const juce::Image& offOver,
                       const juce::Image& on, const juce::Image& onOver);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    const juce::Image& imageFor (bool isMouseOverButton, bool isButtonDown) const noexcept;

    juce::Image offImage, offOverImage, onImage, onOverImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};
