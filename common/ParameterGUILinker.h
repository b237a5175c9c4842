#pragma once

// Keeps editor controls and processor parameters in step.
//
// Controls (sliders, buttons, labels) and callback objects are bound to parameter
// indices. A user change of a bound slider or button sets the parameter (through its
// host parameter object when it has one, so the host records it) and refreshes the
// other controls bound to the same index at once. Changes from anywhere else (host
// automation, MIDI, presets, links) are never pushed to the editor: every 25 ms the
// linker polls the processor's changed flags and refreshes what changed (on the display
// refresh of the window that shows the editor, once it is attached to it; see
// DisplayRefreshPoll).
//
// Message thread only. The linker owns no control or callback; they must outlive it or
// never fire after it is gone. It does not unregister from its controls when destroyed,
// because an editor may delete its controls first.

#include "common/DisplayRefreshPoll.h"
#include "common/ParameterBindings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace Quellmark::Parameter
{

class ParameterGUILinker : public juce::Slider::Listener,
                           public juce::Button::Listener
{
public:
    using AudioProcessorWithParameterDirtyCheck = Quellmark::Parameter::AudioProcessorWithParameterDirtyCheck;
    using ParameterChangeCallback = Quellmark::Parameter::ParameterChangeCallback;

    static constexpr int pollIntervalMs = 25;

    explicit ParameterGUILinker (AudioProcessorWithParameterDirtyCheck& processor);
    ~ParameterGUILinker() override;

    // Binds a control to an index (a control has one index; binding again moves it) and
    // shows the current value. A bound slider returns to the default on a double-click.
    void linkComponent (juce::Component* control, int index);

    // Binds a callback and calls it once with the current value.
    void addParameterChangeCallback (ParameterChangeCallback* callback, int index);

    // Shows the parameter in the control, without notifications: a slider gets the value,
    // a button is on at 0.5 and above, a label gets the value text.
    void updateControlFromParameter (juce::Component* control, int index);

    // Sets the parameter from a bound slider or button and refreshes what else shows it.
    void updateParameterFromControl (juce::Component* control);

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    // Polls on the display refresh of the window that shows this component; null: a timer.
    void pollOnTheRefreshOf (juce::Component* shownIn) { changePoll.attachTo (shownIn); }
    // One poll: refreshes the controls and callbacks of every changed parameter.
    void pollChangedParameters();
    const Quellmark::Misc::DisplayRefreshPoll& getPoll() const noexcept { return changePoll; }

private:
    juce::AudioProcessorParameter* findHostParameter (juce::Component* control);
    void notifyCallbacks (int index, float value);

    std::map<juce::Component*, int> controlToIndex;
    std::multimap<int, juce::Component*> indexToControls;
    std::multimap<int, ParameterChangeCallback*> indexToCallbacks;
    AudioProcessorWithParameterDirtyCheck& processor;
    Quellmark::Misc::DisplayRefreshPoll changePoll { pollIntervalMs, [this] { pollChangedParameters(); } };

    JUCE_DECLARE_NON_COPYABLE (ParameterGUILinker)
};

} // namespace Quellmark::Parameter
