#pragma once

// The record of one parameter: normalized value, default, name, the setter that hands the
// value on, the value-text function and the changed flag that the editor polls.
//
// Threads: setValue may run on any thread, the audio thread included (host automation,
// GUI, MIDI mapping); value and flag are atomics and the setter runs on the caller's
// thread. Name, default, setter and text function never change after construction.

#include "common/SetValueFunctor.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class ParameterSlot
{
public:
    using TextFunction = juce::String (*) (float normalizedValue);

    // The value starts at 0, not at the default: the engine applies the defaults itself.
    // A null setter or text function means none (the macros act only through links).
    ParameterSlot (const juce::String& name,
                   float defaultValue,
                   TextFunction textFunction,
                   std::unique_ptr<Quellmark::Parameter::SetValueFunctor> setter);

    juce::String getName() const { return name; }
    float getDefault() const noexcept { return defaultValue; }
    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }

    // Stores a finite value as given, unclamped, sets the changed flag and runs the
    // setter. A non-finite value changes nothing and gives false.
    bool setValue (float newValue);

    // Runs the setter again with the stored value, leaving the changed flag alone (after
    // a change of sample rate).
    void reapplyValue();

    // The text of the stored value, and of any value.
    juce::String getText() const { return getTextFor (getValue()); }
    juce::String getTextFor (float normalizedValue) const;

    bool getAndClearChanged() noexcept { return changed.exchange (false, std::memory_order_acquire); }

private:
    const juce::String name;
    const float defaultValue;
    const TextFunction textFunction;
    const std::unique_ptr<Quellmark::Parameter::SetValueFunctor> setter;
    std::atomic<float> value { 0.0f };
    std::atomic<bool> changed { false };

    JUCE_DECLARE_NON_COPYABLE (ParameterSlot)
};
