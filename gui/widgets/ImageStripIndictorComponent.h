#pragma once

// Shows the selected frame of a filmstrip, centred and unscaled (the device LEDs). Its owner
// sets the value on the public frame and repaints when setValue reports a change.

#include "gui/widgets/ImageStripFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ImageStripIndictorComponent : public juce::Component
{
public:
    ImageStripIndictorComponent (const juce::String& name, const juce::Image& strip, int n, bool horizontal);

    void paint (juce::Graphics& g) override;

    ImageStripFrame frame;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageStripIndictorComponent)
};
