/*
 * Implements the parameter record: the constructor takes ownership of the setter, setValue rejects
 * non-finite input before it publishes the value and the flag and then calls the setter, and
 * reapplyValue and getTextFor call the optional setter and text function only when they are
 * present.
 */
#include "engine/parameters/ParameterSlot.h"

#include <cmath>

ParameterSlot::ParameterSlot (const juce::String& nameToUse,
                              float defaultValueToUse,
                              TextFunction textFunctionToUse,
                              std::unique_ptr<Quellmark::Parameter::SetValueFunctor> setterToUse)
    : name (nameToUse),
      defaultValue (defaultValueToUse),
      textFunction (textFunctionToUse),
      setter (std::move (setterToUse))
{
}

bool ParameterSlot::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return false;

    value.store (newValue, std::memory_order_relaxed);
    // Release: whoever sees the flag also sees the value stored before it.
    changed.store (true, std::memory_order_release);

    // The setter runs after the flag is set, so a poller can see the change before the setter has
    // passed the value on.
    if (setter != nullptr)
        setter->call (newValue);

    return true;
}

void ParameterSlot::reapplyValue()
{
    if (setter != nullptr)
        setter->call (getValue());
}

juce::String ParameterSlot::getTextFor (float normalizedValue) const
{
    return textFunction != nullptr ? textFunction (normalizedValue) : juce::String();
}
