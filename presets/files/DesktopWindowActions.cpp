#include "presets/files/DesktopWindowActions.h"

#include "presets/tree/FileRepresentingItem.h"

namespace Quellmark::Misc
{

void DesktopWindowActions::startRenaming (PresetManager::FileRepresentingItem& item)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The item may be gone by then. Keys typed meanwhile wait for the editor.
    auto* manager = item.getPresetManager();
    juce::MessageManager::callAsync ([weakItem = juce::WeakReference<PresetManager::PresetTreeItemBase> (&item),
                                      keys = manager != nullptr ? manager->keepKeysForNameEditor() : nullptr]
                                     {
                                         if (auto* stillThere = dynamic_cast<PresetManager::FileRepresentingItem*> (weakItem.get()))
                                             stillThere->openNameEditor();
                                     });
}

void DesktopWindowActions::showError (const juce::String& title, const juce::String& message)
{
    // A headless host or tool has no screen to show a box on.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

} // namespace Quellmark::Misc
