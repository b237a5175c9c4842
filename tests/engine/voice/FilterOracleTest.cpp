// The voice's filter measured on rendered output against its written formulas: the
// low-pass corner that Frequency, key tracking, the envelope and LFO2 set, the 16 kHz cap,
// and the emphasis feedback (its peak, its gain and the low shelf in its path).
//
// Method: two fresh voices play the same noise (the noise generator starts from the same
// state), one with the set-up under test and one reference; the ratio of their spectra is
// the ratio of their filters' responses, whatever the noise, the oversampling stages and
// the gains (equal in both) do. The reference filter's response is computed from the
// formulas, so the measured response of the filter under test follows.

#include "NamedRows.h"
#include "Spectrum.h"
#include "VoiceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Complex = std::complex<double>;
using Tracking = Synth404::tTrackingMode;

constexpr double pi = 3.14159265358979323846;
// Voice rates: 44.1 kHz hosts run the voices at 88.2 kHz, 192 kHz hosts at their own rate.
constexpr float rate88k = 88200.0f, rate192k = 192000.0f;
constexpr double settleSeconds = 0.5;
constexpr double windowSeconds = 2.5;

//==============================================================================
// The formulas.

double pitchOfHz (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }
double hzOfPitch (double pitch) { return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0); }

// The cutoff that Frequency f and Emphasis e set: A × D, where more emphasis lowers the
// corner a little.
double cutoffBaseHz (double f, double e)
{
    const double A = std::pow (10.0, 3.058 * f + 1.3222);
    const double c = 1.0 - 0.3 * f;
    const double D = c == 1.0 ? 1.0 : 1.0 - 0.07 * f * (std::max (e, c) - c) / (1.0 - c);
    return A * D;
}

double trackingFactor (Tracking mode)
{
    return mode == Tracking::Full ? 1.0 : (mode == Tracking::Half ? 0.5 : 0.0);
}

// The envelope output E once the decay has settled on the sustain level.
double sustainedEnvelope (double sustain) { return std::max (0.944444 * sustain - 0.1, 0.0); }

// One trapezoidal one-pole low-pass stage with integrator gain G = g / (1 + g).
Complex onePole (double G, Complex zInverse)
{
    return G * (1.0 + zInverse) / (1.0 - (1.0 - 2.0 * G) * zInverse);
}

Complex delay (double hz, double filterRate) { return std::polar (1.0, -2.0 * pi * hz / filterRate); }

// The stage with its corner at fc, g = tan (pi fc / rate), at the filter's rate (four times
// the voice rate).
Complex lowPassStage (double hz, double fc, double filterRate)
{
    const double g = std::tan (pi * fc / filterRate);
    return onePole (g / (1.0 + g), delay (hz, filterRate));
}

// |response|^2 of the four stages without feedback.
double fourStagePower (double hz, double fc, double filterRate)
{
    return std::pow (std::norm (lowPassStage (hz, fc, filterRate)), 4.0);
}

// The emphasis feedback as the filter's sample step computes it, for small signals: the
// input is u = x - k × shelf (high-pass (S)), where S is the fourth stage's output without
// its direct part G^4 u, and the 74 Hz high-pass and the low shelf (gain m below F1) keep
// their states on the output. ratio() is the response with emphasis over the response of
// the same four stages without it: 1 / (1 + k Phi).
struct EmphasisModel
{
    double G, G74, h, m, k;

    EmphasisModel (double emphasis, double fc, double filterRate)
    {
        const double e = emphasis;
        const auto integrator = [filterRate] (double hz)
        {
            const double t = std::tan (pi * hz / filterRate);
            return t / (1.0 + t);
        };
        G = integrator (fc);
        G74 = integrator (74.0);
        h = integrator (std::pow (10.0, std::max (1.4572 - 5.4418 * e, 1.082 * e + 0.27973)));
        m = std::pow (10.0, std::min (109.84 * e + 8.1933, 32.467 - 23.867 * e) * 0.05);
        const double k0 = e > 0.5833333 ? std::pow (10.0, (22.92 * e - 23.02) * 0.05)
                        : e > 0.041666668 ? std::pow (10.0, (44.4 * e - 35.55) * 0.05)
                                          : std::pow (10.0, -1.685) * 24.0 * e;
        k = std::pow (10.0, 0.875) * k0;
    }

