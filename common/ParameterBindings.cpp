/*
 * Routes user edits and gesture brackets through an index's host parameter object whenever
 * processor.getHostParameter returns one, and otherwise writes through the index API.
 */
#include "common/ParameterBindings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace Quellmark::Parameter
{

void setParameterNotifyingHost (AudioProcessorWithParameterDirtyCheck& processor, int index, float value)
{
    if (! std::isfinite (value))
        return;

    // setValueNotifyingHost both sets the value through the parameter object and informs the host;
    // indices the host does not see go straight to setParameterValue, and the host keeps no record
    // of them.
    if (auto* hostParameter = processor.getHostParameter (index))
        hostParameter->setValueNotifyingHost (value);
    else
        processor.setParameterValue (index, value);
}

void beginHostGesture (AudioProcessorWithParameterDirtyCheck& processor, int index)
{
    if (auto* hostParameter = processor.getHostParameter (index))
        hostParameter->beginChangeGesture();
}

void endHostGesture (AudioProcessorWithParameterDirtyCheck& processor, int index)
{
    if (auto* hostParameter = processor.getHostParameter (index))
        hostParameter->endChangeGesture();
}

} // namespace Quellmark::Parameter
