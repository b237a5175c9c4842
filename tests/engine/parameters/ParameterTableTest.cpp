/*
 * Tests ParameterTable's record layout and its set paths. It holds 103 records: four device blocks
 * of 20, where device d's k-th record sits at 20 (d - 1) + k under the name base_d, followed by
 * the global records at 80..102. The index API reaches 0..92 only; 93..102 can be set only through
 * their slots. setParameterValue stores the value, raises the changed flag and runs the
 * factory-made setter, and it reports a preset change only below index 92. setAllToDefaults and
 * reapplyValues run setters 0..92 in index order. The last test checks that makeAudioEngineAdaptor
 * converts a normalized value before calling a member setter.
 */
#include "common/AudioEngineAdaptor.h"
#include "engine/parameters/ParameterConverters.h"
#include "engine/parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{

using namespace ParameterConverters;
using Kind = ParameterTable::Kind;

// One row per position k in a device block; the layout test appends "_" and the device number to
// baseName.
struct DeviceRow
{
    const char* baseName;
    float defaultValue;
    float (*floatConverter) (float); // nullptr for bool and enumeration records
};

// k = 0..19, the order of every device's block.
const DeviceRow deviceRows[] = {
    { "Glide", 0.0f, toGlideSeconds },
    { "Tune", 0.5f, toTuneSemitones },
    { "PulseWidth", 0.0f, toIdentity },
    { "OscillatorMode", 1.0f, nullptr },
    { "OscillatorModulationMode", 0.5f, nullptr },
    { "LFO1_Level", 0.0f, toIdentity },
    { "LFO1_Time", 0.0f, toLfoRateHz },
    { "Frequency", 0.5f, toIdentity },
    { "Tracking", 1.0f, nullptr },
    { "Envelope", 0.0f, toIdentity },
    { "LFO2_Level", 0.0f, toIdentity },
    { "LFO2_Time", 0.0f, toLfoRateHz },
    { "Emphasis", 0.0f, toIdentity },
    { "Accent", 1.0f, toIdentity },
    { "Attack", 0.0f, toAttackSeconds },
    { "Decay", 0.0f, toIdentity },
    { "Sustain", 0.5f, toIdentity },
    { "Release", 0.5f, toReleaseSeconds },
    { "Drive", 0.0f, toIdentity },
    { "MidiOn", 1.0f, nullptr },
};

// Globals are listed by absolute index because 93..97 and 98..102 repeat one name each.
struct GlobalRow
{
    int index;
    const char* name;
    float defaultValue;
    float (*floatConverter) (float);
};

// The globals start at 80, right after the four device blocks (4 × 20).
const GlobalRow globalRows[] = {
    { 80, "MAKRO_1", 0.0f, toIdentity },
    { 81, "MAKRO_2", 0.0f, toIdentity },
    { 82, "MAKRO_3", 0.0f, toIdentity },
    { 83, "MAKRO_4", 0.0f, toIdentity },
    { 84, "MAKRO_5", 0.0f, toIdentity },
    { 85, "MAKRO_6", 0.0f, toIdentity },
    { 86, "MAKRO_7", 0.0f, toIdentity },
    { 87, "MAKRO_8", 0.0f, toIdentity },
    { 88, "Voice_Mode", 0.0f, nullptr },
    { 89, "Voice_Direction", 0.0f, nullptr },
    { 90, "Voice_Fill", 0.0f, nullptr },
    { 91, "Monophon", 0.0f, nullptr },
    { 92, "MasterVolume", 0.85714287f, toMasterVolumeDb },
    { 93, "PitchBend", 0.5f, toPitchBend },
    { 94, "PitchBend", 0.5f, toPitchBend },
    { 95, "PitchBend", 0.5f, toPitchBend },
    { 96, "PitchBend", 0.5f, toPitchBend },
    { 97, "PitchBend", 0.5f, toPitchBend },
    { 98, "SustainPedal", 0.0f, nullptr },
    { 99, "SustainPedal", 0.0f, nullptr },
    { 100, "SustainPedal", 0.0f, nullptr },
    { 101, "SustainPedal", 0.0f, nullptr },
    { 102, "SustainPedal", 0.0f, nullptr },
};

