/*
 * Binds editor controls and callbacks to parameter indices through three maps: controlToIndex
 * gives each control its one index, while indexToControls and indexToCallbacks list everything
 * shown for an index. Slider and button listener callbacks lead into updateParameterFromControl,
 * which writes the value through setParameterNotifyingHost and then refreshes the other controls
 * and the callbacks of that index. Changes made elsewhere reach the editor only through
 * pollChangedParameters, run by the DisplayRefreshPoll member, which clears each dirty flag and
 * refreshes what it found set. Control refreshes use dontSendNotification, so they never re-enter
 * the listener path.
 */
#include "common/ParameterGUILinker.h"

namespace Quellmark::Parameter
{

ParameterGUILinker::ParameterGUILinker (AudioProcessorWithParameterDirtyCheck& processorToUse)
    : processor (processorToUse)
{
}

ParameterGUILinker::~ParameterGUILinker() = default;

void ParameterGUILinker::linkComponent (juce::Component* control, int index)
{
    if (control == nullptr)
        return;

    // Rebinding drops the control's entry under its old index, so refreshes of that index stop
    // reaching it; controlToIndex is simply overwritten below.
    if (const auto old = controlToIndex.find (control); old != controlToIndex.end())
    {
        const auto [first, last] = indexToControls.equal_range (old->second);

        for (auto it = first; it != last; ++it)
            if (it->second == control)
            {
                indexToControls.erase (it);
                break;
            }
    }

    controlToIndex[control] = index;
    indexToControls.emplace (index, control);

    // Only sliders and buttons are listened to, so labels are bound for display alone. The
    // double-click value is the default, in the same normalized units the slider is given.
    if (auto* slider = dynamic_cast<juce::Slider*> (control))
    {
        slider->addListener (this);
        slider->setDoubleClickReturnValue (true, processor.getParameterDefault (index));
    }
    else if (auto* button = dynamic_cast<juce::Button*> (control))
    {
        button->addListener (this);
    }

    updateControlFromParameter (control, index);
}

void ParameterGUILinker::addParameterChangeCallback (ParameterChangeCallback* callback, int index)
{
    if (callback == nullptr)
        return;

    indexToCallbacks.emplace (index, callback);
    // The immediate call lets the callback start from the current value instead of waiting for the
    // next change.
    callback->parameterChanged (index, processor.getParameterValue (index));
}

void ParameterGUILinker::updateControlFromParameter (juce::Component* control, int index)
{
    const auto value = processor.getParameterValue (index);

    // dontSendNotification keeps these updates from firing sliderValueChanged or buttonClicked,
    // which would write the value back to the processor. A value of 0.49 shows a button off, and
    // 0.5 shows it on.
    if (auto* slider = dynamic_cast<juce::Slider*> (control))
        slider->setValue (value, juce::dontSendNotification);
    else if (auto* button = dynamic_cast<juce::Button*> (control))
        button->setToggleState (value >= 0.5f, juce::dontSendNotification);
    else if (auto* label = dynamic_cast<juce::Label*> (control))
        label->setText (processor.getParameterValueText (index, value), juce::dontSendNotification);
}

void ParameterGUILinker::updateParameterFromControl (juce::Component* control)
{
    float value = 0.0f;

    if (auto* slider = dynamic_cast<juce::Slider*> (control))
        value = (float) slider->getValue();
    else if (auto* button = dynamic_cast<juce::Button*> (control))
        value = button->getToggleState() ? 1.0f : 0.0f;
    else
        return; // labels and other controls only show values

    // A control that is missing from controlToIndex sets nothing.
    const auto bound = controlToIndex.find (control);

    if (bound == controlToIndex.end())
        return;

    const auto index = bound->second;

    setParameterNotifyingHost (processor, index, value);

    const auto [first, last] = indexToControls.equal_range (index);

    // The control that made the change is skipped, because it already shows the value.
    for (auto it = first; it != last; ++it)
        if (it->second != control)
            updateControlFromParameter (it->second, index);

    // Callbacks get the value as the control gave it, without reading it back from the processor.
    notifyCallbacks (index, value);
}

void ParameterGUILinker::sliderValueChanged (juce::Slider* slider)
{
    updateParameterFromControl (slider);
}

void ParameterGUILinker::sliderDragStarted (juce::Slider* slider)
{
    // Drag start and end bracket the slider's value changes into one host gesture. Nothing happens
    // for an unbound control or for one whose index the host does not see.
    if (auto* hostParameter = findHostParameter (slider))
        hostParameter->beginChangeGesture();
}

void ParameterGUILinker::sliderDragEnded (juce::Slider* slider)
{
    if (auto* hostParameter = findHostParameter (slider))
        hostParameter->endChangeGesture();
}

void ParameterGUILinker::buttonClicked (juce::Button* button)
{
    // A click has no drag, so its one change is wrapped in its own begin and end here. The host
    // parameter is looked up once, so both calls go to the same object.
    auto* hostParameter = findHostParameter (button);

    if (hostParameter != nullptr)
        hostParameter->beginChangeGesture();

    updateParameterFromControl (button);

    if (hostParameter != nullptr)
        hostParameter->endChangeGesture();
}

void ParameterGUILinker::pollChangedParameters()
{
    const auto count = processor.getNumDirtyCheckedParameters();

    for (int index = 0; index < count; ++index)
    {
        // Flags are cleared for every checked index, bound or not, so each set flag is acted on in
        // only one poll.
        if (! processor.getAndClearParameterDirtyFlag (index))
            continue;

        const auto [first, last] = indexToControls.equal_range (index);

        for (auto it = first; it != last; ++it)
            updateControlFromParameter (it->second, index);

        // Controls re-read the value in updateControlFromParameter, while callbacks get the one
        // value read here.
        notifyCallbacks (index, processor.getParameterValue (index));
    }
}

juce::AudioProcessorParameter* ParameterGUILinker::findHostParameter (juce::Component* control)
{
    const auto bound = controlToIndex.find (control);
    return bound != controlToIndex.end() ? processor.getHostParameter (bound->second) : nullptr;
}

void ParameterGUILinker::notifyCallbacks (int index, float value)
{
    // The callbacks of one index are called in the order they were added, since a multimap keeps
    // equal keys in insertion order.
    const auto [first, last] = indexToCallbacks.equal_range (index);

    for (auto it = first; it != last; ++it)
        it->second->parameterChanged (index, value);
}

} // namespace Quellmark::Parameter
