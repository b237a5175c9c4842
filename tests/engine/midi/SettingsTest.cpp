/*
 * Checks how MidiControllerAssignments reads and writes receive channels, controller numbers and
 * the sustain pedal's controller through ApplicationPropertiesUser, and how those choices show up
 * as mappings in a MidiMappingTable. Tests write keys with writeSetting, load them with
 * readSettings, and then use recordsMovedBy to list which parameter records a single message sets.
 * Cases cover defaults that give way to the pedal, parsing of stored numbers, the channel rules
 * for pitch bend and pedal, round trips that keep foreign keys, and damaged or blocked settings
 * files that are set aside or left alone.
 */
#include "common/ApplicationPropertiesUser.h"
#include "common/checks/XmlTextCheck.h"
#include "engine/midi/MidiControllerAssignments.h"
#include "engine/midi/MidiMappingTable.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/SettingsKeys.h"

#include <juce_events/juce_events.h>

#include "NamedRows.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using juce::MidiMessage;
using Quellmark::Misc::ApplicationPropertiesUser;

// A settings folder of its own per test and process; the real home is never touched.
class SettingsTest : public ::testing::Test
{
protected:

    // The file ApplicationPropertiesUser opens for the name Zarn in folder, as the first test
    // checks. Tests also write raw damaged bytes to it directly.
    juce::File settingsFile() const { return folder.getChildFile ("Zarn.prop"); }

    // The engine's start-up: read the assignments from the settings file.
    void readSettings()
    {
        // The settings are opened and closed within the call, so each read sees what the file
        // holds now, including keys written since the last read.
        ApplicationPropertiesUser settings ("Zarn", folder);
        assignments.readFrom (settings);
    }

    void writeSetting (const juce::String& key, const juce::var& value)
    {
        // Scoped to the call, so the value is on disk once settings closes, before any later open.
        ApplicationPropertiesUser settings ("Zarn", folder);
        settings.setValue (key, value);
    }

    // Sends a message through the table and gives the records it moved, 0..102.
    std::vector<int> recordsMovedBy (const MidiMessage& message)
    {
        // Every changed flag is cleared first, so only the records set by this one message are
        // listed, in ascending index order.
        for (int index = 0; index < ParameterTable::numRecords; ++index)
            (void) parameters.getSlot (index)->getAndClearChanged();

        table.processMidiMessage (message);

        std::vector<int> moved;
        for (int index = 0; index < ParameterTable::numRecords; ++index)
            if (parameters.getSlot (index)->getAndClearChanged())
                moved.push_back (index);
        return moved;
    }

    // Keeps JUCE's GUI-side initialisation alive for the whole test.
    juce::ScopedJuceInitialiser_GUI juce;
    const ScratchFolder scratch { "ZarnSettingsTest" };
    // Built from scratch, which is declared before it. Likewise parameters and table come before
    // assignments, which is built from both.
    const juce::File folder = scratch / "Quellmark";
    ParameterTable parameters;
    MidiMappingTable table;
    MidiControllerAssignments assignments { table, parameters };
};

// Checks three things: the file's path, the PROPERTIES root element, and that key lookups are
// case-sensitive.
TEST_F (SettingsTest, TheFileIsZarnPropInTheGivenFolderAndKeepsValuesAsXml)
{
    {
        ApplicationPropertiesUser settings ("Zarn", folder);
        EXPECT_EQ (settings.getFile(), settingsFile());
        settings.setValue ("MIDIReceiveChannel", 3);
    } // written when closed

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    ApplicationPropertiesUser reopened ("Zarn", folder);
    EXPECT_EQ (reopened.getIntValue ("MIDIReceiveChannel"), 3);
    EXPECT_FALSE (reopened.containsKey ("midireceivechannel")) << "key names keep their case";
}

