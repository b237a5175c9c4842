/*
 * Checks that parameter slots show their values as the expected text, and that the converters
 * behind them pick the right bands and reach their range ends. Each table row is named through
 * rowName, so a failing row prints its name. ValueTexts builds a fresh ParameterTable, asks it for
 * the slot at the row's index, and compares getTextFor at five evenly spaced values.
 * ConverterBands probes the enum converters on both sides of each threshold, and ConverterRanges
 * compares the float converters with a per-row tolerance. The edge tests cover rounding, sign,
 * unclamped inputs and extreme floats.
 */
#include "engine/parameters/ParameterConverters.h"
#include "engine/parameters/ParameterTable.h"

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace ParameterConverters;

// One record of each kind of converter and value text, at 0, 0.25, 0.5, 0.75 and 1.
struct TextRow
{
    // Prints the row and, through rowName, names its instantiated test.
    const char* name;
    // Index into ParameterTable; a slot that getSlot does not find stops the test at the ASSERT.
    int index;
    // Expected text at 0, 0.25, 0.5, 0.75 and 1, in that order; an empty string means the slot
    // shows no text.
    std::array<const char*, 5> texts;
};

using ValueTexts = ::testing::TestWithParam<TextRow>;

TEST_P (ValueTexts, FollowTheDeclaredArithmeticAcrossTheRange)
{
    const ParameterTable table;
    const auto& row = GetParam();
    const auto* slot = table.getSlot (row.index);
    ASSERT_NE (slot, nullptr);

    // All five values are exact binary floats, so each text is compared at exactly that point.
    constexpr std::array<float, 5> values { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (slot->getTextFor (values[i]).toStdString(), row.texts[i]) << "at " << values[i];
}

// A value that lands on a band threshold takes the upper band: ModulationMode at 0.25 already
// reads "PWM", and OscillatorMode at 0.5 reads "Saw".
INSTANTIATE_TEST_SUITE_P (
    EachKind,
    ValueTexts,
    ::testing::Values (
        TextRow { "Glide", 0, { "10.00  ms", "35.00  ms", "122.47  ms", "428.62  ms", "1.5  s" } },
        TextRow { "Tune", 21, { "-24.00  st", "-12.00  st", "+0.00  st", "+12.00  st", "+24.00  st" } },
        TextRow { "Percent", 42, { "0%", "25%", "50%", "75%", "100%" } },
        TextRow { "OscillatorMode", 63, { "Off", "Noise", "Saw", "Saw", "Pulse" } },
        TextRow { "ModulationMode", 4, { "Off", "PWM", "PWM", "FM", "FM" } },
        TextRow { "LfoTime", 6, { "200.00  s", "5.32  s", "141.4  ms", "3.8  ms", "100  us" } },
        TextRow { "Frequency", 7, { "21.00  Hz", "122.10  Hz", "709.90  Hz", "4.1  kHz", "24.0  kHz" } },
        TextRow { "Tracking", 8, { "Off", "Half", "Half", "Full", "Full" } },
        TextRow { "Attack", 14, { "3  ms", "23  ms", "176  ms", "1.33  s", "10.00  s" } },
        TextRow { "Decay", 15, { "16  ms", "82  ms", "413  ms", "2.08  s", "10.47  s" } },
        TextRow { "Release", 17, { "3  ms", "24  ms", "189  ms", "1.47  s", "11.45  s" } },
        TextRow { "OnOff", 19, { "Off", "Off", "On", "On", "On" } },
        TextRow { "VoiceMode", 88, { "Unison", "Split", "Random", "Chord (Blow)", "Chord (Grow)" } },
        TextRow { "Direction", 89, { "Up", "Up", "Down", "Down", "Down" } },
        TextRow { "MasterVolume", 92, { "-60.0 dB", "-42.5 dB", "-25.0 dB", "-7.5 dB", "10.0 dB" } },
        TextRow { "PitchBend", 93, { "", "", "", "", "" } },
        TextRow { "SustainPedal", 98, { "", "", "", "", "" } }),
    rowName);

TEST (ValueTextEdges, RoundingSignAndUnclampedValues)
{
    const ParameterTable table;
    const auto text = [&table] (int index, float x) { return table.getSlot (index)->getTextFor (x).toStdString(); };

    // Percent rounds by adding one half and truncating: 0.004 gives 0.4 + 0.5 = 0.9, so 0; 0.006
    // gives 1.1, so 1.
    EXPECT_EQ (text (2, 0.004f), "0%");
    EXPECT_EQ (text (2, 0.006f), "1%");
    // -0.2 gives -20 + 0.5 = -19.5, which truncates toward zero to -19, not -20.
    EXPECT_EQ (text (2, -0.2f), "-19%") << "truncation toward zero after adding one half";
    // The rows show a linear scale from -60 dB to 10 dB, so 6/7 of the way gives -60 + 70 × 6/7 =
    // 0.
    EXPECT_EQ (text (92, 6.0f / 7.0f), "0.0 dB");
    // A value past 1 is not clamped: -24 + 48 × 1.5 = 48 semitones.
    EXPECT_EQ (text (1, 1.5f), "+48.00  st");
    // A step that truncates to zero from below is 0, not -0.
    EXPECT_EQ (text (1, 0.4999f), "+0.00  st");
    // 4800 × 0.4997 - 2400 = -1.44 truncates to -1 hundredth; 0.4999 gives -0.48, which truncates
    // to zero and shows "+0.00".
    EXPECT_EQ (text (1, 0.4997f), "-0.01  st");
    // Below one second the text stays in milliseconds with two decimals; the Glide row shows that
    // 1.0 switches to seconds.
    EXPECT_EQ (text (0, 0.91876f), "998.40  ms") << "just below one second";
    EXPECT_EQ (text (15, 1.0f), "10.47  s");
}

// Every record is tried at both float extremes, at a subnormal (1.0e-40) and at values just
// outside the 0..1 range.
TEST (ValueTextEdges, AnyFiniteValueGivesAFiniteTextAndAFiniteSetterValue)
{
    const ParameterTable table;
    constexpr float largest = std::numeric_limits<float>::max();

    for (int index = 0; index < ParameterTable::numRecords; ++index)
    {
        const auto* slot = table.getSlot (index);
        // Null for kinds that have no float converter; those records have only their text checked.
        const auto converter = ParameterTable::getFloatConverter (ParameterTable::getDefinition (index)->kind);

        for (const float x : { -largest, -1.0e30f, -1.5f, 1.0e-40f, 1.5f, 1.0e30f, largest })
        {
            const auto text = slot->getTextFor (x);
            EXPECT_FALSE (text.containsIgnoreCase ("inf") || text.containsIgnoreCase ("nan"))
                << slot->getName() << " at " << x << ": " << text;

            if (converter != nullptr)
            {
                EXPECT_TRUE (std::isfinite (converter (x))) << slot->getName() << " at " << x;
            }
        }
    }

    // A huge percent saturates at the largest int instead of overflowing.
    EXPECT_EQ (table.getSlot (2)->getTextFor (1.0e30f), "2147483647%");
}

// Each converter's bands, checked on both sides of every threshold: just below
// thresholds[i] lies bands[i], at it bands[i + 1].
struct BandRow
{
    const char* name;
    // An enum or bool converter, compared as int against bands.
    int (*convert) (float);
    // Rising thresholds inside 0..1; the ASSERT below needs exactly one more band than thresholds.
    std::vector<float> thresholds;
    std::vector<int> bands;
};

using ConverterBands = ::testing::TestWithParam<BandRow>;

TEST_P (ConverterBands, PickTheBandBelowWhoseThresholdTheValueLies)
{
    const auto& row = GetParam();
    ASSERT_EQ (row.bands.size(), row.thresholds.size() + 1);

    EXPECT_EQ (row.convert (0.0f), row.bands.front());
    EXPECT_EQ (row.convert (1.0f), row.bands.back());

    for (size_t i = 0; i < row.thresholds.size(); ++i)
    {
        const float threshold = row.thresholds[i];
        // nextafter toward zero gives the largest float below a positive threshold, so the
        // boundary is pinned exactly.
        EXPECT_EQ (row.convert (std::nextafter (threshold, 0.0f)), row.bands[i]) << "just below " << threshold;
        EXPECT_EQ (row.convert (threshold), row.bands[i + 1]) << "at " << threshold;
    }
}

// Adapts toBool to the int (float) signature that BandRow holds.
int boolAsInt (float x)
{
    return toBool (x) ? 1 : 0;
}

INSTANTIATE_TEST_SUITE_P (
    Bands,
    ConverterBands,
    ::testing::Values (
        // Off, Noise, Saw, Pulse: not the order of the enumeration.
        BandRow { "OscillatorMode", toOscillatorMode, { 1.0f / 6.0f, 0.5f, 5.0f / 6.0f },
                  { OscillatorMode::off, OscillatorMode::noise, OscillatorMode::saw, OscillatorMode::pulse } },
        BandRow { "ModulationMode", toModulationMode, { 0.25f, 0.75f },
                  { ModulationMode::off, ModulationMode::pwm, ModulationMode::fm } },
        BandRow { "Tracking", toTrackingMode, { 0.25f, 0.75f },
                  { TrackingMode::off, TrackingMode::half, TrackingMode::full } },
        BandRow { "VoiceMode", toVoiceAllocationMode, { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f },
                  { VoiceAllocationMode::unison, VoiceAllocationMode::split, VoiceAllocationMode::revolver,
                    VoiceAllocationMode::random, VoiceAllocationMode::chordBlow, VoiceAllocationMode::chordGrow } },
        BandRow { "Bool", boolAsInt, { 0.5f }, { 0, 1 } }),
    rowName);

// The float converters at their range ends and steps.
struct RangeRow
{
    const char* name;
    float (*convert) (float);
    float x;
    // Compared with EXPECT_NEAR; a tolerance of 0 demands an exact match.
    double expected;
    double tolerance;
};

using ConverterRanges = ::testing::TestWithParam<RangeRow>;

TEST_P (ConverterRanges, ReachTheirDeclaredValues)
{
    const auto& row = GetParam();
    EXPECT_NEAR (row.convert (row.x), row.expected, row.tolerance) << "at " << row.x;
}

// Several rows share a name, so rowName would give duplicate test names; the default numbered
// names are used here instead.
INSTANTIATE_TEST_SUITE_P (
    Ends,
    ConverterRanges,
    ::testing::Values (
        RangeRow { "Tune", toTuneSemitones, 0.0f, -24.0, 1.0e-6 },
        RangeRow { "Tune", toTuneSemitones, 1.0f, 24.0, 1.0e-6 },
        // 4800 x - 2400 = 0.96 and -1.44: truncated toward zero before scaling.
        RangeRow { "Tune", toTuneSemitones, 0.5002f, 0.0, 0.0 },
        RangeRow { "Tune", toTuneSemitones, 0.4997f, -0.01, 1.0e-6 },
        RangeRow { "Glide", toGlideSeconds, 0.0f, 0.01, 1.0e-8 },
        RangeRow { "Glide", toGlideSeconds, 1.0f, 1.5, 1.0e-6 },
        RangeRow { "LfoRate", toLfoRateHz, 0.0f, 0.005, 1.0e-9 },
        RangeRow { "LfoRate", toLfoRateHz, 1.0f, 10000.0, 0.01 },
        RangeRow { "Attack", toAttackSeconds, 0.0f, 0.0031078, 1.0e-7 },
        RangeRow { "Attack", toAttackSeconds, 1.0f, 10.0, 1.0e-4 },
        RangeRow { "Release", toReleaseSeconds, 1.0f, 11.44999, 1.0e-4 },
        RangeRow { "MasterVolume", toMasterVolumeDb, 0.0f, -60.0, 0.0 },
        RangeRow { "MasterVolume", toMasterVolumeDb, 1.0f, 10.0, 0.0 },
        RangeRow { "PitchBend", toPitchBend, 0.0f, -1.0, 0.0 },
        RangeRow { "PitchBend", toPitchBend, 0.5f, 0.0, 0.0 },
        RangeRow { "PitchBend", toPitchBend, 1.0f, 1.0, 0.0 }));

} // namespace