// Checks one slot's name, default, starting value and float converter against a row.
void expectRecord (const ParameterTable& table, int index, const juce::String& name, float defaultValue, float (*converter) (float))
{
    SCOPED_TRACE ("index " + std::to_string (index));
    const auto* slot = table.getSlot (index);
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->getName(), name);
    EXPECT_EQ (slot->getDefault(), defaultValue);
    EXPECT_EQ (slot->getValue(), 0.0f) << "records start at 0, not at their default";
    // The converter is found from the record's kind and compared as a function pointer, so records
    // of the same kind must share it; kinds without a float converter give nullptr.
    EXPECT_EQ (ParameterTable::getFloatConverter (ParameterTable::getDefinition (index)->kind), converter);
}

TEST (ParameterTableLayout, HoldsAll103RecordsWithTheirNamesDefaultsAndConverters)
{
    // Default-constructed: no setter factory and no preset callback.
    const ParameterTable table;

    for (int device = 1; device <= 4; ++device)
        for (int k = 0; k < 20; ++k)
        {
            const auto& row = deviceRows[k];
            // For example, device 3 and k = 2 give index 42 and the name "PulseWidth_3".
            expectRecord (table, 20 * (device - 1) + k, juce::String (row.baseName) + "_" + juce::String (device),
                          row.defaultValue, row.floatConverter);
        }

    for (const auto& row : globalRows)
        expectRecord (table, row.index, row.name, row.defaultValue, row.floatConverter);

    // 103 is one past the last record; getSlot and getDefinition return nullptr there and for -1.
    EXPECT_EQ (table.getSlot (103), nullptr);
    EXPECT_EQ (table.getSlot (-1), nullptr);
    EXPECT_EQ (ParameterTable::getDefinition (103), nullptr);
}

TEST (ParameterTableLayout, MasterVolumeDefaultIsZeroDecibels)
{
    // Exact equality: the stored default converts to exactly 0 dB, not merely close to it.
    EXPECT_EQ (toMasterVolumeDb (ParameterTable::getDefinition (92)->defaultValue), 0.0f);
}

TEST (ParameterTableLayout, IndexApiCoversRecordsUpToMasterVolumeOnly)
{
    ParameterTable table;

    EXPECT_EQ (table.getParameterIdentifier (92), "MasterVolume");
    // At 1.0, master volume reads +10 dB.
    EXPECT_EQ (table.getParameterValueText (92, 1.0f), "10.0 dB");

    // 93..102 are reached only through their slots, by MIDI.
    for (const int index : { -1, 93, 102, 103 })
    {
        EXPECT_EQ (table.getParameterIdentifier (index), "") << index;
        EXPECT_EQ (table.getParameterDefault (index), 0.0f) << index;
        EXPECT_EQ (table.getParameterValueText (index, 0.5f), "") << index;
        EXPECT_FALSE (table.getAndClearChangedFlag (index)) << index;
    }
}

// Records every setter call as (index, value), in order.
struct SetterLog
{
    // Setter calls as (index, value) pairs, in the order they arrive.
    std::vector<std::pair<int, float>> calls;

    // Each setter knows its own index, so the log shows which record's setter ran.
    struct Setter final : Quellmark::Parameter::SetValueFunctor
    {
        Setter (SetterLog& l, int i) : log (l), index (i) {}
        void call (float value) override { log.calls.emplace_back (index, value); }
        SetterLog& log;
        int index;
    };

    ParameterTable::SetterFactory factory()
    {
        // The factory is called once per index. Each setter keeps a reference to this log, so the
        // log must outlive the table.
        return [this] (int index) { return std::make_unique<Setter> (*this, index); };
    }
};