TEST (SettingsFolder, FollowsXdgConfigHome)
{
    // The value is copied into previous because a later setenv may reuse the storage getenv
    // pointed to. After that, saved is only tested for null.
    const auto* saved = std::getenv ("XDG_CONFIG_HOME");
    const std::string previous = saved != nullptr ? saved : "";

    setenv ("XDG_CONFIG_HOME", "/tmp/zarn-config", 1);
    // An absolute XDG_CONFIG_HOME is used as is, with Quellmark appended.
    EXPECT_EQ (ApplicationPropertiesUser::getUserSettingsFolder().getFullPathName(), "/tmp/zarn-config/Quellmark");

    // A relative value is not a base directory by the XDG rules.
    setenv ("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ (ApplicationPropertiesUser::getUserSettingsFolder(),
               juce::File ("~/.config/Quellmark"));

    unsetenv ("XDG_CONFIG_HOME");
    // An unset variable falls back to the same ~/.config/Quellmark.
    EXPECT_EQ (ApplicationPropertiesUser::getUserSettingsFolder(), juce::File ("~/.config/Quellmark"));

    // The variable is put back only if it was set at the start; otherwise the unset above has
    // already restored it.
    if (saved != nullptr)
        setenv ("XDG_CONFIG_HOME", previous.c_str(), 1);
}

struct DefaultRow
{
    const char* name;
    int controller;
    std::vector<int> records;
};

class DefaultAssignments : public SettingsTest, public ::testing::WithParamInterface<DefaultRow>
{
};

// No settings file exists here, so only built-in defaults apply. Channels 1, 9 and 16 all reach
// the mappings, which shows they accept any channel.
TEST_P (DefaultAssignments, WithoutASettingsFileControllersMoveTheirParametersOnEveryChannel)
{
    readSettings();
    const auto& row = GetParam();

    for (const int channel : { 1, 9, 16 })
        EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (channel, row.controller, 100)), row.records)
            << "channel " << channel;
}

// Controllers 1, 6, 20, 38, 65 and 88 each move record controller - 1, and 6 and 38 act as plain
// controllers rather than data entry. 64 moves only record 98, 89 moves 92, 90 to 93 move 88 to
// 91, and 94 moves nothing.
INSTANTIATE_TEST_SUITE_P (
    Defaults,
    DefaultAssignments,
    ::testing::Values (
        DefaultRow { "Glide_1", 1, { 0 } },
        DefaultRow { "LFO1_Level_1_NotDataEntry", 6, { 5 } },
        DefaultRow { "MidiOn_1", 20, { 19 } },
        DefaultRow { "Release_2_NotDataEntryLsb", 38, { 37 } },
        // OscillatorMode_4's default controller is the pedal's: the pedal alone takes it.
        DefaultRow { "SustainPedalOnly", 64, { 98 } },
        DefaultRow { "OscillatorModulationMode_4", 65, { 64 } },
        DefaultRow { "MAKRO_8", 88, { 87 } },
        DefaultRow { "MasterVolume", 89, { 92 } },
        DefaultRow { "Voice_Mode", 90, { 88 } },
        DefaultRow { "Voice_Direction", 91, { 89 } },
        DefaultRow { "Voice_Fill", 92, { 90 } },
        DefaultRow { "Monophon", 93, { 91 } },
        DefaultRow { "Unassigned", 94, {} }),
    rowName);

// Who answers controllers 64 and 65 (the pedal, record 98; OscillatorMode_4, 63, and
// OscillatorModulationMode_4, 64, by default) for what the settings file holds and where
// the pedal is moved afterwards.
struct PedalSharingRow
{
    const char* name;
    // Key and value pairs written to the file before reading.
    std::vector<std::pair<const char*, juce::var>> stored;
    // If set, a setSustainPedalController call made after reading, as a change at run time.
    std::optional<int> pedalMovedTo;
    // The records that controllers 64 and 65 must move, in ascending order.
    std::vector<int> on64, on65;
};

class PedalSharing : public SettingsTest, public ::testing::WithParamInterface<PedalSharingRow>
{
};

