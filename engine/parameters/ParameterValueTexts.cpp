/*
 * Turns normalized values into display strings, mostly by running the shared converters and
 * formatting the result with snprintf into stack buffers. Enumerated kinds switch on the
 * converter's band, and a default case takes the last band; the time kinds pick their unit by
 * magnitude, and saturate is applied to the computed numbers before they are formatted.
 */
#include "engine/parameters/ParameterValueTexts.h"

#include "engine/parameters/ParameterConverters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace ParameterValueTexts
{

namespace
{
using namespace ParameterConverters;

// Values reach here finite (saturated), so 64 characters hold any of them.
juce::String format (const char* pattern, double value)
{
    char buffer[96];
    // snprintf truncates instead of writing past the buffer if a text ever grows longer.
    std::snprintf (buffer, sizeof (buffer), pattern, value);
    return juce::String (buffer);
}

juce::String secondsOrMilliseconds (float seconds)
{
    // The unit changes at exactly 1 s: 0.9994 s shows as "999  ms" and 1.0 s as "1.00  s".
    return seconds >= 1.0f ? format ("%.2f  s", seconds)
                           : format ("%.0f  ms", 1000.0 * seconds);
}
} // namespace

juce::String percentText (float x)
{
    // Adding 0.5 and then truncating rounds halves up for positive x (x = 0.125 gives 12.5 + 0.5 =
    // 13). For negative x, trunc moves toward zero, so x = -0.004 gives trunc(0.1) = 0.
    const float rounded = std::trunc (saturate (100.0f * x + 0.5f));
    // Clamping in double keeps the int conversion defined for values beyond the range of int.
    const int percent = (int) std::clamp ((double) rounded, (double) INT_MIN, (double) INT_MAX);
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%i%%", percent);
    return juce::String (buffer);
}

juce::String onOffText (float x)
{
    return toBool (x) ? "On" : "Off";
}

juce::String directionText (float x)
{
    return toBool (x) ? "Down" : "Up";
}

juce::String oscillatorModeText (float x)
{
    switch (toOscillatorMode (x))
    {
        case OscillatorMode::off:   return "Off";
        case OscillatorMode::noise: return "Noise";
        case OscillatorMode::saw:   return "Saw";
        // The default case takes the pulse band and any other value the converter returns.
        default:                    return "Pulse";
    }
}

juce::String modulationModeText (float x)
{
    switch (toModulationMode (x))
    {
        case ModulationMode::off: return "Off";
        case ModulationMode::pwm: return "PWM";
        default:                  return "FM";
    }
}

juce::String trackingModeText (float x)
{
    switch (toTrackingMode (x))
    {
        case TrackingMode::off:  return "Off";
        case TrackingMode::half: return "Half";
        default:                 return "Full";
    }
}

juce::String voiceAllocationModeText (float x)
{
    switch (toVoiceAllocationMode (x))
    {
        case VoiceAllocationMode::unison:    return "Unison";
        case VoiceAllocationMode::split:     return "Split";
        case VoiceAllocationMode::revolver:  return "Revolver";
        case VoiceAllocationMode::random:    return "Random";
        case VoiceAllocationMode::chordBlow: return "Chord (Blow)";
        default:                             return "Chord (Grow)";
    }
}

juce::String tuneText (float x)
{
    return format ("%+.2f  st", toTuneSemitones (x));
}

juce::String glideText (float x)
{
    const float seconds = toGlideSeconds (x);
    return seconds >= 1.0f ? format ("%.1f  s", seconds)
                           : format ("%.2f  ms", 1000.0 * seconds);
}

juce::String lfoTimeText (float x)
{
    // The period is the reciprocal of the rate, saturated before the unit is chosen: 4 Hz gives
    // 0.25 s, which shows as "250.0  ms".
    const float period = saturate (1.0f / toLfoRateHz (x));

    if (period >= 1.0f)
        return format ("%.2f  s", period);
    if (period >= 0.001f)
        return format ("%.1f  ms", 1000.0 * period);
    return format ("%.0f  us", 1000000.0 * period);
}

juce::String frequencyText (float x)
{
    // x = 0.5 gives 10^(1.529 + 1.3222) = 10^2.8512, about 710 Hz, so it takes the "%.2f  Hz"
    // branch.
    const float hertz = saturate (std::pow (10.0f, 3.058f * x + 1.3222f));
    return hertz >= 1000.0f ? format ("%.1f  kHz", 0.001 * hertz)
                            : format ("%.2f  Hz", hertz);
}

juce::String attackText (float x)
{
    return secondsOrMilliseconds (toAttackSeconds (x));
}

juce::String decayText (float x)
{
    // x = 0 gives 10^(1.2115 - 3), about 0.0163 s, shown as "16  ms"; x = 1 gives 10^1.0199, about
    // 10.47 s, shown as "10.47  s".
    return secondsOrMilliseconds (saturate (std::pow (10.0f, (56.167213f * x + 24.230486f) * 0.05f - 3.0f)));
}

juce::String releaseText (float x)
{
    return secondsOrMilliseconds (toReleaseSeconds (x));
}

juce::String masterVolumeText (float x)
{
    return format ("%.1f dB", toMasterVolumeDb (x));
}

juce::String emptyText (float)
{
    return {};
}

} // namespace ParameterValueTexts
