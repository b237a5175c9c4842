/*
 * Keeps which MIDI controller drives each settable parameter, each receive-channel setting and the
 * sustain pedal controller, and turns them into Mapping objects registered in a MidiMappingTable.
 * Each assignment holds a controller and whether it was set explicitly; only explicit ones are
 * written back, the rest come from getDefaultController. Every mapping change passes through
 * replace, which takes the old mapping out of the table before swapping in the new one. Channel
 * setting 0 is the global channel: controller mappings use it, and it decides whether each other
 * setting gets its own pitch-bend and sustain mappings.
 */
#include "engine/midi/MidiControllerAssignments.h"

#include "engine/midi/MidiMappingTable.h"
#include "engine/SettingsKeys.h"

#include <climits>
#include <optional>
#include <utility>

namespace
{
// Valid controller numbers are 0 to 127.
bool isController (int number) noexcept
{
    return juce::isPositiveAndNotGreaterThan (number, 127);
}

// A whole number, or nothing when the key is missing or holds none. Hand-edited or
// damaged files must not turn "abc" into controller 0 (which juce::String::getIntValue
// would); numbers too long for an int read as out of range.
std::optional<int> readInteger (const juce::PropertySet& settings, const juce::String& key)
{
    if (! settings.containsKey (key))
        return std::nullopt;

    const auto text = settings.getValue (key).trim();
    const bool negative = text.startsWithChar ('-');
    const auto digits = (negative || text.startsWithChar ('+')) ? text.substring (1) : text;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    // Nine digits always fit an int; "-0000012345678901" keeps 13 digits after the leading zeros
    // go and reads as INT_MIN, while "007" reads as 7.
    if (digits.trimCharactersAtStart ("0").length() > 9)
        return negative ? INT_MIN : INT_MAX;

    const int magnitude = digits.getIntValue();
    return negative ? -magnitude : magnitude;
}
} // namespace

MidiControllerAssignments::MidiControllerAssignments (MidiMappingTable& tableToUse, ParameterTable& parametersToUse)
    : table (tableToUse), parameters (parametersToUse)
{
}

MidiControllerAssignments::~MidiControllerAssignments()
{
    for (auto& mapping : controllerMappings)
        replace (mapping, nullptr);

    for (int which = 0; which < numChannelSettings; ++which)
    {
        replace (pitchBendMappings[(size_t) which], nullptr);
        replace (sustainMappings[(size_t) which], nullptr);
    }
}

int MidiControllerAssignments::getDefaultController (int index) noexcept
{
    switch (index)
    {
        case ParameterTable::voiceModeIndex:      return 90;
        case ParameterTable::voiceDirectionIndex: return 91;
        case ParameterTable::voiceFillIndex:      return 92;
        case ParameterTable::monophonIndex:       return 93;
        case ParameterTable::masterVolumeIndex:   return 89;
        // Index 0 defaults to controller 1; a result above 127 becomes noController in
        // assignController.
        default:                                  return index + 1;
    }
}

void MidiControllerAssignments::readFrom (const juce::PropertySet& settings)
{
    // Assigned directly because the loops below rebuild the sustain and controller mappings
    // anyway; it comes first so those rebuilds see the new pedal.
    sustainController = readInteger (settings, SettingsKeys::sustainPedalController).value_or (defaultSustainPedalController);

    for (int which = 0; which < numChannelSettings; ++which)
        setMidiReceiveChannel (which, readInteger (settings, SettingsKeys::midiReceiveChannel (which)).value_or (SettingsKeys::noChannel), false);

    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto stored = readInteger (settings, SettingsKeys::midiController (parameters.getParameterIdentifier (index)));
        // A missing key gives the default, marked as not explicit.
        assignController (index, stored.value_or (getDefaultController (index)), stored.has_value());
    }
}

bool MidiControllerAssignments::updateFrom (const juce::PropertySet& settings)
{
    // Only settings that differ are reapplied, so unchanged mappings are left alone; the result is
    // true only when a receive channel changed.
    const auto pedal = readInteger (settings, SettingsKeys::sustainPedalController).value_or (defaultSustainPedalController);
    if (pedal != sustainController)
        setSustainPedalController (pedal);

    bool channelChanged = false;
    for (int which = 0; which < numChannelSettings; ++which)
    {
        const auto stored = readInteger (settings, SettingsKeys::midiReceiveChannel (which)).value_or (SettingsKeys::noChannel);
        // Normalized as setMidiReceiveChannel does, so a stored 20 compares equal to the 0 it
        // became.
        const auto channel = juce::isPositiveAndNotGreaterThan (stored, 16) ? stored : 0;
        if (channel == channels[(size_t) which])
            continue;
        setMidiReceiveChannel (which, channel, true);
        channelChanged = true;
    }

    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto stored = readInteger (settings, SettingsKeys::midiController (parameters.getParameterIdentifier (index)));
        const auto controller = stored.value_or (getDefaultController (index));
        const auto& assignment = assignments[(size_t) index];
        // Compared in stored form: a controller of 200 is compared as noController.
        if (assignment.isExplicit != stored.has_value()
            || assignment.controller != (isController (controller) ? controller : SettingsKeys::noController))
            assignController (index, controller, stored.has_value());
    }
    return channelChanged;
}

