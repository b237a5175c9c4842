// The one factory every plug-in wrapper and the standalone program call.

#include "engine/AudioEngine.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioEngine();
}
