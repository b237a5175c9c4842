/*
 * Builds the engine's parameter records from a static definition table and routes the index API to
 * them. makeDefinitions expands the per-device template into names such as Glide_1, then adds the
 * macro, voice, volume and MIDI records; getDefinition keeps the result in a function-local
 * static. The constructor makes one slot per index and pairs each with its text function and the
 * setter that the factory returns. setParameterValue is the single write path, used by
 * setAllToDefaults too, and it reports preset changes; reapplyValues bypasses it, so it sets no
 * flags and calls no hook.
 */
#include "engine/parameters/ParameterTable.h"

#include "engine/parameters/ParameterConverters.h"
#include "engine/parameters/ParameterValueTexts.h"

#include <array>

namespace
{
using Kind = ParameterTable::Kind;

// One row of the per-device template; baseName points at the string literals below, which live for
// the whole program.
struct DeviceRecord
{
    const char* baseName;
    float defaultValue;
    Kind kind;
};

// In DeviceParameter order.
constexpr std::array<DeviceRecord, ParameterTable::parametersPerDevice> deviceRecords { {
    { "Glide", 0.0f, Kind::glide },
    { "Tune", 0.5f, Kind::tune },
    { "PulseWidth", 0.0f, Kind::percent },
    { "OscillatorMode", 1.0f, Kind::oscillatorMode },
    { "OscillatorModulationMode", 0.5f, Kind::modulationMode },
    { "LFO1_Level", 0.0f, Kind::percent },
    { "LFO1_Time", 0.0f, Kind::lfoTime },
    { "Frequency", 0.5f, Kind::frequency },
    { "Tracking", 1.0f, Kind::tracking },
    { "Envelope", 0.0f, Kind::percent },
    { "LFO2_Level", 0.0f, Kind::percent },
    { "LFO2_Time", 0.0f, Kind::lfoTime },
    { "Emphasis", 0.0f, Kind::percent },
    { "Accent", 1.0f, Kind::percent },
    { "Attack", 0.0f, Kind::attack },
    { "Decay", 0.0f, Kind::decay },
    { "Sustain", 0.5f, Kind::percent },
    { "Release", 0.5f, Kind::release },
    { "Drive", 0.0f, Kind::percent },
    { "MidiOn", 1.0f, Kind::onOff },
} };

// Each device record gets the device number appended: record 7 (Frequency) of device 2 becomes
// "Frequency_2" at index 20 * (2 - 1) + 7 = 27.
std::array<ParameterTable::Definition, ParameterTable::numRecords> makeDefinitions()
{
    // All 103 entries are assigned below without overlap: devices 0..79, macros 80..87, single
    // records 88..92, pitch bend 93..97 and sustain 98..102.
    std::array<ParameterTable::Definition, ParameterTable::numRecords> definitions;

    // Devices count from 1, to match deviceParameterIndex and the name suffixes.
    for (int device = 1; device <= ParameterTable::numDevices; ++device)
        for (int k = 0; k < ParameterTable::parametersPerDevice; ++k)
        {
            const auto& record = deviceRecords[(size_t) k];
            definitions[(size_t) ParameterTable::deviceParameterIndex (device, k)] =
                { juce::String (record.baseName) + "_" + juce::String (device), record.defaultValue, record.kind };
        }

    // Macro names count from 1: macro 0 sits at 80 as MAKRO_1 and macro 7 at 87 as MAKRO_8.
    for (int macro = 0; macro < ParameterTable::numMacros; ++macro)
        definitions[(size_t) (ParameterTable::firstMacroIndex + macro)] = { "MAKRO_" + juce::String (macro + 1), 0.0f, Kind::percent };

    definitions[(size_t) ParameterTable::voiceModeIndex] = { "Voice_Mode", 0.0f, Kind::voiceMode };
    definitions[(size_t) ParameterTable::voiceDirectionIndex] = { "Voice_Direction", 0.0f, Kind::direction };
    definitions[(size_t) ParameterTable::voiceFillIndex] = { "Voice_Fill", 0.0f, Kind::onOff };
    definitions[(size_t) ParameterTable::monophonIndex] = { "Monophon", 0.0f, Kind::onOff };
    // 0 dB: 6/7 in single precision.
    definitions[(size_t) ParameterTable::masterVolumeIndex] = { "MasterVolume", 6.0f / 7.0f, Kind::masterVolume };

    // The loop runs from 0 to numDevices inclusive, five passes: 0 is the multi-device record (93
    // and 98) and 1..4 are one per device (94..97 and 99..102). All five pitch-bend records share
    // the name "PitchBend", and all five sustain records share "SustainPedal".
    for (int controller = 0; controller <= ParameterTable::numDevices; ++controller)
    {
        definitions[(size_t) (ParameterTable::multiPitchBendIndex + controller)] = { "PitchBend", 0.5f, Kind::pitchBend };
        definitions[(size_t) (ParameterTable::multiSustainIndex + controller)] = { "SustainPedal", 0.0f, Kind::sustain };
    }

    return definitions;
}
} // namespace

ParameterTable::ParameterTable (const SetterFactory& makeSetter, PresetChangedHook presetChangedHook)
    : presetChanged (std::move (presetChangedHook))
{
    // Reserving the full count keeps push_back from reallocating while the slots are made.
    slots.reserve (numRecords);

    for (int index = 0; index < numRecords; ++index)
    {
        // The index stays within 0..numRecords - 1 here, so getDefinition returns a record and the
        // dereference has something to read.
        const auto& definition = *getDefinition (index);
        // The factory is called once per index, in ascending order; an empty factory gives every
        // slot a null setter.
        slots.push_back (std::make_unique<ParameterSlot> (definition.name,
                                                          definition.defaultValue,
                                                          getTextFunction (definition.kind),
                                                          makeSetter ? makeSetter (index) : nullptr));
    }
}