void MidiControllerAssignments::writeTo (juce::PropertySet& settings) const
{
    settings.setValue (SettingsKeys::sustainPedalController, sustainController);

    for (int which = 0; which < numChannelSettings; ++which)
    {
        const int channel = channels[(size_t) which];
        // An omni channel, 0, is written as noChannel.
        settings.setValue (SettingsKeys::midiReceiveChannel (which), channel != 0 ? channel : SettingsKeys::noChannel);
    }

    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto key = SettingsKeys::midiController (parameters.getParameterIdentifier (index));
        const auto& assignment = assignments[(size_t) index];

        // Removing default keys lets the next read take getDefaultController again.
        if (assignment.isExplicit)
            settings.setValue (key, assignment.controller);
        else
            settings.removeValue (key);
    }
}

void MidiControllerAssignments::setMidiControllerForParameter (int controllerNumber, int index)
{
    // A number outside 0..127 is kept as an explicit noController, which writeTo then saves.
    if (juce::isPositiveAndBelow (index, ParameterTable::numSettableParameters))
        assignController (index, controllerNumber, true);
}

void MidiControllerAssignments::setMidiReceiveChannel (int which, int channel, bool rebuildControllerMappings)
{
    if (! juce::isPositiveAndBelow (which, numChannelSettings))
        return;

    // Anything outside 0..16 becomes 0.
    channels[(size_t) which] = juce::isPositiveAndNotGreaterThan (channel, 16) ? channel : 0;

    // Whether a device's controller takes its channel's notes depends on the global
    // channel too, so a change of the global channel decides all five.
    if (which == 0)
        for (int setting = 0; setting < numChannelSettings; ++setting)
            rebuildChannelMappings (setting);
    else
        rebuildChannelMappings (which);

    // Controller mappings carry the global channel, so only a global change needs them rebuilt,
    // and only when the caller asks.
    if (rebuildControllerMappings && which == 0)
        for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
            refreshControllerMapping (index);
}

void MidiControllerAssignments::setSustainPedalController (int controllerNumber)
{
    // The old pedal number is kept: a default assignment on it may map again, and one on the new
    // number gives way.
    const int previous = std::exchange (sustainController, controllerNumber);

    for (int which = 0; which < numChannelSettings; ++which)
        rebuildSustainMapping (which);

    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
    {
        const auto& assignment = assignments[(size_t) index];
        if (! assignment.isExplicit && (assignment.controller == previous || assignment.controller == controllerNumber))
            refreshControllerMapping (index);
    }
}

int MidiControllerAssignments::getMidiControllerForParameter (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, ParameterTable::numSettableParameters))
        return SettingsKeys::noController;

    const auto& mapping = controllerMappings[(size_t) index];
    // Reads the live mapping, so a default that gives way to the pedal reports noController.
    return mapping != nullptr ? mapping->number : SettingsKeys::noController;
}

int MidiControllerAssignments::getMidiReceiveChannel (int which) const noexcept
{
    return juce::isPositiveAndBelow (which, numChannelSettings) ? channels[(size_t) which].load() : 0;
}

void MidiControllerAssignments::replace (MappingPointer& owner, MappingPointer replacement)
{
    // Out of the table before it is deleted: the audio thread reaches mappings only
    // through the table, under its lock.
    table.removeMapping (owner.get());
    // The old mapping is destroyed here, after it has left the table.
    owner = std::move (replacement);
    table.addMapping (owner.get());
}

MidiControllerAssignments::MappingPointer MidiControllerAssignments::makeMapping (int type, int number, int channel, int targetIndex) const
{
    return std::make_unique<Mapping> (type, number, channel, Mapping::fourteenBitMaximum, parameters.getSlot (targetIndex));
}

void MidiControllerAssignments::assignController (int index, int controllerNumber, bool isExplicit)
{
    // isExplicit is kept even when the number is invalid.
    assignments[(size_t) index] = { isController (controllerNumber) ? controllerNumber : SettingsKeys::noController, isExplicit };
    refreshControllerMapping (index);
}

void MidiControllerAssignments::refreshControllerMapping (int index)
{
    const auto& assignment = assignments[(size_t) index];
    // Mapped only when valid and not giving way to the pedal.
    const bool mapped = isController (assignment.controller) && ! givesWayToPedal (assignment);

    replace (controllerMappings[(size_t) index],
             mapped ? makeMapping (Mapping::controller, assignment.controller, channels[0], index) : nullptr);
}

bool MidiControllerAssignments::givesWayToPedal (const Assignment& assignment) const noexcept
{
    // Lifting the pedal must not also move a parameter that merely defaults to its controller.
    return ! assignment.isExplicit && assignment.controller == sustainController;
}

MidiControllerAssignments::MappingPointer MidiControllerAssignments::makeChannelMapping (int which, int type, int number, int firstTarget) const
{
    const int channel = channels[(size_t) which];
    const int global = channels[0];

    // The rule of the note routing: with an omni global channel every note goes to the
    // multi-device controller, and a channel equal to the global one does too; only
    // another set channel plays on the devices' own controllers.
    if (which != 0 && (global == 0 || channel == 0 || channel == global))
        return nullptr;

    // Each setting targets the parameter at firstTarget plus its own index.
    return makeMapping (type, number, channel, firstTarget + which);
}

void MidiControllerAssignments::rebuildChannelMappings (int which)
{
    replace (pitchBendMappings[(size_t) which],
             makeChannelMapping (which, Mapping::pitchBend, 0, ParameterTable::multiPitchBendIndex));
    // The sustain mapping depends on the channel too, so it is rebuilt alongside.
    rebuildSustainMapping (which);
}

void MidiControllerAssignments::rebuildSustainMapping (int which)
{
    replace (sustainMappings[(size_t) which],
             makeChannelMapping (which, Mapping::controller, sustainController, ParameterTable::multiSustainIndex));
}
