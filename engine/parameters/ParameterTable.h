#pragma once

// The 103 parameter records of the engine and the index API over them.
//
// Index layout: device d (1..4) holds its 20 parameters at 20 (d - 1) + k, k in the order
// of DeviceParameter; 80..87 are the eight macros; 88 voice mode, 89 direction, 90 fill,
// 91 monophonic; 92 master volume; 93..102 the MIDI-only pitch-bend and sustain records
// (93 and 98 for the multi-device controller, then one per device).
//
// Ranges: hosts see 0..91; the index API (values, names, texts, changed flags, settings
// assignments) covers 0..92; records 93..102 are reached only through getSlot, by the
// MIDI mappings.
//
// Threads: setParameterValue may run on any thread, the audio thread included. The
// preset-changed hook is fixed at construction and runs on the setting thread for every
// accepted value below 92, so it must be real-time safe: one atomic store, never an async
// update (posting one locks the message queue and may allocate).

#include "common/IndexedParameters.h"
#include "engine/parameters/ParameterSlot.h"

#include <functional>
#include <memory>
#include <vector>

class ParameterTable final : public Quellmark::Parameter::IndexedParameters
{
public:
    // Converter and value text of a record, one kind per pairing that occurs.
    enum class Kind
    {
        percent,        // identity, "50%"
        glide,          // seconds
        tune,           // semitones
        oscillatorMode, // Synth404::tOscillatorMode
        modulationMode, // Synth404::tOscillatorModulationMode
        lfoTime,        // rate in hertz, shown as the period
        frequency,      // identity; the voice maps it, the text shows hertz
        tracking,       // Synth404::tTrackingMode
        attack,         // seconds
        decay,          // identity; the voice maps it, the text shows the time
        release,        // seconds
        onOff,          // bool
        direction,      // bool, "Up" / "Down"
        voiceMode,      // MultiSoundVoiceController::tVoiceAllocationMode
        masterVolume,   // decibels
        pitchBend,      // -1 .. 1, no text
        sustain,        // bool, no text
    };

    struct Definition
    {
        juce::String name;
        float defaultValue = 0.0f;
        Kind kind = Kind::percent;
    };

    enum DeviceParameter
    {
        glide, tune, pulseWidth, oscillatorMode, oscillatorModulationMode, lfo1Level, lfo1Time,
        frequency, tracking, envelope, lfo2Level, lfo2Time, emphasis, accent, attack, decay,
        sustain, release, drive, midiOn,
        parametersPerDevice
    };

    static constexpr int numDevices = 4;
    static constexpr int firstMacroIndex = 80;
    static constexpr int numMacros = 8;
    static constexpr int voiceModeIndex = 88;
    static constexpr int voiceDirectionIndex = 89;
    static constexpr int voiceFillIndex = 90;
    static constexpr int monophonIndex = 91;
    static constexpr int masterVolumeIndex = 92;
    static constexpr int multiPitchBendIndex = 93;
    static constexpr int firstSinglePitchBendIndex = 94;
    static constexpr int multiSustainIndex = 98;
    static constexpr int firstSingleSustainIndex = 99;

    static constexpr int numHostParameters = 92;
    static constexpr int numSettableParameters = 93;
    static constexpr int numRecords = 103;

    // device 1..4
    static constexpr int deviceParameterIndex (int device, int parameter) noexcept
    {
        return parametersPerDevice * (device - 1) + parameter;
    }

    using SetterFactory = std::function<std::unique_ptr<Quellmark::Parameter::SetValueFunctor> (int index)>;
    using PresetChangedHook = std::function<void()>;

    // Makes the records 0..102 in order, each with the setter that makeSetter returns for
    // its index (none when makeSetter is empty or returns null). Values start at 0.
    explicit ParameterTable (const SetterFactory& makeSetter = {}, PresetChangedHook presetChanged = {});
    ~ParameterTable() override;

    // 0..102; nullptr outside.
    static const Definition* getDefinition (int index);
    static ParameterSlot::TextFunction getTextFunction (Kind kind);
    // The converter of a float-valued kind; nullptr for bool and enumeration kinds.
    static float (*getFloatConverter (Kind kind)) (float);

    // 0..102; nullptr outside.
    ParameterSlot* getSlot (int index) noexcept;
    const ParameterSlot* getSlot (int index) const noexcept;

    // 0..92: stores the value (finite ones only, unclamped), sets the changed flag, runs
    // the setter and, below 92, reports a preset change. Ignored outside 0..92.
    void setParameterValue (int index, float value) override;
    float getParameterValue (int index) const override;
    float getParameterDefault (int index) const override;
    juce::String getParameterIdentifier (int index) const override;
    juce::String getParameterValueText (int index, float value) const override;

    // 0..92; false outside.
    bool getAndClearChangedFlag (int index) noexcept;

    // setParameterValue (i, default of i) for i = 0..92, in order.
    void setAllToDefaults();

    // Runs the setters of 0..92 again with their stored values (after a rate change).
    void reapplyValues();

private:
    const ParameterSlot* getSettableSlot (int index) const noexcept;

    std::vector<std::unique_ptr<ParameterSlot>> slots;
    const PresetChangedHook presetChanged;

    JUCE_DECLARE_NON_COPYABLE (ParameterTable)
};