ParameterTable::~ParameterTable() = default;

const ParameterTable::Definition* ParameterTable::getDefinition (int index)
{
    // Built once, thread-safely, and shared read-only by every engine in the process.
    static const auto definitions = makeDefinitions();
    // isPositiveAndBelow treats negative indices as out of range, so they give nullptr as well.
    return juce::isPositiveAndBelow (index, numRecords) ? &definitions[(size_t) index] : nullptr;
}

// The return after the switch covers a Kind value that matches none of the enumerators.
ParameterSlot::TextFunction ParameterTable::getTextFunction (Kind kind)
{
    using namespace ParameterValueTexts;

    switch (kind)
    {
        case Kind::percent:        return percentText;
        case Kind::glide:          return glideText;
        case Kind::tune:           return tuneText;
        case Kind::oscillatorMode: return oscillatorModeText;
        case Kind::modulationMode: return modulationModeText;
        case Kind::lfoTime:        return lfoTimeText;
        case Kind::frequency:      return frequencyText;
        case Kind::tracking:       return trackingModeText;
        case Kind::attack:         return attackText;
        case Kind::decay:          return decayText;
        case Kind::release:        return releaseText;
        case Kind::onOff:          return onOffText;
        case Kind::direction:      return directionText;
        case Kind::voiceMode:      return voiceAllocationModeText;
        case Kind::masterVolume:   return masterVolumeText;
        case Kind::pitchBend:
        case Kind::sustain:        return emptyText;
    }

    return emptyText;
}

// Callers must check for nullptr, which is returned for the discrete kinds and for any value
// outside the enumerators.
float (*ParameterTable::getFloatConverter (Kind kind)) (float)
{
    using namespace ParameterConverters;

    switch (kind)
    {
        case Kind::percent:
        case Kind::frequency:
        case Kind::decay:        return toIdentity;
        case Kind::glide:        return toGlideSeconds;
        case Kind::tune:         return toTuneSemitones;
        case Kind::lfoTime:      return toLfoRateHz;
        case Kind::attack:       return toAttackSeconds;
        case Kind::release:      return toReleaseSeconds;
        case Kind::masterVolume: return toMasterVolumeDb;
        case Kind::pitchBend:    return toPitchBend;
        case Kind::oscillatorMode:
        case Kind::modulationMode:
        case Kind::tracking:
        case Kind::onOff:
        case Kind::direction:
        case Kind::voiceMode:
        case Kind::sustain:      return nullptr;
    }

    return nullptr;
}

ParameterSlot* ParameterTable::getSlot (int index) noexcept
{
    // Unlike getSettableSlot, this reaches the MIDI-only records 93..102.
    return juce::isPositiveAndBelow (index, numRecords) ? slots[(size_t) index].get() : nullptr;
}

const ParameterSlot* ParameterTable::getSlot (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numRecords) ? slots[(size_t) index].get() : nullptr;
}

const ParameterSlot* ParameterTable::getSettableSlot (int index) const noexcept
{
    // Limits the index API to 0..92, so every accessor built on it returns 0 or an empty string
    // for indices 93..102.
    return juce::isPositiveAndBelow (index, numSettableParameters) ? slots[(size_t) index].get() : nullptr;
}

void ParameterTable::setParameterValue (int index, float value)
{
    // Indices outside 0..92 are dropped with no flag, setter call or hook. The hook runs only when
    // setValue accepted the value, the index is below 92 and a hook was given, so a NaN, or any
    // change at 92, never marks the preset.
    if (! juce::isPositiveAndBelow (index, numSettableParameters))
        return;

    // The master volume is a listening level, not part of the sound, so it never marks the preset.
    if (slots[(size_t) index]->setValue (value) && index < numHostParameters && presetChanged)
        presetChanged();
}

float ParameterTable::getParameterValue (int index) const
{
    const auto* slot = getSettableSlot (index);
    // Outside 0..92 this gives 0.0f.
    return slot != nullptr ? slot->getValue() : 0.0f;
}

float ParameterTable::getParameterDefault (int index) const
{
    const auto* slot = getSettableSlot (index);
    return slot != nullptr ? slot->getDefault() : 0.0f;
}

juce::String ParameterTable::getParameterIdentifier (int index) const
{
    const auto* slot = getSettableSlot (index);
    return slot != nullptr ? slot->getName() : juce::String();
}

juce::String ParameterTable::getParameterValueText (int index, float value) const
{
    const auto* slot = getSettableSlot (index);
    // Formats the value that is passed in; the stored value is not read.
    return slot != nullptr ? slot->getTextFor (value) : juce::String();
}

bool ParameterTable::getAndClearChangedFlag (int index) noexcept
{
    // The && short-circuits, so an out-of-range index gives false without touching any slot.
    return juce::isPositiveAndBelow (index, numSettableParameters) && slots[(size_t) index]->getAndClearChanged();
}

void ParameterTable::setAllToDefaults()
{
    // Goes through setParameterValue, so each default sets its changed flag and runs its setter,
    // and with a hook present there are 92 hook calls per reset, one for each of 0..91.
    for (int index = 0; index < numSettableParameters; ++index)
        setParameterValue (index, slots[(size_t) index]->getDefault());
}

void ParameterTable::reapplyValues()
{
    // Calls reapplyValue directly, so no flag is set and the preset hook is not called; records
    // 93..102 are not reapplied.
    for (int index = 0; index < numSettableParameters; ++index)
        slots[(size_t) index]->reapplyValue();
}