    Complex ratio (double hz, double filterRate) const
    {
        const Complex zInverse = delay (hz, filterRate);
        const Complex T4 = std::pow (onePole (G, zInverse), 4);
        const Complex highPassState = 2.0 * G74 * (1.0 - G74) * zInverse / (1.0 - (1.0 - 2.0 * G74) * zInverse);
        const Complex shelfState = 2.0 * h * (1.0 - h) * zInverse / (1.0 - (1.0 - 2.0 * h) * zInverse);
        const Complex highPassOfOutput = ((1.0 - G74) - highPassState) * T4;
        const Complex phi = ((1.0 - G74) * (T4 - std::pow (G, 4.0)) - highPassState * T4) * ((m - 1.0) * h + 1.0)
                          + (m - 1.0) * shelfState * highPassOfOutput;
        return 1.0 / (1.0 + k * phi);
    }
};

//==============================================================================
// Rendering and measuring.

// The spectrum of a voice playing noise for the window, after it settled.
Spectrum noiseSpectrum (float rate, int note, const std::function<void (VoiceProbe&)>& setUp)
{
    VoiceProbe probe (rate);
    probe.sound.setOscillatorMode (VoiceProbe::Mode::Noise);
    setUp (probe);
    probe.play (note);

    const size_t settle = (size_t) probe.samplesIn (settleSeconds);
    const size_t window = powerOfTwoAtLeast (windowSeconds * rate);
    const auto out = probe.render ((int) (settle + window));
    return hannSpectrum (out, settle, window, rate);
}

// Fits the corner of a four-stage low-pass to the measured power ratio of two spectra
// (under test over reference, whose corner is known), over the bins where the expected
// response lies between -3 and -30 dB: the corner whose model is closest in dB.
double fitCorner (const Spectrum& measured, const Spectrum& reference, double referenceFc, double expectedFc)
{
    const double filterRate = 4.0 * measured.sampleRate;
    std::vector<size_t> bins;
    for (size_t k = 1; k < measured.bins.size() && measured.hzOf (k) < 0.3 * measured.sampleRate; ++k)
    {
        const double expectedDb = decibels (fourStagePower (measured.hzOf (k), expectedFc, filterRate));
        if (expectedDb <= -3.0 && expectedDb >= -30.0)
            bins.push_back (k);
    }
    EXPECT_GT (bins.size(), 50u);

    const auto error = [&] (double logFc)
    {
        double sum = 0.0;
        for (const auto k : bins)
        {
            const double hz = measured.hzOf (k);
            const double measuredDb = decibels (measured.power (k) / reference.power (k));
            const double modelDb = decibels (fourStagePower (hz, std::exp (logFc), filterRate)
                                             / fourStagePower (hz, referenceFc, filterRate));
            sum += (measuredDb - modelDb) * (measuredDb - modelDb);
        }
        return sum;
    };

    // Golden-section search over a factor of two around the expectation.
    double lo = std::log (expectedFc / 1.414), hi = std::log (expectedFc * 1.414);
    const double golden = 0.5 * (std::sqrt (5.0) - 1.0);
    for (int i = 0; i < 60; ++i)
    {
        const double a = hi - golden * (hi - lo), b = lo + golden * (hi - lo);
        if (error (a) < error (b))
            hi = b;
        else
            lo = a;
    }
    return std::exp (0.5 * (lo + hi));
}

//==============================================================================
struct CutoffRow
{
    const char* name;
    float rate;
    float frequency;
    Tracking tracking;
    int note;
    float envelope;
    float sustain;
    float lfo2; // held still at this value
};

// Cutoff pitch = (pitch - 20) × tracking + 65 × lfo2 + 200 × Envelope × E + base pitch,
// capped at 16 kHz.
double expectedCutoffHz (const CutoffRow& row)
{
    const double pitch = pitchOfHz (cutoffBaseHz (row.frequency, 0.0)) + (row.note - 20) * trackingFactor (row.tracking)
                       + 65.0 * row.lfo2 + 200.0 * row.envelope * sustainedEnvelope (row.sustain);
    return std::min (hzOfPitch (pitch), 16000.0);
}

