#pragma once

// The manager's own window actions: the in-place name editor over the item's row (or the
// name label), menus and error boxes, all without blocking (modal loops are off). Error
// boxes appear only where a display exists.

#include "presets/PresetManager.h"

namespace Quellmark::Misc
{

class DesktopWindowActions final : public PresetManager::WindowActions
{
public:
    // The editor opens from the message loop: the tree view lays out a new or newly revealed
    // row only then, and the editor belongs over that row.
    void startRenaming (PresetManager::FileRepresentingItem& item) override;
    void showError (const juce::String& title, const juce::String& message) override;
};

} // namespace Quellmark::Misc
