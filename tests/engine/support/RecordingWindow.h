#pragma once

// What the preset manager would have opened a window for, recorded instead: the items whose
// name editor would open, and the error boxes as "title: message".

#include "presets/tree/FileRepresentingItem.h"
#include "presets/PresetManager.h"

namespace
{

struct RecordingWindow final : Quellmark::Misc::PresetManager::WindowActions
{
    juce::StringArray renamed, errors;

    void startRenaming (Quellmark::Misc::PresetManager::FileRepresentingItem& item) override { renamed.add (item.getUniqueName()); }
    void showError (const juce::String& title, const juce::String& message) override { errors.add (title + ": " + message); }
};

} // namespace