class ParameterTableSet : public ::testing::Test
{
protected:
    // Declared before table, so the log is built first and destroyed last, while the table's
    // setters still refer to it.
    SetterLog setters;
    int presetChangedReports = 0;
    ParameterTable table { setters.factory(), [this] { ++presetChangedReports; } };
};

TEST_F (ParameterTableSet, StoresTheValueSetsTheFlagRunsTheSetterAndMarksThePreset)
{
    // Index 21 is Tune_2, the second record of device 2.
    table.setParameterValue (21, 0.75f);

    EXPECT_EQ (table.getParameterValue (21), 0.75f);
    EXPECT_EQ (setters.calls, (std::vector<std::pair<int, float>> { { 21, 0.75f } }));
    EXPECT_EQ (presetChangedReports, 1);
    EXPECT_TRUE (table.getAndClearChangedFlag (21));
    EXPECT_FALSE (table.getAndClearChangedFlag (21)) << "reading clears the flag";
    EXPECT_FALSE (table.getAndClearChangedFlag (20));
}

TEST_F (ParameterTableSet, ReportsPresetChangesBelowMasterVolumeOnly)
{
    // Monophon (91) is below 92, so it counts as a preset change.
    table.setParameterValue (91, 1.0f);
    EXPECT_EQ (presetChangedReports, 1);

    // Master volume runs its setter and raises its flag but reports no preset change.
    table.setParameterValue (92, 6.0f / 7.0f);
    EXPECT_EQ (presetChangedReports, 1) << "the master volume is not part of a preset";
    EXPECT_EQ (setters.calls.back(), std::make_pair (92, 6.0f / 7.0f));
    EXPECT_TRUE (table.getAndClearChangedFlag (92));
}

TEST_F (ParameterTableSet, IgnoresIndicesOutsideTheSettableRange)
{
    // 98 lies inside the MIDI-only range, so even in-range slot indices are ignored by the index
    // API.
    for (const int index : { -1, 93, 98, 102, 103 })
        table.setParameterValue (index, 0.25f);

    EXPECT_TRUE (setters.calls.empty());
    EXPECT_EQ (presetChangedReports, 0);
    EXPECT_EQ (table.getParameterValue (93), 0.0f);
    EXPECT_EQ (table.getSlot (93)->getValue(), 0.0f);
}

TEST_F (ParameterTableSet, RefusesNonFiniteValuesAndKeepsTheRecord)
{
    // Starts from known finite values, then clears the flags, the log and the counter, so the
    // checks below see only what the bad values did.
    table.setParameterValue (1, 0.25f);
    table.setParameterValue (92, 0.5f);
    (void) table.getAndClearChangedFlag (1);
    (void) table.getAndClearChangedFlag (92);
    setters.calls.clear();
    presetChangedReports = 0;

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        table.setParameterValue (1, bad);
        table.setParameterValue (92, bad);
        // A slot's own setValue returns false instead of storing a non-finite value.
        EXPECT_FALSE (table.getSlot (98)->setValue (bad)) << "the MIDI path refuses it too";
    }

    EXPECT_EQ (table.getParameterValue (1), 0.25f);
    EXPECT_EQ (table.getParameterValue (92), 0.5f);
    EXPECT_EQ (table.getSlot (98)->getValue(), 0.0f);
    EXPECT_FALSE (table.getAndClearChangedFlag (1));
    EXPECT_FALSE (table.getAndClearChangedFlag (92));
    EXPECT_TRUE (setters.calls.empty());
    EXPECT_EQ (presetChangedReports, 0);
}