// Each stored key is written through its own open and close before one read.
TEST_P (PedalSharing, ADefaultControllerGivesWayToThePedalAndAnExplicitOneDoesNot)
{
    const auto& row = GetParam();
    for (const auto& [key, value] : row.stored)
        writeSetting (key, value);
    readSettings();

    if (row.pedalMovedTo.has_value())
        assignments.setSustainPedalController (*row.pedalMovedTo);

    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 0)), row.on64);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 65, 0)), row.on65);
}

// Defaults: 64 gives 98 and 65 gives 64. Moving the pedal to 65, in the file or later, hands 64
// back to record 63 and takes 65 from record 64. An explicit 64 for OscillatorMode_4 shares the
// controller with the pedal and stays on 64 after the pedal leaves. Explicit 200 means none, so 64
// is empty after the move, while abc reads as the default, which still gives way.
INSTANTIATE_TEST_SUITE_P (
    Settings,
    PedalSharing,
    ::testing::Values (
        PedalSharingRow { "Defaults", {}, {}, { 98 }, { 64 } },
        PedalSharingRow { "PedalOn65InTheFile", { { "MIDICC_SustainPedal", 65 } }, {}, { 63 }, { 98 } },
        PedalSharingRow { "PedalMovedTo65", {}, 65, { 63 }, { 98 } },
        PedalSharingRow { "PedalMovedBackTo64", { { "MIDICC_SustainPedal", 65 } }, 64, { 98 }, { 64 } },
        PedalSharingRow { "ExplicitOscillatorMode4On64", { { "MIDICC_OscillatorMode_4", 64 } }, {}, { 63, 98 }, { 64 } },
        PedalSharingRow { "ExplicitOnOldPedalControllerAfterTheMove", { { "MIDICC_OscillatorMode_4", 64 } }, 65, { 63 }, { 98 } },
        PedalSharingRow { "ExplicitOnTheNewPedalController",
                          { { "MIDICC_SustainPedal", 65 }, { "MIDICC_OscillatorModulationMode_4", 65 } }, {}, { 63 }, { 64, 98 } },
        PedalSharingRow { "ExplicitElsewhereLeavesTheDefaultGivingWay", { { "MIDICC_Glide_1", 64 } }, {}, { 0, 98 }, { 64 } },
        PedalSharingRow { "ExplicitNoneStaysNone", { { "MIDICC_OscillatorMode_4", 200 } }, 65, {}, { 98 } },
        PedalSharingRow { "UnreadableKeyIsNoAssignment", { { "MIDICC_OscillatorMode_4", "abc" } }, {}, { 98 }, { 64 } }),
    rowName);

// Record 63 reports no controller while its default gives way. A controller set later with
// setMidiControllerForParameter counts as explicit, so moving the pedal away and back leaves both
// 63 and 98 on 64.
TEST_F (SettingsTest, AControllerChosenLaterIsKeptBesideThePedal)
{
    readSettings();
    EXPECT_EQ (assignments.getMidiControllerForParameter (63), SettingsKeys::noController) << "gives way to the pedal";

    assignments.setMidiControllerForParameter (64, 63);
    EXPECT_EQ (assignments.getMidiControllerForParameter (63), 64);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 0)), (std::vector<int> { 63, 98 }));

    assignments.setSustainPedalController (65);
    assignments.setSustainPedalController (64);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 0)), (std::vector<int> { 63, 98 }));
}

