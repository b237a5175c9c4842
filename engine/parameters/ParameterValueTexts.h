#pragma once

// The display texts of the parameter records, computed from a normalized value x on
// demand. Units stand after two blanks ("%.2f  ms"), except "%.1f dB" and the
// percentage. Any finite x gives a text (a huge one gives a long number, never a crash).

#include <juce_core/juce_core.h>

namespace ParameterValueTexts
{

// "%i%%" of trunc(100 x + 0.5)
juce::String percentText (float x);
// "On" from 0.5, else "Off"
juce::String onOffText (float x);
// "Down" from 0.5, else "Up"
juce::String directionText (float x);
// The bands of the matching converters.
juce::String oscillatorModeText (float x);
juce::String modulationModeText (float x);
juce::String trackingModeText (float x);
juce::String voiceAllocationModeText (float x);
// "%+.2f  st" of the tune converter
juce::String tuneText (float x);
// t >= 1: "%.1f  s", else "%.2f  ms"
juce::String glideText (float x);
// The LFO period p: p >= 1: "%.2f  s"; p >= 0.001: "%.1f  ms"; else "%.0f  us"
juce::String lfoTimeText (float x);
// f = 10^(3.058 x + 1.3222) Hz: f >= 1000: "%.1f  kHz", else "%.2f  Hz"
juce::String frequencyText (float x);
// t >= 1: "%.2f  s", else "%.0f  ms"
juce::String attackText (float x);
// t = 10^((56.167213 x + 24.230486) * 0.05 - 3) s, shown as the attack time is
juce::String decayText (float x);
juce::String releaseText (float x);
// "%.1f dB" of 70 x - 60
juce::String masterVolumeText (float x);
// The MIDI-only records show nothing.
juce::String emptyText (float x);

} // namespace ParameterValueTexts
