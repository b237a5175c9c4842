#include "presets/AlertWindowActions.h"

namespace Quellmark::Misc
{

void AlertWindowActions::showError (const juce::String& title, const juce::String& message)
{
    // A headless host or tool has no screen to show a box on.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

} // namespace Quellmark::Misc
