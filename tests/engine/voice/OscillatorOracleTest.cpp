// The voice's pitch, oscillators and output stages measured on rendered output against
// their written formulas: tune, bend, FM depth and glide time from the played frequency;
// pulse width and PWM depth from the duty cycle; the pulse's mean removal, the filter's
// input saturation, the soft clipper, the drive gains and the amplifier from the levels
// of a slow pulse; the pulse's falling edge from its harmonics; the noise generator and
// its low-pass from the noise spectrum; what a retrigger restarts.

#include "NamedRows.h"
#include "Spectrum.h"
#include "VoiceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Mode = Synth404::tOscillatorMode;
using Modulation = Synth404::tOscillatorModulationMode;
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
// Voice rates: 44.1 kHz hosts run the voices at 88.2 kHz, 192 kHz hosts at their own rate.
constexpr float rate88k = 88200.0f, rate192k = 192000.0f;

double hzOfPitch (double pitch) { return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0); }
double pitchOfHz (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }

// Interpolated times (in samples) at which the signal rises through zero, each after it
// fell below -threshold since the previous one.
std::vector<double> risingZeroCrossings (const std::vector<float>& x, size_t from, float threshold)
{
    std::vector<double> times;
    bool armed = false;
    for (size_t i = from + 1; i < x.size(); ++i)
    {
        armed = armed || x[i] < -threshold;
        if (armed && x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            times.push_back ((double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]));
            armed = false;
        }
    }
    return times;
}

