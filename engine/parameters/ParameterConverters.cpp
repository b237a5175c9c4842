/*
 * Maps a normalised value onto each setter's range: enumerations by comparing against band
 * thresholds, continuous values by linear, exponential or decibel formulas, each passed through
 * saturate so overflow stays finite.
 */
#include "engine/parameters/ParameterConverters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ParameterConverters
{

namespace
{
// Natural logarithms of the range ends of the exponential converters.
constexpr float lnGlideMin = (float) -4.605170185988091;  // ln 0.01 s
constexpr float lnGlideSpan = (float) 5.0106352940962555; // ln 1.5 - ln 0.01
constexpr float lnLfoMin = (float) -5.298317366548036;    // ln 0.005 Hz
constexpr float lnLfoSpan = (float) 14.508657738524219;   // ln 10000 - ln 0.005

float envelopeSeconds (float decibelsPerUnit, float x) noexcept
{
    // The offset makes attack at x = 1 exactly 80 dB: 10^(80 * 0.05 - 3) = 10 s.
    return saturate (std::pow (10.0f, (decibelsPerUnit * x + 9.84919f) * 0.05f - 3.0f));
}
} // namespace

float saturate (float value) noexcept
{
    constexpr auto largest = std::numeric_limits<float>::max();
    // Infinities clamp to the largest finite float; a NaN compares false both ways and comes back
    // unchanged.
    return std::clamp (value, -largest, largest);
}

float toIdentity (float x) noexcept
{
    return x;
}

bool toBool (float x) noexcept
{
    return x >= 0.5f;
}

int toOscillatorMode (float x) noexcept
{
    // Thresholds sit midway between 0, 1/3, 2/3 and 1, so each of those lands in the middle of its
    // own band; for example, 0.4 gives noise.
    if (x < 1.0f / 6.0f)
        return OscillatorMode::off;
    if (x < 0.5f)
        return OscillatorMode::noise;
    if (x < 5.0f / 6.0f)
        return OscillatorMode::saw;
    return OscillatorMode::pulse;
}

int toModulationMode (float x) noexcept
{
    if (x < 0.25f)
        return ModulationMode::off;
    if (x < 0.75f)
        return ModulationMode::pwm;
    return ModulationMode::fm;
}

int toTrackingMode (float x) noexcept
{
    if (x < 0.25f)
        return TrackingMode::off;
    if (x < 0.75f)
        return TrackingMode::half;
    return TrackingMode::full;
}

int toVoiceAllocationMode (float x) noexcept
{
    // Likewise, 0, 0.2, ..., 1.0 each fall in the middle of a band.
    if (x < 0.1f)
        return VoiceAllocationMode::unison;
    if (x < 0.3f)
        return VoiceAllocationMode::split;
    if (x < 0.5f)
        return VoiceAllocationMode::revolver;
    if (x < 0.7f)
        return VoiceAllocationMode::random;
    if (x < 0.9f)
        return VoiceAllocationMode::chordBlow;
    return VoiceAllocationMode::chordGrow;
}

float toTuneSemitones (float x) noexcept
{
    // Adding 0 turns the -0 of a truncated small negative step into 0, which prints "+0.00".
    const float cents = std::trunc (4800.0f * x - 2400.0f) + 0.0f;
    // Example: x = 0.75 gives 1200 cents, which is 12 semitones.
    return saturate (cents * 0.01f);
}

float toGlideSeconds (float x) noexcept
{
    return saturate (std::exp (lnGlideMin + lnGlideSpan * x));
}

float toLfoRateHz (float x) noexcept
{
    // Example: x = 0.5 gives 0.005 * sqrt(2000000), about 7.07 Hz.
    return saturate (std::exp (lnLfoMin + lnLfoSpan * x));
}

float toAttackSeconds (float x) noexcept
{
    return envelopeSeconds (70.15081f, x);
}

float toReleaseSeconds (float x) noexcept
{
    return envelopeSeconds (71.32691f, x);
}

float toMasterVolumeDb (float x) noexcept
{
    // 0 dB falls at x = 6/7.
    return saturate (70.0f * x - 60.0f);
}

float toPitchBend (float x) noexcept
{
    // x = 0.5 is no bend; a host's 1.5 gives 2.
    return saturate (2.0f * x - 1.0f);
}

} // namespace ParameterConverters
