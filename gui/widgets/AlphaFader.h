#pragma once

// Fades one colour of each of a list of components to transparent: 0.04 of alpha every
// 20 ms tick, so from full alpha the targets vanish after 25 ticks (half a second).
//
// Users show the targets by stopping the timer, setting alpha to 1 and applying it, then
// starting the timer (fadeInterval) unless hold is set; hold keeps them shown. Message
// thread only; the targets must outlive the fader or be removed with it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class AlphaFader : public juce::Timer
{
public:
    static constexpr int fadeInterval = 20; // ms
    static constexpr float fadeStep = 0.04f;

    AlphaFader() = default;

    // Appends the pair unless it is already in the list (the same component with another
    // colour id is another pair).
    void addTarget (juce::Component* component, int colourId);

    // Every target's colour with the current alpha, then a repaint.
    void applyAlpha();

    void timerCallback() override;

    float alpha = 0.0f;
    bool hold = false;

private:
    std::vector<std::pair<juce::Component*, int>> targets;

    JUCE_DECLARE_NON_COPYABLE (AlphaFader)
};