TEST_F (ParameterTableSet, StoresFiniteValuesUnclamped)
{
    // 1.5 is stored as given, and the Tune text extends past the ±24 range to "+48.00  st".
    table.setParameterValue (1, 1.5f);
    // The out-of-range value reaches the setter unchanged.
    table.setParameterValue (2, -3.0f);

    EXPECT_EQ (table.getParameterValue (1), 1.5f);
    EXPECT_EQ (table.getSlot (1)->getText(), "+48.00  st");
    EXPECT_EQ (table.getParameterValue (2), -3.0f);
    EXPECT_EQ (setters.calls.back(), std::make_pair (2, -3.0f));
}

TEST_F (ParameterTableSet, DefaultsRunEverySetterOnceInIndexOrder)
{
    table.setAllToDefaults();

    // 93 calls, one for each index 0..92, and none for the MIDI-only records.
    ASSERT_EQ (setters.calls.size(), 93u);
    for (int index = 0; index < 93; ++index)
    {
        EXPECT_EQ (setters.calls[(size_t) index].first, index);
        EXPECT_EQ (setters.calls[(size_t) index].second, ParameterTable::getDefinition (index)->defaultValue) << index;
    }

    for (int index = 93; index < 103; ++index)
        EXPECT_EQ (table.getSlot (index)->getValue(), 0.0f) << "MIDI-only records wait for MIDI";
}

TEST_F (ParameterTableSet, ReapplyRunsSettersWithStoredValuesWithoutFlaggingChanges)
{
    table.setParameterValue (5, 0.3f);
    (void) table.getAndClearChangedFlag (5);
    setters.calls.clear();

    // Setters run with the stored values: index 5 gets the 0.3 set above, and index 6 gets 0
    // because records start at 0.
    table.reapplyValues();

    ASSERT_EQ (setters.calls.size(), 93u);
    EXPECT_EQ (setters.calls[5], std::make_pair (5, 0.3f));
    EXPECT_EQ (setters.calls[6], std::make_pair (6, 0.0f));
    EXPECT_FALSE (table.getAndClearChangedFlag (5));
    // The single report comes from the setParameterValue above; reapplying adds none.
    EXPECT_EQ (presetChangedReports, 1);
}

// A stand-in for a device sound: one float and one enumeration setter.
enum class FakeMode { Off = 0, Saw = 1, Pulse = 2, Noise = 3 };

// The initial values (-100 and Off) differ from anything the test sets, so a change shows that the
// setter ran.
struct FakeSound
{
    float tune = -100.0f;
    FakeMode mode = FakeMode::Off;

    void setTune (float semitones) { tune = semitones; }
    void setOscillatorMode (FakeMode newMode) { mode = newMode; }
};

TEST (AudioEngineAdaptor, ConvertsTheNormalizedValueAndCallsTheTargetsSetter)
{
    using Quellmark::Parameter::makeAudioEngineAdaptor;
    FakeSound sound;

    // Only Tune_1 and OscillatorMode_1 get a setter; the factory returns nullptr for every other
    // index, and the test sets only those two records.
    ParameterTable table ([&sound] (int index) -> std::unique_ptr<Quellmark::Parameter::SetValueFunctor>
    {
        if (index == ParameterTable::deviceParameterIndex (1, ParameterTable::tune))
            return makeAudioEngineAdaptor (sound, &FakeSound::setTune, toTuneSemitones);
        if (index == ParameterTable::deviceParameterIndex (1, ParameterTable::oscillatorMode))
            return makeAudioEngineAdaptor (sound, &FakeSound::setOscillatorMode, toEnum<FakeMode, toOscillatorMode>);
        return nullptr;
    });

    table.setParameterValue (1, 1.0f);
    // 1.0 converts to +24 semitones, the top of Tune's ±24 range.
    EXPECT_EQ (sound.tune, 24.0f);

    // The bands run Off, Noise, Saw, Pulse, unlike the enumeration.
    table.setParameterValue (3, 0.3f);
    EXPECT_EQ (sound.mode, FakeMode::Noise);
    // 0.9 falls in the last band, Pulse.
    table.setParameterValue (3, 0.9f);
    EXPECT_EQ (sound.mode, FakeMode::Pulse);
}

} // namespace