class CutoffCorner : public ::testing::TestWithParam<CutoffRow> {};

TEST_P (CutoffCorner, MatchesTheFormula)
{
    const auto& row = GetParam();
    const double expected = expectedCutoffHz (row);

    const auto measured = noiseSpectrum (row.rate, row.note, [&] (VoiceProbe& p)
    {
        p.sound.setFrequency (row.frequency);
        p.sound.setTracking (row.tracking);
        p.sound.setEnvelope (row.envelope);
        p.sound.setSustain (row.sustain);
        p.holdLfos (0.0f, row.lfo2);
    });

    // The reference sits well above the corner under test (an octave below it when that is
    // at the cap), with nothing moving it, and the same amplitude envelope.
    const float referenceFrequency = expected > 10000.0 ? 0.85f : 1.0f;
    const double referenceFc = std::min (cutoffBaseHz (referenceFrequency, 0.0), 16000.0);
    const auto reference = noiseSpectrum (row.rate, row.note, [&] (VoiceProbe& p)
    {
        p.sound.setFrequency (referenceFrequency);
        p.sound.setSustain (row.sustain);
    });

    const double corner = fitCorner (measured, reference, referenceFc, expected);
    // 0.5 % is a twelfth of a semitone: far below any wrong constant (a 60 st LFO2 depth is
    // 2 semitones off here, a 20 kHz cap a third of an octave).
    EXPECT_NEAR (corner / expected, 1.0, 0.005) << "measured " << corner << " Hz, expected " << expected << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Rows, CutoffCorner, ::testing::Values (
    CutoffRow { "Frequency0At88k", rate88k, 0.0f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "Frequency0At192k", rate192k, 0.0f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "FrequencyHalfAt88k", rate88k, 0.5f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "FrequencyHalfAt192k", rate192k, 0.5f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "Frequency1CappedAt88k", rate88k, 1.0f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "Frequency1CappedAt192k", rate192k, 1.0f, Tracking::Off, 60, 0.0f, 1.0f, 0.0f },
    CutoffRow { "TrackingOff", rate88k, 0.25f, Tracking::Off, 68, 0.0f, 1.0f, 0.0f },
    CutoffRow { "TrackingHalf", rate88k, 0.25f, Tracking::Half, 68, 0.0f, 1.0f, 0.0f },
    CutoffRow { "TrackingFull", rate88k, 0.25f, Tracking::Full, 68, 0.0f, 1.0f, 0.0f },
    CutoffRow { "EnvelopeOnSustain", rate88k, 0.25f, Tracking::Off, 60, 0.3f, 0.5f, 0.0f },
    CutoffRow { "Lfo2AtItsTop", rate88k, 0.25f, Tracking::Off, 60, 0.0f, 1.0f, 0.4f },
    CutoffRow { "Lfo2AtItsBottom", rate88k, 0.25f, Tracking::Off, 60, 0.0f, 1.0f, -0.4f }), rowName);

//==============================================================================
// Every cutoff at or above 16 kHz is 16 kHz: a Frequency whose corner would be 17 kHz
// renders exactly as Frequency 1 (24 kHz) does, one that gives 15 kHz does not.
struct CapRow
{
    const char* name;
    float rate;
};

class CutoffCap : public ::testing::TestWithParam<CapRow> {};

TEST_P (CutoffCap, HoldsEveryCornerAtSixteenKilohertz)
{
    const auto frequencyFor = [] (double hz) { return (float) ((std::log10 (hz) - 1.3222) / 3.058); };
    const auto render = [&] (float frequency)
    {
        VoiceProbe probe (GetParam().rate);
        probe.sound.setFrequency (frequency);
        probe.play (84);
        return probe.render (probe.samplesIn (0.1));
    };

    const auto open = render (1.0f);
    EXPECT_EQ (render (frequencyFor (17000.0)), open);
    EXPECT_NE (render (frequencyFor (15000.0)), open);
}

