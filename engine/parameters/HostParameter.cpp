/*
 * Adapts one index of an IndexedParameters to JUCE's host-parameter interface: every call forwards
 * with the stored index, and the record identifier serves as both the parameter ID (version hint
 * 1) and the name.
 */
#include "engine/parameters/HostParameter.h"

namespace
{
juce::String shortened (const juce::String& text, int maximumLength)
{
    // A length of 0 or less means no limit; otherwise the text is cut, so "440 Hz" at 3 becomes
    // "440".
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}
} // namespace

HostParameter::HostParameter (Quellmark::Parameter::IndexedParameters& parametersToUse, int indexToUse)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parametersToUse.getParameterIdentifier (indexToUse), 1 },
                                           parametersToUse.getParameterIdentifier (indexToUse)),
      parameters (parametersToUse),
      index (indexToUse)
{
}

float HostParameter::getValue() const
{
    return parameters.getParameterValue (index);
}

void HostParameter::setValue (float newValue)
{
    parameters.setParameterValue (index, newValue);
}

float HostParameter::getDefaultValue() const
{
    return parameters.getParameterDefault (index);
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return shortened (parameters.getParameterValueText (index, normalisedValue), maximumStringLength);
}

float HostParameter::getValueForText (const juce::String&) const
{
    return getValue();
}