float peakOf (const std::vector<float>& x, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

double measuredFrequency (const std::vector<float>& x, size_t from, double rate)
{
    const auto times = risingZeroCrossings (x, from, 0.3f * peakOf (x, from));
    EXPECT_GT (times.size(), 20u);
    return (double) (times.size() - 1) * rate / (times.back() - times.front());
}

//==============================================================================
// Pitch: note + tune + 2 × bend, plus 28 × LFO1 in FM mode only; at most 24 kHz.
struct PitchRow
{
    const char* name;
    float rate;
    int note;
    float tune;
    float bend;
    Modulation modulation;
    float lfo1; // held still at this value
};

class PlayedPitch : public ::testing::TestWithParam<PitchRow> {};

TEST_P (PlayedPitch, FollowsNoteTuneBendAndFm)
{
    const auto& row = GetParam();
    VoiceProbe probe (row.rate);
    probe.sound.setTune (row.tune);
    probe.sound.setOscillatorModulationMode (row.modulation);
    probe.holdLfos (row.lfo1, 0.0f);
    probe.bend.store (row.bend);
    probe.play (row.note);

    const auto out = probe.render (probe.samplesIn (1.0));
    const double fm = row.modulation == Modulation::FM ? 28.0 * row.lfo1 : 0.0;
    // The oscillator holds at 24 kHz.
    const double expected = std::min (hzOfPitch (row.note + row.tune + 2.0 * row.bend + fm), 24000.0);

    // A twentieth of a cent; the constants in question move the pitch by whole semitones.
    EXPECT_NEAR (measuredFrequency (out, (size_t) probe.samplesIn (0.05), row.rate) / expected, 1.0, 3.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Rows, PlayedPitch, ::testing::Values (
    PitchRow { "A4", rate88k, 69, 0.0f, 0.0f, Modulation::Off, 0.0f },
    PitchRow { "TuneUp", rate88k, 60, 7.5f, 0.0f, Modulation::Off, 0.0f },
    PitchRow { "TuneDown", rate192k, 60, -12.25f, 0.0f, Modulation::Off, 0.0f },
    PitchRow { "TunedAboveTheOscillatorsLimit", rate88k, 116, 24.0f, 0.0f, Modulation::Off, 0.0f },
    PitchRow { "BendFullUp", rate88k, 60, 0.0f, 1.0f, Modulation::Off, 0.0f },
    PitchRow { "BendFullDown", rate88k, 60, 0.0f, -1.0f, Modulation::Off, 0.0f },
    PitchRow { "BendHalfUpWithTune", rate192k, 60, 3.0f, 0.5f, Modulation::Off, 0.0f },
    PitchRow { "FmAtLfoTop", rate88k, 60, 0.0f, 0.0f, Modulation::FM, 0.5f },
    PitchRow { "FmAtLfoBottom", rate192k, 72, 0.0f, 0.0f, Modulation::FM, -0.75f },
    PitchRow { "LfoWithoutFm", rate88k, 60, 0.0f, 0.0f, Modulation::Off, 0.5f },
    PitchRow { "LfoInPwmMode", rate88k, 60, 0.0f, 0.0f, Modulation::PWM, 0.5f }), rowName);

//==============================================================================
// Glide: the pitch approaches the note exponentially with the glide time as its time
// constant, 72 - pitch = 12 exp (-t / glide), measured from the period of every cycle.
struct GlideRow
{
    const char* name;
    float rate;
    float seconds;
};

class GlideTime : public ::testing::TestWithParam<GlideRow> {};

TEST_P (GlideTime, IsTheTimeConstantOfThePitch)
{
    const auto& row = GetParam();
    VoiceProbe probe (row.rate);
    probe.sound.setGlide (row.seconds);
    probe.play (72, 1.0f, 60.0f);
    const auto out = probe.render (probe.samplesIn (5.0 * row.seconds));

    // ln (72 - pitch) against time, over the stretch from 10 down to 0.3 semitones away.
    const auto times = risingZeroCrossings (out, 0, 0.3f * peakOf (out, 0));
    double n = 0.0, st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0;
    for (size_t i = 1; i < times.size(); ++i)
    {
        const double distance = 72.0 - pitchOfHz (row.rate / (times[i] - times[i - 1]));
        if (distance > 10.0 || distance < 0.3)
            continue;
        const double t = 0.5 * (times[i] + times[i - 1]) / row.rate, y = std::log (distance);
        n += 1.0, st += t, sy += y, stt += t * t, sty += t * y;
    }
    ASSERT_GT (n, 10.0);
    const double slope = (n * sty - st * sy) / (n * stt - st * st);
    EXPECT_NEAR (-1.0 / slope / row.seconds, 1.0, 0.005);
}

INSTANTIATE_TEST_SUITE_P (Rows, GlideTime, ::testing::Values (
    GlideRow { "ShortAt88k", rate88k, 0.05f },
    GlideRow { "LongAt88k", rate88k, 0.4f },
    GlideRow { "ShortAt192k", rate192k, 0.05f }), rowName);

//==============================================================================
// Pulse width: the high part of the pulse lasts M = (w + 1) / 2 of a period, with
// w = 1.2 × PulseWidth, plus 0.8 × LFO1 in PWM mode only. Measured as the share of time
// the output spends beyond the middle of its two levels on the high part's side (the soft
// clipper turns the signal over, so that side is the lower one).
struct DutyRow
{
    const char* name;
    float width;
    Modulation modulation;
    float lfo1;
};

class PulseDuty : public ::testing::TestWithParam<DutyRow> {};

TEST_P (PulseDuty, FollowsWidthAndPwm)
{
    const auto& row = GetParam();
    VoiceProbe probe (rate88k);
    probe.sound.setOscillatorMode (Mode::Pulse);
    probe.sound.setPulseWidth (row.width);
    probe.sound.setOscillatorModulationMode (row.modulation);
    probe.holdLfos (row.lfo1, 0.0f);
    probe.play (36);
    const auto out = probe.render (probe.samplesIn (1.0));

    const auto from = (size_t) probe.samplesIn (0.05);
    const auto [low, high] = std::minmax_element (out.begin() + (long) from, out.end());
    const float middle = 0.5f * (*low + *high);
    // Whole periods, from the first rising crossing of the middle to the last.
    std::vector<float> centred (out.begin() + (long) from, out.end());
    for (auto& x : centred)
        x -= middle;
    const auto times = risingZeroCrossings (centred, 0, 0.0f);
    ASSERT_GT (times.size(), 10u);
    const auto first = (size_t) std::ceil (times.front()), last = (size_t) std::ceil (times.back());
    const auto below = std::count_if (centred.begin() + (long) first, centred.begin() + (long) last, [] (float x) { return x < 0.0f; });

    const double w = 1.2 * row.width + (row.modulation == Modulation::PWM ? 0.8 * row.lfo1 : 0.0);
    EXPECT_NEAR ((double) below / (double) (last - first), (w + 1.0) / 2.0, 0.002);
}

INSTANTIATE_TEST_SUITE_P (Rows, PulseDuty, ::testing::Values (
    DutyRow { "Square", 0.0f, Modulation::Off, 0.0f },
    DutyRow { "Width", 0.25f, Modulation::Off, 0.0f },
    DutyRow { "PwmAtLfoTop", 0.0f, Modulation::PWM, 0.5f },
    DutyRow { "PwmAtLfoBottom", 0.25f, Modulation::PWM, -0.5f },
    DutyRow { "NoPwmInFmMode", 0.25f, Modulation::FM, 0.5f }), rowName);

//==============================================================================
// The two levels of a slow pulse. Between its edges the pulse is constant, so once the
// filter and the envelope have settled every stage gives its static value:
//   D = K - (2M - 1) with K = +1 or -1 (the mean removed: 1 - w and -1 - w),
//   u = a × 10^-0.4 × D, the filter's input saturation y = sign (u) 2|u| / (E + sqrt (E^2 -
//   3.6817882 |u|)) with E = |u| + 1, passed by the four stages at unit gain,
//   the soft clipper z of v = y × (3 + a) / (4a) × b × 10^-0.45,
//   out = (b + 16) / (17 b) × curve (e) × z × 10^0.365,
// with a = 10^(0.9 Drive), b = 10^(2.16 Drive), e = (0.78956 + 0.21791) × (0.944444 - 0.1)
// at full velocity, accent and sustain.
double saturate (double u)
{
    const double E = std::abs (u) + 1.0;
    const double magnitude = 2.0 * std::abs (u) / (E + std::sqrt (E * E - 2.0 * 1.8408941 * std::abs (u)));
    return u < 0.0 ? -magnitude : magnitude;
}

double softClip (double v)
{
    const double magnitude = std::abs (v);
    const double shaped = 0.54163885 * (std::sqrt (magnitude * (magnitude - 1.6924973) + 1.0) - magnitude - 1.0);
    return v < 0.0 ? -shaped : shaped;
}

double amplifierCurve (double e)
{
    return e < 0.18862 ? (11.6262 * e - 0.2484) * e * e : 1.1472 * e - 0.1472;
}

double expectedPulseLevel (double D, double drive)
{
    const double a = std::pow (10.0, 0.9 * drive), b = std::pow (10.0, 2.16 * drive);
    const double y = saturate (a * std::pow (10.0, -0.4) * D);
    const double z = softClip (y * (3.0 + a) / (4.0 * a) * b * std::pow (10.0, -0.45));
    const double e = (0.78956 * 1.0 + 0.21791) * (0.944444 * 1.0 - 0.1);
    return (b + 16.0) / (17.0 * b) * amplifierCurve (e) * z * std::pow (10.0, 0.365);
}

struct LevelRow
{
    const char* name;
    float width;
    float drive;
};

class PulseLevels : public ::testing::TestWithParam<LevelRow> {};

TEST_P (PulseLevels, FollowMeanRemovalSaturationClipperAndGains)
{
    const auto& row = GetParam();
    VoiceProbe probe (rate88k);
    probe.sound.setOscillatorMode (Mode::Pulse);
    probe.sound.setPulseWidth (row.width);
    probe.sound.setDrive (row.drive);
    probe.play (36);
    auto out = probe.render (probe.samplesIn (3.5));
    out.erase (out.begin(), out.begin() + probe.samplesIn (3.0)); // the decay has settled

    // Most samples lie on one of the two levels: the medians of each side of the middle.
    const auto [low, high] = std::minmax_element (out.begin(), out.end());
    const float middle = 0.5f * (*low + *high);
    std::vector<float> below, above;
    for (const float x : out)
        (x < middle ? below : above).push_back (x);
    const auto median = [] (std::vector<float> v)
    {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return (double) v[v.size() / 2];
    };

    const double w = 1.2 * row.width;
    // The clipper turns the signal over: the high part of the pulse (D = 1 - w) comes out below.
    const double expectedBelow = expectedPulseLevel (1.0 - w, row.drive);
    const double expectedAbove = expectedPulseLevel (-1.0 - w, row.drive);
    EXPECT_NEAR (median (below) / expectedBelow, 1.0, 2.0e-5) << median (below) << " against " << expectedBelow;
    EXPECT_NEAR (median (above) / expectedAbove, 1.0, 2.0e-5) << median (above) << " against " << expectedAbove;
}

INSTANTIATE_TEST_SUITE_P (Rows, PulseLevels, ::testing::Values (
    LevelRow { "SquareNoDrive", 0.0f, 0.0f },
    LevelRow { "NarrowNoDrive", 0.5f, 0.0f },
    LevelRow { "SquareHalfDrive", 0.0f, 0.5f },
    LevelRow { "NarrowHalfDrive", 0.5f, 0.5f },
    LevelRow { "SquareFullDrive", 0.0f, 1.0f },
    LevelRow { "NarrowFullDrive", 0.75f, 1.0f }), rowName);

//==============================================================================
// The pulse's edges. Its shape K rises over a half width H = 0.5 F × 8.08 µs around phase
// 0 and falls over a half width I(P) = ((4.3667e-6 P - 0.00015893) P + 0.0069212) ×
// 0.395898 around M. Each edge is a ramp, whose spectrum is a sinc, so harmonic n of K is
//   |sinc (2 pi n H) - sinc (2 pi n I) exp (-2 pi i n M)| / (pi n).
// At low and middle notes the falling edge spans several samples and bends the harmonics
// down from a few kilohertz up (3.4 dB at 8.4 kHz for C2; a tenth wider edge would take
// 0.6 dB more). The measured harmonics, over the fundamental, are compared after the open
// filter's four stages and the oversampling's interpolation and decimation, whose
// responses come from their formulas. Square waves keep the levels of both halves equal,
// so the input saturation and the clipper leave the harmonics' proportions alone. (The
// 8 µs rising edge changes no harmonic below 12 kHz by more than 0.1 dB.)
double sinc (double x) { return x == 0.0 ? 1.0 : std::sin (x) / x; }

// |response| of the Catmull-Rom interpolation into the filter's rate (four sub-samples
// between x2 and x1) and of the matching decimation, which has the same magnitude.
double catmullRomResponse (double hz, double voiceRate)
{
    const auto weight = [] (int row, double t)
    {
        switch (row)
        {
            case 0: return 0.5 * t * t * t - 0.5 * t * t;
            case 1: return -1.5 * t * t * t + 2.0 * t * t + 0.5 * t;
            case 2: return 1.5 * t * t * t - 2.5 * t * t + 1.0;
            default: return -0.5 * t * t * t + t * t - 0.5 * t;
        }
    };
    Complex sum = 0.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            sum += weight (i, j / 4.0) * std::polar (1.0, -2.0 * pi * hz / (4.0 * voiceRate) * (4 * i + j));
    return std::abs (sum) / 4.0;
}

double openFilterResponse (double hz, double voiceRate)
{
    const double filterRate = 4.0 * voiceRate;
    const double g = std::tan (pi * 16000.0 / filterRate), G = g / (1.0 + g);
    const Complex zInverse = std::polar (1.0, -2.0 * pi * hz / filterRate);
    return std::pow (std::abs (G * (1.0 + zInverse) / (1.0 - (1.0 - 2.0 * G) * zInverse)), 4.0);
}

struct EdgeRow
{
    const char* name;
    float rate;
    int note;
    float width;
};

class PulseHarmonics : public ::testing::TestWithParam<EdgeRow> {};

TEST_P (PulseHarmonics, FollowTheEdgeWidths)
{
    const auto& row = GetParam();
    VoiceProbe probe (row.rate);
    probe.sound.setOscillatorMode (Mode::Pulse);
    probe.sound.setPulseWidth (row.width);
    probe.play (row.note);
    const auto settle = (size_t) probe.samplesIn (0.2);
    const auto window = powerOfTwoAtLeast (1.5 * row.rate);
    const auto spectrum = hannSpectrum (probe.render ((int) (settle + window)), settle, window, row.rate);

    const double P = row.note, F = hzOfPitch (P);
    const double H = 0.5 * F * 8.08e-6;
    const double I = ((P * 4.3667e-6 - 0.00015893) * P + 0.0069212) * 0.395898;
    const double M = (1.2 * row.width + 1.0) / 2.0;
    const auto expected = [&] (int n)
    {
        const Complex edges = sinc (2.0 * pi * n * H) - sinc (2.0 * pi * n * I) * std::polar (1.0, -2.0 * pi * n * M);
        const double chain = openFilterResponse (n * F, row.rate) * std::pow (catmullRomResponse (n * F, row.rate), 2.0);
        return std::norm (edges) / (n * n) * chain * chain;
    };
    const auto measured = [&] (int n) { return spectrum.bandPower (n * F - 4.0 * spectrum.binHz(), n * F + 4.0 * spectrum.binHz()); };

    int compared = 0;
    for (int n = 2; n * F < 12000.0; ++n)
    {
        const double expectedDb = decibels (expected (n) / expected (1));
        if (expectedDb < -50.0)
            continue;
        EXPECT_NEAR (decibels (measured (n) / measured (1)), expectedDb, 0.3) << "harmonic " << n;
        ++compared;
    }
    EXPECT_GT (compared, 3);
}

INSTANTIATE_TEST_SUITE_P (Rows, PulseHarmonics, ::testing::Values (
    EdgeRow { "LowSquare", rate88k, 36, 0.0f },
    EdgeRow { "MiddleSquareAt192k", rate192k, 60, 0.0f },
    EdgeRow { "HighSquare", rate88k, 84, 0.0f }), rowName);

//==============================================================================
// The noise: 24 steps per sample of a 32-bit shift register that feeds in the exclusive or
// of bits 31, 29, 18 and 7, starting from 1; its low 24 bits scaled to -1..1; a one-pole
// low-pass at 1600 Hz. The rendered noise over this sequence, with the open filter and
// the oversampling stages divided out, must be the low-pass: flat below, -3 dB at 1600 Hz.
std::vector<float> whiteNoise (size_t count)
{
    std::vector<float> values (count);
    std::uint32_t state = 1;
    for (auto& v : values)
    {
        for (int step = 0; step < 24; ++step)
            state = (state << 1) | (((state >> 31) ^ (state >> 29) ^ (state >> 18) ^ (state >> 7)) & 1u);
        v = (float) ((double) (state & 0xFFFFFFu) * 1.1920930376163597e-07 - 1.0);
    }
    return values;
}

struct NoiseRow
{
    const char* name;
    float rate;
};

class NoiseLowPass : public ::testing::TestWithParam<NoiseRow> {};

TEST_P (NoiseLowPass, HasItsCornerAt1600Hz)
{
    const float rate = GetParam().rate;
    VoiceProbe probe (rate);
    probe.sound.setOscillatorMode (Mode::Noise);
    probe.play (60);
    const auto settle = (size_t) probe.samplesIn (0.2);
    const auto window = powerOfTwoAtLeast (1.5 * rate);
    const auto output = hannSpectrum (probe.render ((int) (settle + window)), settle, window, rate);
    const auto input = hannSpectrum (whiteNoise (settle + window), settle, window, rate);

    // |low-pass|^2 per band of a sixth of an octave, relative to the band at 50..100 Hz.
    const auto lowPass = [&] (double lo, double hi)
    {
        const double centre = std::sqrt (lo * hi);
        const double chain = openFilterResponse (centre, rate) * std::pow (catmullRomResponse (centre, rate), 2.0);
        return output.bandPower (lo, hi) / input.bandPower (lo, hi) / (chain * chain);
    };
    const double passBand = lowPass (50.0, 100.0);

    // The trapezoidal one-pole: 1 / (1 + (tan (pi f / rate) / tan (pi 1600 / rate))^2).
    for (double lo = 200.0; lo < 12000.0; lo *= std::pow (2.0, 1.0 / 6.0))
    {
        const double hi = lo * std::pow (2.0, 1.0 / 6.0), centre = std::sqrt (lo * hi);
        const double ratio = std::tan (pi * centre / rate) / std::tan (pi * 1600.0 / rate);
            EXPECT_NEAR (decibels (lowPass (lo, hi) / passBand), decibels (1.0 / (1.0 + ratio * ratio)), 0.15) << centre << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, NoiseLowPass, ::testing::Values (NoiseRow { "At88k", rate88k }, NoiseRow { "At192k", rate192k }), rowName);

//==============================================================================
// A retrigger starts the saw from phase 0, so the voice then renders what a fresh voice
// started at that moment renders; the pulse keeps its phase, so its edges stay where the
// uninterrupted voice has them.
struct RetriggerRow
{
    const char* name;
    Mode mode;
};

class Retrigger : public ::testing::TestWithParam<RetriggerRow> {};

TEST_P (Retrigger, RestartsTheSawButNotThePulse)
{
    const auto mode = GetParam().mode;
    const auto makeProbe = [mode] (VoiceProbe& p) { p.sound.setOscillatorMode (mode); };
    constexpr int note = 45, before = 20400, after = 20000; // before ends near the middle of a period

    VoiceProbe uninterrupted (rate88k), retriggered (rate88k), fresh (rate88k);
    for (auto* p : { &uninterrupted, &retriggered, &fresh })
        makeProbe (*p);
    uninterrupted.play (note);
    retriggered.play (note);
    const auto continuing = uninterrupted.render (before + after);
    retriggered.render (before);
    retriggered.play (note);
    const auto restarted = retriggered.render (after);
    fresh.play (note);
    const auto newVoice = fresh.render (after);

    // Edges after the transients: rising crossings of the retriggered voice against both.
    const auto edgesOf = [] (const std::vector<float>& x, size_t from)
    {
        return risingZeroCrossings (x, from, 0.3f * peakOf (x, from));
    };
    const std::vector<float> tail (continuing.begin() + before, continuing.end());
    const auto edges = edgesOf (restarted, 2000);
    const auto continuingEdges = edgesOf (tail, 2000);
    const auto newEdges = edgesOf (newVoice, 2000);
    ASSERT_GT (edges.size(), 5u);
    const double offCourse = std::abs (edges.front() - continuingEdges.front());
    const double offFresh = std::abs (edges.front() - newEdges.front());

    if (mode == Mode::Saw)
    {
        EXPECT_EQ (restarted, newVoice);
        EXPECT_GT (offCourse, 10.0);
    }
    else
    {
        EXPECT_LT (offCourse, 0.05);
        EXPECT_GT (offFresh, 10.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, Retrigger, ::testing::Values (RetriggerRow { "Saw", Mode::Saw }, RetriggerRow { "Pulse", Mode::Pulse }), rowName);

} // namespace
