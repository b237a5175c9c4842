#pragma once

// Converters from a record's normalized value x to what its setter takes. They are plain
// functions, so setter adaptors can hold them as function pointers.
//
// Thresholds are single-precision constants and every comparison asks whether x lies
// below the threshold. Records store finite values unclamped (a host may send 1.5), so
// every converter accepts any finite x: results follow the formula and saturate at the
// largest finite float instead of overflowing.

namespace ParameterConverters
{

// The numbering of Synth404::tOscillatorMode. Note that the converter's bands run Off,
// Noise, Saw, Pulse, not in this order.
namespace OscillatorMode
{
    constexpr int off = 0, saw = 1, pulse = 2, noise = 3;
}

// The numbering of Synth404::tOscillatorModulationMode.
namespace ModulationMode
{
    constexpr int off = 0, fm = 1, pwm = 2;
}

// The numbering of Synth404::tTrackingMode.
namespace TrackingMode
{
    constexpr int off = 0, half = 1, full = 2;
}

// The numbering of MultiSoundVoiceController::tVoiceAllocationMode.
namespace VoiceAllocationMode
{
    constexpr int unison = 0, split = 1, revolver = 2, random = 3, chordBlow = 4, chordGrow = 5;
}

float toIdentity (float x) noexcept;

// x >= 0.5
bool toBool (float x) noexcept;

// x < 1/6: Off; < 0.5: Noise; < 5/6: Saw; else Pulse.
int toOscillatorMode (float x) noexcept;

// x < 0.25: Off; < 0.75: PWM; else FM.
int toModulationMode (float x) noexcept;

// x < 0.25: Off; < 0.75: Half; else Full.
int toTrackingMode (float x) noexcept;

// x < 0.1: Unison; < 0.3: Split; < 0.5: Revolver; < 0.7: Random; < 0.9: Chord (Blow);
// else Chord (Grow).
int toVoiceAllocationMode (float x) noexcept;

// trunc(4800 x - 2400) * 0.01: -24 .. +24 semitones in steps of 0.01 (never -0).
float toTuneSemitones (float x) noexcept;

// 0.01 * 150^x: 0.01 s .. 1.5 s.
float toGlideSeconds (float x) noexcept;

// 0.005 * 2000000^x: 0.005 Hz .. 10000 Hz.
float toLfoRateHz (float x) noexcept;

// 10^((70.15081 x + 9.84919) * 0.05 - 3): about 0.0031 s .. 10 s.
float toAttackSeconds (float x) noexcept;

// 10^((71.32691 x + 9.84919) * 0.05 - 3): about 0.0031 s .. 11.45 s.
float toReleaseSeconds (float x) noexcept;

// 70 x - 60: -60 dB .. +10 dB.
float toMasterVolumeDb (float x) noexcept;

// 2 x - 1
float toPitchBend (float x) noexcept;

// Adapts an int-valued converter to an enumeration setter:
// toEnum<Synth404::tOscillatorMode, toOscillatorMode>.
template <typename Enum, int (*convert) (float)>
Enum toEnum (float x) noexcept
{
    return static_cast<Enum> (convert (x));
}

// Keeps a computed value finite: overflow gives the largest finite float of its sign.
float saturate (float value) noexcept;

} // namespace ParameterConverters
