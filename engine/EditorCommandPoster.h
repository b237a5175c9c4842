#pragma once

// Tells the open editor what a restore changed, by command messages: preset data applied
// (the voice-allocation controls and the link overlay follow) and view flags restored.
//
// Hosts may restore state on threads of their own, and an editor lives on the message
// thread, so a restore only marks what it changed and the marks are posted from there, to
// whichever editor is active then. Marks made before that coalesce. Never from the audio
// thread: marking triggers an asynchronous update, which posts a message.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

class EditorCommandPoster final : private juce::AsyncUpdater
{
public:
    // postViewCommands posts the view-flag commands to an editor; the processor's active
    // editor is asked for on the message thread. Both must outlive the poster.
    EditorCommandPoster (juce::AudioProcessor& processor, int presetDataCommand,
                         std::function<void (juce::Component& editor)> postViewCommands);
    ~EditorCommandPoster() override;

    // Any thread but the audio thread.
    void presetDataApplied();
    void viewFlagsRestored();

private:
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    const int presetDataCommand;
    const std::function<void (juce::Component&)> postViewCommands;
    std::atomic<bool> presetDataPending { false }, viewFlagsPending { false };

    JUCE_DECLARE_NON_COPYABLE (EditorCommandPoster)
};