TEST_F (SettingsTest, WrittenDefaultsStayDefaults)
{
    // Glide_1 is stored before reading, so it counts as explicit. Tune_1 is stored after reading,
    // so the assignments still hold it as a default.
    writeSetting ("MIDICC_Glide_1", 110);
    readSettings();
    writeSetting ("MIDICC_Tune_1", 5); // written by someone else since; the assignments say default

    {
        ApplicationPropertiesUser settings ("Zarn", folder);
        // writeTo keeps the explicit Glide_1 and drops Tune_1's key because its assignment is a
        // default. It writes no key for OscillatorMode_4, whose default gave way.
        assignments.writeTo (settings);
    }
    {
        ApplicationPropertiesUser settings ("Zarn", folder);
        EXPECT_EQ (settings.getIntValue ("MIDICC_Glide_1"), 110);
        EXPECT_FALSE (settings.containsKey ("MIDICC_Tune_1"));
        EXPECT_FALSE (settings.containsKey ("MIDICC_OscillatorMode_4"));
    }

    readSettings();
    // Read again, defaults are still defaults: 64 moves only the pedal, and controller 2 moves its
    // default record 1.
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 0)), (std::vector<int> { 98 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 2, 0)), (std::vector<int> { 1 }));

    assignments.setSustainPedalController (65);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 0)), (std::vector<int> { 63 }))
        << "still a default, so it comes back when the pedal leaves its controller";
}

TEST_F (SettingsTest, ADevicesOwnChannelGetsPitchBendAndSustainOnlyWhileItTakesNotes)
{
    // Global channel 3 with device 2 on channel 5: bend and pedal on 5 reach device 2's records 93
    // + 2 and 98 + 2. On channel 3 they reach the multi-device record 93, and on channel 6
    // nothing.
    writeSetting ("MIDIReceiveChannel", 3);
    writeSetting ("MIDIReceiveChannel2", 5);
    readSettings();

    EXPECT_EQ (recordsMovedBy (MidiMessage::pitchWheel (5, 0)), (std::vector<int> { 95 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (5, 64, 127)), (std::vector<int> { 100 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::pitchWheel (3, 0)), (std::vector<int> { 93 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::pitchWheel (6, 0)), (std::vector<int> {}));

    // With the global channel omni, or on the device's channel, the multi-device
    // controller takes channel 5's notes, and so its pedal and bend.
    for (const int global : { SettingsKeys::noChannel, 5 })
    {
        // Each pass rewrites only the global channel and reads again, so device 2 keeps channel 5
        // from above.
        writeSetting ("MIDIReceiveChannel", global);
        readSettings();
        EXPECT_EQ (recordsMovedBy (MidiMessage::pitchWheel (5, 0)), (std::vector<int> { 93 })) << global;
        EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (5, 64, 127)), (std::vector<int> { 98 })) << global;
    }
}

struct StoredControllerRow
{
    const char* name;
    const char* stored;
    int expected;
};

class StoredControllers : public SettingsTest, public ::testing::WithParamInterface<StoredControllerRow>
{
};

// Each row's text is stored as Glide_1's value. Padded " 12 " reads as 12. 200, -1, -2 and an
// 11-digit number mean no controller, while abc, 12abc, 1.5 and the empty text keep the default,
// 1.
TEST_P (StoredControllers, OutOfRangeMeansNoneAndUnreadableMeansDefault)
{
    const auto& row = GetParam();
    writeSetting ("MIDICC_Glide_1", row.stored);
    readSettings();

    EXPECT_EQ (assignments.getMidiControllerForParameter (0), row.expected);
    EXPECT_EQ (assignments.getMidiControllerForParameter (1), 2) << "other keys are unaffected";
}

INSTANTIATE_TEST_SUITE_P (
    Values,
    StoredControllers,
    ::testing::Values (
        StoredControllerRow { "InRange", "7", 7 },
        StoredControllerRow { "Zero", "0", 0 },
        StoredControllerRow { "Padded", " 12 ", 12 },
        StoredControllerRow { "TooHigh", "200", SettingsKeys::noController },
        StoredControllerRow { "MinusOne", "-1", SettingsKeys::noController },
        StoredControllerRow { "Off", "-2", SettingsKeys::noController },
        StoredControllerRow { "Huge", "99999999999", SettingsKeys::noController },
        StoredControllerRow { "NotANumber", "abc", 1 },
        StoredControllerRow { "TrailingGarbage", "12abc", 1 },
        StoredControllerRow { "Fraction", "1.5", 1 },
        StoredControllerRow { "Empty", "", 1 }),
    rowName);

TEST_F (SettingsTest, ChangingTheGlobalChannelMovesEveryControllerMapping)
{
    readSettings();
    // Controller -2 gives parameter 5 no controller before the channel changes.
    assignments.setMidiControllerForParameter (-2, 5);

    // With true, the mappings are rebuilt on channel 3, so controller 89 moves record 92 on
    // channel 3 only.
    assignments.setMidiReceiveChannel (0, 3, true);

    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (3, 89, 0)), (std::vector<int> { 92 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (4, 89, 0)), (std::vector<int> {}));
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (3, 6, 0)), (std::vector<int> {}))
        << "a parameter without a controller stays without one";
    EXPECT_EQ (assignments.getMidiControllerForParameter (5), SettingsKeys::noController);

    // With false, the controller mappings stay on channel 3, yet pitch bend on the new global
    // channel 4 already reaches record 93.
    assignments.setMidiReceiveChannel (0, 4, false);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (3, 89, 0)), (std::vector<int> { 92 }))
        << "without rebuilding, controller mappings stay where they were";
    EXPECT_EQ (recordsMovedBy (MidiMessage::pitchWheel (4, 0)), (std::vector<int> { 93 }));
}

