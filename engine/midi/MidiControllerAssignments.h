#pragma once

// The engine's MIDI configuration: the global and per-device receive channels, the
// sustain-pedal controller and one controller per parameter 0..92, kept as MidiMapping
// objects that this class owns and files in the MIDI mapping table.
//
// Mappings (all with the 14-bit maximum):
//   controller of parameter i: controller number, on the global channel at the time it
//                              is made, target record i;
//   pitch bend: global (target 93) and per device d (93 + d);
//   sustain:    the sustain controller, global (98) and per device d (98 + d).
// Pedal and bend go where the notes go: the global mappings listen on the global channel
// (0, any channel, while it is omni) and drive the multi-device controller; a device's
// mappings exist only while the global channel is set and the device's own channel is set
// and differs from it, which is exactly when its own controller takes that channel's notes
// (see AudioEngine::routeNote). Every change of a channel rebuilds the mappings it decides.
//
// Defaults (keys missing from the settings): parameter i < 88 on controller i + 1,
// Voice_Mode 90, Voice_Direction 91, Voice_Fill 92, Monophon 93, MasterVolume 89; sustain
// pedal 64; all channels omni. A default controller that is the sustain pedal's gives way
// to the pedal: with the defaults OscillatorMode_4 (64) has no controller, and a pedal on
// another controller frees 64 for it and takes that controller from its default owner.
// A controller assigned explicitly, by a key in the settings file or through
// setMidiControllerForParameter, is kept even when the pedal shares it.
//
// Message thread only, except getMidiReceiveChannel, which the audio thread reads to route
// notes. The mapping table and the parameter table must outlive this object.

#include "common/MidiMapping.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/SettingsKeys.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <memory>

class MidiMappingTable;

class MidiControllerAssignments
{
public:
    static constexpr int defaultSustainPedalController = 64;
    static constexpr int numChannelSettings = 5; // global, then devices 1..4

    MidiControllerAssignments (MidiMappingTable& table, ParameterTable& parameters);

    // Takes every mapping out of the table and deletes it.
    ~MidiControllerAssignments();

    // The default controller of parameter 0..92.
    static int getDefaultController (int index) noexcept;

    // Reads the sustain controller, the five channels and the 93 controllers, in that
    // order. A missing key, or one that does not hold a whole number, gives its default;
    // out-of-range numbers mean omni / no channel / no controller. A controller key that
    // holds a whole number is an explicit assignment.
    void readFrom (const juce::PropertySet& settings);

    // Takes the settings as readFrom does, on an engine that has read them before (another
    // instance may have changed the file since): only what differs is changed, so a mapping
    // that stays is never out of the table for a moment. True when a receive channel changed.
    bool updateFrom (const juce::PropertySet& settings);

    // Writes what readFrom reads back to the same assignments: the channels (1..16 or -1),
    // the sustain controller as stored and each explicit controller (0..127 or -2); the
    // key of a parameter on its default is removed, so the default stays a default. Other
    // keys are left alone.
    void writeTo (juce::PropertySet& settings) const;

    // An explicit assignment; a number outside 0..127 removes the parameter's controller.
    // index 0..92.
    void setMidiControllerForParameter (int controllerNumber, int index);

    // which 0: global, 1..4: device. A channel outside 1..16 becomes 0 (omni / none).
    // Rebuilds that channel's pitch-bend and sustain mappings; for which 0, and only when
    // asked, also moves every controller mapping to the new channel.
    void setMidiReceiveChannel (int which, int channel, bool rebuildControllerMappings);

    // Stored unchecked; a number outside 0..127 leaves the pedal unmapped. The default
    // controller that the pedal leaves gets its parameter back, and the one it takes gives
    // way.
    void setSustainPedalController (int controllerNumber);

    // The controller that moves the parameter: 0..127, or SettingsKeys::noController (also
    // while its default controller gives way to the pedal).
    int getMidiControllerForParameter (int index) const noexcept;
    // 1..16, 0 for omni / none. Any thread.
    int getMidiReceiveChannel (int which) const noexcept;
    int getSustainPedalController() const noexcept { return sustainController; }

private:
    using Mapping = Quellmark::Parameter::MidiMapping;
    using MappingPointer = std::unique_ptr<Mapping>;

    struct Assignment
    {
        int controller = SettingsKeys::noController; // or 0..127
        bool isExplicit = false;
    };

    void assignController (int index, int controllerNumber, bool isExplicit);
    // Files the parameter's mapping as its assignment and the pedal now decide.
    void refreshControllerMapping (int index);
    bool givesWayToPedal (const Assignment& assignment) const noexcept;

    void replace (MappingPointer& owner, MappingPointer replacement);
    MappingPointer makeMapping (int type, int number, int channel, int targetIndex) const;
    MappingPointer makeChannelMapping (int which, int type, int number, int firstTarget) const;
    void rebuildChannelMappings (int which);
    void rebuildSustainMapping (int which);

    MidiMappingTable& table;
    ParameterTable& parameters;
    std::array<std::atomic<int>, numChannelSettings> channels {};
    int sustainController = defaultSustainPedalController;
    std::array<Assignment, ParameterTable::numSettableParameters> assignments {};
    std::array<MappingPointer, ParameterTable::numSettableParameters> controllerMappings;
    std::array<MappingPointer, numChannelSettings> pitchBendMappings;
    std::array<MappingPointer, numChannelSettings> sustainMappings;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerAssignments)
};
