#pragma once

// The two sides a parameter linker binds, apart from the linker itself: models that only
// watch parameters (the link model) need these and no GUI module.

#include "common/IndexedParameters.h"

namespace juce
{
class AudioProcessorParameter;
}

namespace Quellmark::Parameter
{

// The processor side: the index API plus one changed flag per index.
class AudioProcessorWithParameterDirtyCheck : public IndexedParameters
{
public:
    // Whether the parameter changed since the last call; clears the flag. False for
    // indices without a flag.
    virtual bool getAndClearParameterDirtyFlag (int index) = 0;

    // The flagged indices are 0 .. this - 1.
    virtual int getNumDirtyCheckedParameters() const = 0;

    // The host-facing parameter of an index, or nullptr when the host does not see it.
    virtual juce::AudioProcessorParameter* getHostParameter (int index) = 0;
};

// For controls that are not plain sliders, buttons or labels.
class ParameterChangeCallback
{
public:
    virtual ~ParameterChangeCallback() = default;
    virtual void parameterChanged (int index, float value) = 0;
};

// A change made by the user: through the index's host parameter when it has one, so the
// host records it, otherwise straight into the processor. Non-finite values are refused
// (a host must never hear them).
void setParameterNotifyingHost (AudioProcessorWithParameterDirtyCheck& processor, int index, float value);

// Opens or closes the host's change gesture of an index; nothing for an index the host
// does not see.
void beginHostGesture (AudioProcessorWithParameterDirtyCheck& processor, int index);
void endHostGesture (AudioProcessorWithParameterDirtyCheck& processor, int index);

} // namespace Quellmark::Parameter
