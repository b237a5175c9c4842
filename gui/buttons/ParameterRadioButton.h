#pragma once

// One position k of a parameter with N positions (an oscillator mode, a tracking setting),
// drawn from a mask tinted normal, mouse-over or on. A click sets the parameter to
// k / (N - 1) as one host gesture; the button does not switch itself on, it shows on only
// when the change comes back through the GUI linker, so it always shows what the engine
// holds. Its creator registers it with the linker for its parameter.
//
// Message thread only.

#include "common/ParameterGUILinker.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterRadioButton : public juce::Component,
                             public Quellmark::Parameter::ParameterGUILinker::ParameterChangeCallback,
                             public juce::SettableTooltipClient
{
public:
    using Processor = Quellmark::Parameter::ParameterGUILinker::AudioProcessorWithParameterDirtyCheck;

    // N at least 2 and k in 0 .. N - 1. The processor must outlive the button; without one
    // (a picture of the button) a click changes nothing.
    ParameterRadioButton (const juce::String& name, Processor* processor, int parameterIndex, int numPositions, int position,
                          const juce::Image& mask, juce::Colour normalColour, juce::Colour mouseOverColour, juce::Colour onColour);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    // On for values in (k - 0.5, k + 0.5] / (N - 1); other parameters are ignored.
    void parameterChanged (int index, float value) override;

    // Re-tints for the state (on before mouse over before normal) when the shown colour changes.
    void updateState (bool isMouseOver, bool isOn);

    bool isOn() const noexcept { return on; }

private:
    Processor* const processor;
    const int parameterIndex;
    const float value, lowerBound, upperBound;
    juce::Image image;
    const juce::Colour normalColour, mouseOverColour, onColour;
    bool mouseOver = false;
    bool on = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterRadioButton)
};
