#pragma once

// The manager's own window actions until a browser brings its name editor: errors go to
// JUCE's asynchronous message box (modal loops are off), and only where a display exists.

#include "presets/PresetManager.h"

namespace Quellmark::Misc
{

class AlertWindowActions final : public PresetManager::WindowActions
{
public:
    void startRenaming (PresetManager::FileRepresentingItem&) override {}
    void showError (const juce::String& title, const juce::String& message) override;
};

} // namespace Quellmark::Misc