TEST_F (SettingsTest, ASustainControllerOutOfRangeSwitchesThePedalOff)
{
    readSettings();
    // -2 puts the pedal on no controller, so 64 returns to OscillatorMode_4, record 63, and
    // controller 0 moves nothing.
    assignments.setSustainPedalController (-2);
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 64, 127)), (std::vector<int> { 63 }));
    EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (1, 0, 127)), (std::vector<int> {}));
}

TEST_F (SettingsTest, WrittenAssignmentsReadBackAndOtherKeysSurvive)
{
    // These two keys are never set by the assignments; they show that writeTo leaves other entries
    // as they are.
    writeSetting (SettingsKeys::lastState, "0A0B0C");
    writeSetting ("SomeoneElsesKey", "kept");

    assignments.setMidiReceiveChannel (0, 2, false);
    assignments.setMidiReceiveChannel (3, 9, false);
    assignments.setSustainPedalController (66);
    // Parameters 0 to 39 get controllers 127 down to 88, and the rest get -2, none. So Glide_1,
    // index 0, stores 127 and MasterVolume stores no controller.
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        assignments.setMidiControllerForParameter (index < 40 ? 127 - index : -2, index);

    {
        ApplicationPropertiesUser settings ("Zarn", folder);
        assignments.writeTo (settings);
    }

    ApplicationPropertiesUser settings ("Zarn", folder);
    EXPECT_EQ (settings.getValue (SettingsKeys::lastState), "0A0B0C");
    EXPECT_EQ (settings.getValue ("SomeoneElsesKey"), "kept");
    EXPECT_EQ (settings.getIntValue ("MIDIReceiveChannel"), 2);
    // Device channel 1 was never set, so it is written as no channel.
    EXPECT_EQ (settings.getIntValue ("MIDIReceiveChannel1"), SettingsKeys::noChannel);
    EXPECT_EQ (settings.getIntValue ("MIDIReceiveChannel3"), 9);
    EXPECT_EQ (settings.getIntValue ("MIDICC_SustainPedal"), 66);
    EXPECT_EQ (settings.getIntValue ("MIDICC_Glide_1"), 127);
    EXPECT_EQ (settings.getIntValue ("MIDICC_MasterVolume"), SettingsKeys::noController);

    MidiMappingTable otherTable;
    // A second assignments object on its own table but the same parameters must read back the
    // pedal, every channel and every controller.
    MidiControllerAssignments reread (otherTable, parameters);
    reread.readFrom (settings);

    EXPECT_EQ (reread.getSustainPedalController(), 66);
    for (int which = 0; which < 5; ++which)
        EXPECT_EQ (reread.getMidiReceiveChannel (which), assignments.getMidiReceiveChannel (which)) << which;
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        EXPECT_EQ (reread.getMidiControllerForParameter (index), assignments.getMidiControllerForParameter (index)) << index;
}

