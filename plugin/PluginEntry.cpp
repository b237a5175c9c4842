// The one factory every plug-in wrapper and the standalone program call.

#include "engine/AudioEngine.h"
#include "gui/MainControlPanel.h"

namespace
{
juce::AudioProcessorEditor* createMainControlPanel (AudioEngine& engine)
{
    return new MainControlPanel (engine);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The panel's boxes look like the desktop's own.
    juce::Desktop::getInstance().getDefaultLookAndFeel().setUsingNativeAlertWindows (true);
    AudioEngine::setEditorFactory (createMainControlPanel);
    return new AudioEngine();
}
