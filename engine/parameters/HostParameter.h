#pragma once

// One host-facing parameter: forwards to one index of the engine's index API. The engine
// registers one per index 0..91 (the master volume and the MIDI-only records stay
// internal); the ID is the record name, so automation survives reordering. The wrappers
// take a parameter's ID only from an AudioProcessorParameterWithID (otherwise they number
// by position), hence the base.

#include "common/IndexedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    // The parameters must outlive this object.
    HostParameter (Quellmark::Parameter::IndexedParameters& parameters, int index);

    float getValue() const override;
    // Goes through the index API: non-finite values are refused, a change marks the preset.
    void setValue (float newValue) override;
    float getDefaultValue() const override;

    // Name and ID are the record name; units are part of the value text, so no label.
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    // Value texts are not parsed back: typed text leaves the parameter where it is.
    float getValueForText (const juce::String& text) const override;

private:
    Quellmark::Parameter::IndexedParameters& parameters;
    const int index;

    JUCE_DECLARE_NON_COPYABLE (HostParameter)
};