// The CPU warning switch has no reader in the engine; the options dialog owns it. Writing
// the MIDI assignments must carry it through untouched, next to an omni global channel.
TEST_F (SettingsTest, CpuWarningAndAnOmniGlobalChannelSurviveARoundTripOfTheAssignments)
{
    // Both states are tried. Reading with the opposite value as default makes a missing key fail
    // as well as a flipped one.
    for (const bool cpuWarning : { false, true })
    {
        SCOPED_TRACE (cpuWarning ? "warning on" : "warning off");
        writeSetting (SettingsKeys::enableCpuWarning, cpuWarning);
        // The global channel is stored as noChannel. It reads as 0, omni, and must be written back
        // as -1, not 0.
        writeSetting (SettingsKeys::midiReceiveChannel (0), SettingsKeys::noChannel);
        writeSetting (SettingsKeys::midiReceiveChannel (2), 7);
        writeSetting (SettingsKeys::midiController ("Glide_1"), 110);

        readSettings();
        EXPECT_EQ (assignments.getMidiReceiveChannel (0), 0) << "-1 reads as omni";
        {
            ApplicationPropertiesUser settings ("Zarn", folder);
            assignments.writeTo (settings);
        }

        ApplicationPropertiesUser settings ("Zarn", folder);
        EXPECT_EQ (settings.getValue (SettingsKeys::enableCpuWarning), cpuWarning ? "1" : "0");
        EXPECT_EQ (settings.getBoolValue (SettingsKeys::enableCpuWarning, ! cpuWarning), cpuWarning);
        EXPECT_EQ (settings.getValue (SettingsKeys::midiReceiveChannel (0)), "-1") << "omni is stored as -1, not 0";
        EXPECT_EQ (settings.getIntValue (SettingsKeys::midiReceiveChannel (2)), 7);
        EXPECT_EQ (settings.getIntValue (SettingsKeys::midiController ("Glide_1")), 110);

        readSettings();
        EXPECT_EQ (assignments.getMidiReceiveChannel (0), 0);
        EXPECT_EQ (assignments.getMidiReceiveChannel (2), 7);
        // With the global channel omni, Glide_1's controller 110 moves record 0 on channel 1 and
        // on channel 16 alike.
        for (const int channel : { 1, 16 })
            EXPECT_EQ (recordsMovedBy (MidiMessage::controllerEvent (channel, 110, 100)), (std::vector<int> { 0 }))
                << "an omni global channel hears controllers on channel " << channel;
    }
}

