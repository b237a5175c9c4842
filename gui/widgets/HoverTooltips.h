#pragma once

// The editor's tooltips: while they are on, a juce::TooltipWindow exists only while the
// pointer is over the watched component. A tooltip window polls the pointer all the time (its
// own 123 ms timer, and the desktop's mouse poll for its global listener, which JUCE runs every
// 20 ms once the pointer has left all its windows), and no tooltip of the component can show
// while the pointer is elsewhere.
//
// Message thread only. The component must outlive this object.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Quellmark::GUI
{

class HoverTooltips : public juce::MouseListener
{
public:
    explicit HoverTooltips (juce::Component& watched);
    ~HoverTooltips() override;

    // Off removes the tooltip window at once; on makes it when the pointer is over the
    // component now or enters it later.
    void setEnabled (bool on);
    bool isEnabled() const noexcept { return enabled; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return window.get(); }

    // The watched component or one of its children: entered, and left (to another child or out).
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    juce::Component& watched;
    bool enabled = false;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};

} // namespace Quellmark::GUI
