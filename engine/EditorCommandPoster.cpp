/*
 * Marks from any thread but the audio thread reach the active editor on the message thread: each
 * mark sets its atomic flag and triggers the async update, and handleAsyncUpdate clears both
 * flags, then posts the preset-data command and the view commands.
 */
#include "engine/EditorCommandPoster.h"

#include <utility>

EditorCommandPoster::EditorCommandPoster (juce::AudioProcessor& processorToUse, int presetCommand,
                                          std::function<void (juce::Component&)> viewCommands)
    : processor (processorToUse),
      presetDataCommand (presetCommand),
      postViewCommands (std::move (viewCommands))
{
}

EditorCommandPoster::~EditorCommandPoster()
{
    cancelPendingUpdate();
}

void EditorCommandPoster::presetDataApplied()
{
    presetDataPending.store (true, std::memory_order_release);
    triggerAsyncUpdate();
}

void EditorCommandPoster::viewFlagsRestored()
{
    viewFlagsPending.store (true, std::memory_order_release);
    triggerAsyncUpdate();
}

void EditorCommandPoster::handleAsyncUpdate()
{
    // Cleared even when no editor takes them, so those marks are dropped; a mark set after this
    // exchange triggers another update.
    const bool presetData = presetDataPending.exchange (false, std::memory_order_acquire);
    const bool viewFlags = viewFlagsPending.exchange (false, std::memory_order_acquire);

    // JUCE's generic editor (no editor factory installed) knows none of the commands.
    auto* editor = processor.getActiveEditor();
    if (editor == nullptr || dynamic_cast<juce::GenericAudioProcessorEditor*> (editor) != nullptr)
        return;

    if (presetData)
        editor->postCommandMessage (presetDataCommand);
    if (viewFlags)
        postViewCommands (*editor);
}
