#pragma once

// The editor panel's preset controls without a window, as the panel will hand its own to the
// preset manager: the reload, previous, next and save buttons and the name label. Click a
// button with triggerClick and deliver the messages (MessageLoop.h).

#include "presets/PresetManager.h"

namespace
{

struct PresetPanel final : Quellmark::Misc::PresetManager::ControlButtonSet
{
    juce::TextButton reload, previous, next, save;
    juce::Label label;

    juce::Component* getControlButton (int index) override
    {
        juce::Component* const all[] = { &reload, &previous, &next, &save };
        return juce::isPositiveAndBelow (index, numButtons) ? all[index] : nullptr;
    }

    juce::Component* getPresetNameLabel() override { return &label; }
};

} // namespace
