#pragma once

// Keys and special values of the per-user settings file (see ApplicationPropertiesUser).

#include <juce_core/juce_core.h>

namespace SettingsKeys
{

constexpr const char* sustainPedalController = "MIDICC_SustainPedal";
constexpr const char* enableCpuWarning = "EnableCPUWarning";
// The standalone program's last engine state and audio device settings.
constexpr const char* lastState = "LastState";
constexpr const char* audioSettings = "AudioSettings";

// Stored for "Omni" (global channel) or "Off" (device channel).
constexpr int noChannel = -1;
// Stored for a parameter without a controller.
constexpr int noController = -2;

// which 0: the global receive channel; 1..4: a device's own channel.
inline juce::String midiReceiveChannel (int which)
{
    return which == 0 ? juce::String ("MIDIReceiveChannel") : "MIDIReceiveChannel" + juce::String (which);
}

// The controller of a parameter, by record name: "MIDICC_Glide_1".
inline juce::String midiController (const juce::String& parameterName)
{
    return "MIDICC_" + parameterName;
}

} // namespace SettingsKeys
