#pragma once

// The index API over a processor's parameters, used by the host parameter objects, the
// GUI binding, presets and links. Values are normalized floats (nominally 0..1).
//
// The names deliberately differ from juce::AudioProcessor's deprecated index methods
// (getParameter, setParameter, ...), so a processor can implement both without one
// hiding the other.

#include <juce_core/juce_core.h>

namespace Quellmark::Parameter
{

class IndexedParameters
{
public:
    virtual ~IndexedParameters() = default;

    // Any thread. 0 outside the settable range.
    virtual float getParameterValue (int index) const = 0;

    // Any thread, the audio thread included. Non-finite values are refused and leave
    // the parameter as it was; indices outside the settable range are ignored.
    virtual void setParameterValue (int index, float value) = 0;

    virtual float getParameterDefault (int index) const = 0;

    // The record name: host parameter ID, preset attribute and settings-key suffix.
    virtual juce::String getParameterIdentifier (int index) const = 0;

    // The display text the parameter would show at the given value.
    virtual juce::String getParameterValueText (int index, float value) const = 0;
};

} // namespace Quellmark::Parameter
