#pragma once

// A slider whose right-button drag is the fine drag. The drag is handed on as a left-button
// drag with ctrl held, which juce::Slider takes as its other drag mode: for a slider in the
// default absolute mode that is the velocity drag, relative and slower (how much slower is
// the slider's velocity-mode setting). A disabled slider ignores drags of either button.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::GUI
{

template <typename SliderType>
class SliderWithFineRightDrag : public SliderType
{
public:
    explicit SliderWithFineRightDrag (const juce::String& name)
        : SliderType (name)
    {
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! this->isEnabled())
            return;

        if (e.mods.isRightButtonDown())
            SliderType::mouseDrag (asFineDrag (e));
        else
            SliderType::mouseDrag (e);
    }

private:
    static juce::MouseEvent asFineDrag (const juce::MouseEvent& e)
    {
        const auto mods = e.mods.withoutFlags (juce::ModifierKeys::rightButtonModifier)
                              .withFlags (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

        return { e.source, e.position, mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                 e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
                 e.getNumberOfClicks(), true };
    }
};

} // namespace Quellmark::GUI