INSTANTIATE_TEST_SUITE_P (Rows, CutoffCap, ::testing::Values (CapRow { "At88k", rate88k }, CapRow { "At192k", rate192k }), rowName);

//==============================================================================
// Emphasis: the measured response with emphasis over the one without, at a Frequency
// where emphasis leaves the corner alone, against 1 / (1 + k Phi) of the formulas.
struct EmphasisRow
{
    const char* name;
    float rate;
    float emphasis;
};

class EmphasisResponse : public ::testing::TestWithParam<EmphasisRow> {};

// Bands of a twelfth of an octave (at least six bins) from 6 Hz to 3 kHz: measured and
// modelled level (dB) of the ratio, each weighted by the reference's power in the band.
struct Band
{
    double centreHz, measuredDb, modelDb;
};

std::vector<Band> emphasisBands (const Spectrum& withEmphasis, const Spectrum& without, const EmphasisModel& model)
{
    const double filterRate = 4.0 * without.sampleRate;
    std::vector<Band> bands;
    for (double lo = 6.0; lo < 3000.0;)
    {
        const double hi = std::max (lo * std::pow (2.0, 1.0 / 12.0), lo + 6.0 * without.binHz());
        double measured = 0.0, modelled = 0.0, weight = 0.0;
        for (size_t k = without.firstBinFrom (lo); without.hzOf (k) < hi; ++k)
        {
            measured += withEmphasis.power (k);
            modelled += std::norm (model.ratio (without.hzOf (k), filterRate)) * without.power (k);
            weight += without.power (k);
        }
        bands.push_back ({ std::sqrt (lo * hi), decibels (measured / weight), decibels (modelled / weight) });
        lo = hi;
    }
    return bands;
}

TEST_P (EmphasisResponse, FollowsTheFeedbackFormulas)
{
    const auto& row = GetParam();
    constexpr float frequency = 0.5f;
    const double fc = cutoffBaseHz (frequency, row.emphasis);
    ASSERT_EQ (fc, cutoffBaseHz (frequency, 0.0)) << "a Frequency where emphasis keeps the corner";

    const auto withEmphasis = noiseSpectrum (row.rate, 60, [&] (VoiceProbe& p)
    {
        p.sound.setFrequency (frequency);
        p.sound.setEmphasis (row.emphasis);
    });
    const auto without = noiseSpectrum (row.rate, 60, [&] (VoiceProbe& p) { p.sound.setFrequency (frequency); });

    const EmphasisModel model (row.emphasis, fc, 4.0 * row.rate);
    const auto bands = emphasisBands (withEmphasis, without, model);

    // The whole curve: the low shelf (gain m below F1) holding the feedback up below the
    // 74 Hz high-pass (without the shelf the response at 24 Hz would read -3.7 dB instead of
    // -10.2 dB at emphasis 0.6), the feedback gain k in the middle, the resonance near the
    // corner, whose steep flanks place it to a fraction of a percent. Near the peak the
    // feedback drives the filter's input stage into its saturation, which lowers the loop
    // gain a little: the linear model stands a few tenths of a dB above the rendered peak.
    for (const auto& band : bands)
        EXPECT_NEAR (band.measuredDb, band.modelDb, band.modelDb > 3.0 ? 0.5 : 0.3) << band.centreHz << " Hz";

    // The peak lies in the model's band or next to it (a flat top may tip either way).
    const auto highest = [&bands] (double Band::* level)
    {
        const auto lower = [level] (const Band& a, const Band& b) { return a.*level < b.*level; };
        return std::max_element (bands.begin(), bands.end(), lower) - bands.begin();
    };
    EXPECT_LE (std::abs (highest (&Band::measuredDb) - highest (&Band::modelDb)), 1) << "the peak's band";
}

INSTANTIATE_TEST_SUITE_P (Rows, EmphasisResponse, ::testing::Values (
    EmphasisRow { "LowerPieceAt88k", rate88k, 0.03f },
    EmphasisRow { "MiddlePieceAt88k", rate88k, 0.3f },
    EmphasisRow { "UpperPieceAt88k", rate88k, 0.6f },
    EmphasisRow { "UpperPieceAt192k", rate192k, 0.6f }), rowName);

} // namespace