// Each row is written as the whole file. Opening it must give no keys, copy the bytes unchanged to
// the set-aside file, and let a later save write a parseable file without touching that copy.
TEST_F (SettingsTest, AnUnreadableFileGivesDefaultsAndIsKeptAside)
{
    struct Damage
    {
        const char* name;
        std::string bytes;
    };
    const std::string glide7 = "<VALUE name=\"MIDICC_Glide_1\" val=\"7\"/>";
    // Builds text from piece repeated times times, for the nesting and size rows.
    const auto repeated = [] (const std::string& piece, size_t times)
    {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };

    // Cut short; a processing instruction inside an element (on which JUCE's parser never
    // returns); a byte that is no UTF-8 (on which it reads past the end); nesting deep
    // enough to overflow the parser's stack, in the file or in a value (which JUCE parses
    // when it saves); more than any settings file holds; JUCE's binary properties format.
    const Damage rows[] = {
        { "truncated", "<PROPERTIES><VALUE name=\"MIDICC_Glide_1\" val=\"7\"" },
        { "instruction inside", "<?xml version=\"1.0\"?><PROPERTIES><?p?>x" + glide7 + "</PROPERTIES>" },
        { "invalid UTF-8", "<PROPERTIES>" + glide7 + "\xff</PROPERTIES>" },
        { "deeply nested", "<PROPERTIES>" + glide7 + repeated ("<x>", 100000) + repeated ("</x>", 100000) + "</PROPERTIES>" },
        { "deeply nested value", "<PROPERTIES>" + glide7 + "<VALUE name=\"Deep\" val=\"" + repeated ("&lt;x&gt;", 100000) + "\"/></PROPERTIES>" },
        { "too large", "<PROPERTIES>" + glide7 + "<VALUE name=\"Pad\" val=\"" + std::string (Quellmark::Misc::maxXmlTextBytes, 'x') + "\"/></PROPERTIES>" },
        { "binary properties", std::string ("PROP\x01\0\0\0MIDICC_Glide_1\0" "7\0", 25) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A fresh folder for each row, so no file or set-aside copy from the previous row remains.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // Built from size() rather than as a C string, so the binary row's zero bytes are kept.
        const juce::MemoryBlock damaged (row.bytes.data(), row.bytes.size());
        ASSERT_TRUE (settingsFile().replaceWithData (damaged.getData(), damaged.getSize()));

        {
            ApplicationPropertiesUser settings ("Zarn", folder);
            EXPECT_FALSE (settings.containsKey ("MIDICC_Glide_1"));
            juce::MemoryBlock setAside;
            EXPECT_TRUE (settings.getSetAsideFile().loadFileAsData (setAside));
            EXPECT_EQ (setAside, damaged);
            assignments.readFrom (settings);
            // A new value is set so that closing at the brace below saves the settings.
            settings.setValue ("MIDIReceiveChannel", 4);
        }

        // Damage gives defaults: Glide_1 on controller 1 and the pedal on 64.
        EXPECT_EQ (assignments.getMidiControllerForParameter (0), 1);
        EXPECT_EQ (assignments.getSustainPedalController(), 64);
        juce::MemoryBlock kept;
        // The set-aside copy is Zarn.prop.unreadable, and its bytes must still match after the
        // save.
        EXPECT_TRUE (folder.getChildFile ("Zarn.prop.unreadable").loadFileAsData (kept));
        EXPECT_EQ (kept, damaged) << "saving the new settings did not destroy the old bytes";
        EXPECT_NE (juce::parseXML (settingsFile()), nullptr);
    }
}

// A directory stands where Zarn.prop should be. Nothing is set aside, defaults apply, and the
// directory and its content stay with nothing new beside them.
TEST_F (SettingsTest, AFolderNamedLikeTheFileIsLeftAlone)
{
    ASSERT_TRUE (settingsFile().getChildFile ("inside.txt").create());

    {
        ApplicationPropertiesUser settings ("Zarn", folder);
        // An empty juce::File means no set-aside file exists.
        EXPECT_EQ (settings.getSetAsideFile(), juce::File());
        assignments.readFrom (settings);
        settings.setValue ("MIDIReceiveChannel", 4);
    } // the save fails: there is no file to write

    EXPECT_EQ (assignments.getMidiControllerForParameter (0), 1) << "defaults apply";
    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_TRUE (settingsFile().getChildFile ("inside.txt").existsAsFile());
    // The folder holds only the Zarn.prop directory.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing renamed or added";
}

TEST_F (SettingsTest, DestroyingTheAssignmentsEmptiesTheTable)
{
    MidiMappingTable ownTable;
    {
        MidiControllerAssignments own (ownTable, parameters);
        // An empty property set gives the defaults, under which controller 1 is mapped.
        own.readFrom (juce::PropertySet());
        EXPECT_TRUE (ownTable.processMidiMessage (MidiMessage::controllerEvent (1, 1, 0)));
    }
    // Once the assignments are destroyed, neither controller 1 nor pitch bend finds a mapping in
    // the table.
    EXPECT_FALSE (ownTable.processMidiMessage (MidiMessage::controllerEvent (1, 1, 0)));
    EXPECT_FALSE (ownTable.processMidiMessage (MidiMessage::pitchWheel (1, 0)));
}

} // namespace
