// The main panel's layout record as the editor reads it: size, entries and their kinds,
// the order of the entries, where each child sits and what the configuring entries carry;
// and what applying it to a panel of stand-ins creates.

#include "gui/layout/LayoutContainer.h"
#include "gui/resources/SharedResourceManager.h"

#include "GeneratedResources.h"
#include "NamedRows.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>

namespace
{

using namespace Quellmark::Resources;

const char* const deviceNames[] = { "TAVO", "MERU", "DOLI", "ZARN" };
// These are the y positions of each device's knob row, indexed like deviceNames. Differences from
// knobTops[0] give the shift of the other rows: device 1 moves by 448 − 566 = −118 and device 3 by
// 211 − 566 = −355.
const int knobTops[] = { 566, 448, 330, 211 };

// Device numbers are zero-based but the names are one-based, so child (0, "Glide") gives "1_Glide"
// and child (3, "Drive") gives "4_Drive".
juce::String child (int device, const juce::String& suffix)
{
    return juce::String (device + 1) + "_" + suffix;
}

// A device's knobs in the record's order, Drive left out (it comes with the macros).
juce::StringArray recordKnobOrder (int device)
{
    // Only device 3 puts Freq and Envelope first. The other three devices place them after
    // Mod1_Time. Both lists hold 15 names.
    if (device == 3)
        return { "Freq", "Envelope", "Glide", "Tune", "PulseWidth", "Mod1_Level", "Mod1_Time", "Mod2_Level",
                 "Mod2_Time", "Emphasis", "Accent", "Attack", "Decay", "Sustain", "Release" };
    return { "Glide", "Tune", "PulseWidth", "Mod1_Level", "Mod1_Time", "Freq", "Envelope", "Mod2_Level",
             "Mod2_Time", "Emphasis", "Accent", "Attack", "Decay", "Sustain", "Release" };
}

// These are the ten radio-button suffixes in the order the record holds them within one device.
// radiosOf and codeMadeNames both use this one list.
const juce::StringArray radioOrder { "Btn_LFO1_FM", "Btn_LFO1_PWM", "Btn_LFO1_Off", "Btn_TrackFull", "Btn_TrackHalf",
                                     "Btn_TrackOff", "Btn_OscNoise", "Btn_OscOff", "Btn_OscSaw", "Btn_OscPulse" };

// Members are built in declaration order. The JUCE GUI initialiser therefore exists before the
// resource manager, and the manager exists before the record is read. Each test gets its own
// freshly read record.
struct MainPanelRecordTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SharedResourceManager manager;
    const LayoutRecord record = readLayoutRecord ("MainControlPanel");

    // The lookup throws instead of returning null. A misspelt table row then fails with the
    // missing name in the message, which GoogleTest reports as a test failure, rather than
    // dereferencing a null pointer.
    const LayoutEntry& entry (const juce::String& name) const
    {
        const auto* found = record.find (name);
        if (found == nullptr)
            throw std::runtime_error (("no entry " + name).toStdString());
        return *found;
    }
};

TEST_F (MainPanelRecordTest, Is1425By750With337EntriesOfTheirKinds)
{
    ASSERT_TRUE (record.complete);
    EXPECT_EQ (record.width, 1425);
    EXPECT_EQ (record.height, 750);
    EXPECT_EQ (record.entries.size(), 337u);
    // This maps kind codes to their counts. The counts add up to 337, the same as the entry total:
    // kind 12 alone accounts for 312 and the other eight kinds share the remaining 25.
    const std::map<int, int> kinds { { 12, 312 }, { 16, 13 }, { 3, 3 }, { 2, 3 }, { 13, 2 }, { 0, 1 }, { 5, 1 }, { 6, 1 }, { 15, 1 } };
    EXPECT_EQ (countKinds (record), kinds);

    std::set<juce::String> names;
    for (const auto& each : record.entries)
    {
        // Every entry must carry focus order 0.
        EXPECT_EQ (each.place.focusOrder, 0) << each.place.name;
        // std::set::insert reports false for a repeated name. Names are therefore unique, and
        // lookups by name in later tests are unambiguous.
        EXPECT_TRUE (names.insert (each.place.name).second) << each.place.name << " twice";
    }
}

//==============================================================================
// The order of the entries: a later entry lies above an earlier one.

struct OrderRow
{
    // The name labels the row in the coverage test's failure messages.
    const char* name;
    // This is the index in record.entries where the row's first name must appear.
    int first;
    // A function builds the row's names on demand, which lets the table stay a const array of
    // lambdas built from the helpers below.
    std::function<juce::StringArray()> names;
};

// The per-device lists are concatenated in the order the devices are given. Passing { 3, 2, 1, 0 }
// therefore puts device 3's names (the "4_" children) first.
juce::StringArray perDevice (std::initializer_list<int> devices, const std::function<juce::StringArray (int)>& namesOf)
{
    juce::StringArray names;
    for (const auto device : devices)
        names.addArray (namesOf (device));
    return names;
}

juce::StringArray prefixed (const juce::String& prefix, const juce::StringArray& names)
{
    juce::StringArray result;
    for (const auto& name : names)
        result.add (prefix + name);
    return result;
}

// This yields 15 names for a device, for example "1_Glide" through "1_Release" for device 0. Drive
// is excluded because recordKnobOrder leaves it out.
juce::StringArray knobsOf (int device)
{
    juce::StringArray names;
    for (const auto& suffix : recordKnobOrder (device))
        names.add (child (device, suffix));
    return names;
}

juce::StringArray radiosOf (int device)
{
    juce::StringArray names;
    for (const auto& suffix : radioOrder)
        names.add (child (device, suffix));
    return names;
}

// Numbering is one-based and inclusive: numbered ("Macro", 8) gives Macro1 to Macro8, and a count
// of 0 gives an empty list.
juce::StringArray numbered (const juce::String& prefix, int count)
{
    juce::StringArray names;
    for (int number = 1; number <= count; ++number)
        names.add (prefix + juce::String (number));
    return names;
}

// This gives one name per device in the listed order, for example eachDevice ("LED_Gate", { 0, 1
// }) gives "1_LED_Gate", "2_LED_Gate".
juce::StringArray eachDevice (const char* led, std::initializer_list<int> devices)
{
    return perDevice (devices, [led] (int device) { return juce::StringArray { child (device, led) }; });
}

// The rows are contiguous in index order. Each first equals the previous row's first plus its
// size: Backgrounds has 4 names, so MetersToLogos starts at 4, and Knobs holds 4 × 15 = 60 names,
// so 12 + 60 = 72.
const OrderRow orderRows[] = {
    { "Backgrounds", 0, [] { return juce::StringArray { "PresetBrowserBackground", "Background", "SectBackground1", "SectBackground2" }; } },
    { "MetersToLogos", 4, [] { return juce::StringArray { "MeterL", "MeterR", "MasterVol", "Keyboard", "CPUWarnDisplay", "CPUOverDisplay", "LogoButtonQuellmark", "LogoButtonZARN" }; } },
    { "Knobs", 12, [] { return perDevice ({ 3, 2, 1, 0 }, knobsOf); } },
    { "VoiceMode", 72, [] { return juce::StringArray { "VoiceMode" }; } },
    { "KnobLinkPlaceholders", 73, [] { return prefixed ("LinkerPar_", perDevice ({ 3, 2, 1, 0 }, knobsOf)); } },
    { "ValueLabels", 133, []
      {
          // Prefixing the four devices' knob lists gives 60 labels, starting with device 3's.
          auto names = prefixed ("Value_", perDevice ({ 3, 2, 1, 0 }, knobsOf));
          // Value_1_Freq is removed here because it sits alone at entry 332. That leaves 59 names,
          // so this row spans 133 to 191 and the next row starts at 192.
          names.removeString ("Value_1_Freq");
          return names;
      } },
    { "MasterValueAndSplitPoints", 192, [] { return juce::StringArray { "Value_MasterVol", "SplitPointSlider" }; } },
    { "ZarnRadioButtons", 194, [] { return radiosOf (3); } },
    { "BrowserAndButtons", 204, [] { return juce::StringArray { "PresetTree", "SettingsButton", "ValueLabelsButton", "TooltipButton", "MonophonButton", "FillButton", "DirectionButton" }; } },
    { "DriveAndMacros", 211, []
      {
          // The Drive knobs are absent from knobsOf, so they and their links and labels appear
          // only in this row. It holds 4 + 8 + 4 + 4 = 20 names, which spans 211 to 230.
          const auto drives = juce::StringArray { "4_Drive", "3_Drive", "2_Drive", "1_Drive" };
          auto names = drives;
          names.addArray (numbered ("Macro", 8));
          names.addArray (prefixed ("LinkerPar_", drives));
          names.addArray (prefixed ("Value_", drives));
          return names;
      } },
    { "MacroLinksAndValues", 231, []
      {
          // Each macro contributes its link placeholder and then its value label, interleaved,
          // giving 16 names from 231 to 246.
          juce::StringArray names;
          for (int macro = 1; macro <= 8; ++macro)
              names.addArray ({ "LinkerPar_Macro" + juce::String (macro), "Value_Macro" + juce::String (macro) });
          return names;
      } },
    { "KeyboardButtonAndDividers", 247, [] { return juce::StringArray { "KeyboardButton", "Divider4", "Divider5", "Divider6" }; } },
    { "OtherRadioButtons", 251, [] { return perDevice ({ 2, 1, 0 }, radiosOf); } },
    { "MidiButtons", 281, [] { return juce::StringArray { "4_Btn_MidiOn", "3_Btn_MidiOn", "2_Btn_MidiOn", "1_Btn_MidiOn" }; } },
    { "PresetControls", 285, [] { return juce::StringArray { "PresetNameLabel", "ReloadButton", "PreviousButton", "NextButton", "SaveButton", "Divider1", "Divider2", "Divider3", "LinkButton" }; } },
    { "Leds", 294, []
      {
          // The direction alternates: Glide, LFO1 and Drive run from device 3 down to device 0,
          // while Gate and LFO2 run from device 0 up. The row holds 5 × 4 = 20 names, from 294 to
          // 313.
          auto names = eachDevice ("LED_Glide", { 3, 2, 1, 0 });
          names.addArray (eachDevice ("LED_Gate", { 0, 1, 2, 3 }));
          names.addArray (eachDevice ("LED_LFO1", { 3, 2, 1, 0 }));
          names.addArray (eachDevice ("LED_LFO2", { 0, 1, 2, 3 }));
          names.addArray (eachDevice ("LED_Drive", { 3, 2, 1, 0 }));
          return names;
      } },
    { "BrowserButtonAndOverlay", 314, [] { return juce::StringArray { "PresetTreeButton", "KeyboardOverlay" }; } },
    { "GroupPlaceholders", 316, []
      {
          // These four names already carry the prefix. The loop adds twelve bare names such as
          // "4_VCO", "3_VCO" and so on through "1_VCA".
          juce::StringArray names { "LinkerGrp_ZARN", "LinkerGrp_DOLI", "LinkerGrp_MERU", "LinkerGrp_TAVO" };
          for (const auto* section : { "VCO", "VCF", "VCA" })
              names.addArray (eachDevice (section, { 3, 2, 1, 0 }));
          // The loop starts at index 4 so that only the twelve section names gain the prefix, for
          // example "4_VCO" becomes "LinkerGrp_4_VCO". The row totals 16 names, from 316 to 331.
          for (int index = 4; index < names.size(); ++index)
              names.set (index, "LinkerGrp_" + names[index]);
          return names;
      } },
    { "TavoFreqValue", 332, [] { return juce::StringArray { "Value_1_Freq" }; } },
    { "Random", 333, [] { return juce::StringArray { "RandomGroup", "RandomButton", "RandomAmount", "RandomAmountValue" }; } },
};

struct EntryOrderTest : MainPanelRecordTest, ::testing::WithParamInterface<OrderRow>
{
};

TEST_P (EntryOrderTest, HoldsItsNamesInOrder)
{
    const auto& row = GetParam();
    // Each parameter rebuilds its expected list by calling the stored function.
    const auto names = row.names();
    // This bounds check runs before any indexing, so a row that would run past the end stops with
    // one failure instead of reading out of range.
    ASSERT_LE ((size_t) (row.first + names.size()), record.entries.size());
    for (int index = 0; index < names.size(); ++index)
        EXPECT_EQ (record.entries[(size_t) (row.first + index)].place.name, names[index]) << "entry " << row.first + index;
}

INSTANTIATE_TEST_SUITE_P (Rows, EntryOrderTest, ::testing::ValuesIn (orderRows), rowName);

TEST_F (MainPanelRecordTest, OrderRowsCoverEveryEntryOnce)
{
    // next holds where the following row must start. Each row has to begin exactly there, and the
    // last one has to end at 337. Together with EntryOrderTest, this pins the name of every entry
    // with no gap and no overlap.
    auto next = 0;
    for (const auto& row : orderRows)
    {
        EXPECT_EQ (row.first, next) << row.name;
        next = row.first + row.names().size();
    }
    EXPECT_EQ (next, 337);
}

//==============================================================================
// Where the children sit. TAVO's row is exact; the other rows lie at TAVO's x with TAVO's
// size (within one pixel) and at TAVO's y moved by their knob row's distance (within two).

struct PlaceRow
{
    const char* name; // TAVO's child, or a child of the panel
    // These are the expected x, y, width and height, compared against boundsOf for the named
    // entry.
    Bounds bounds;
};

// These rows are TAVO's (device 0) children. Every knob here is 61 × 61 with its top at 566, which
// is knobTops[0].
const PlaceRow tavoRows[] = {
    { "1_Glide", { 54, 566, 61, 61 } },        { "1_Tune", { 115, 566, 61, 61 } },
    { "1_PulseWidth", { 175, 566, 61, 61 } },  { "1_Mod1_Level", { 296, 566, 61, 61 } },
    { "1_Mod1_Time", { 356, 566, 61, 61 } },   { "1_Freq", { 432, 566, 61, 61 } },
    { "1_Envelope", { 508, 566, 61, 61 } },    { "1_Emphasis", { 568, 566, 61, 61 } },
    { "1_Mod2_Level", { 644, 566, 61, 61 } },  { "1_Mod2_Time", { 705, 566, 61, 61 } },
    { "1_Accent", { 780, 566, 61, 61 } },      { "1_Attack", { 856, 566, 61, 61 } },
    { "1_Decay", { 916, 566, 61, 61 } },       { "1_Sustain", { 976, 566, 61, 61 } },
    { "1_Release", { 1037, 566, 61, 61 } },    { "1_Drive", { 1112, 566, 61, 61 } },
    { "1_Btn_OscPulse", { 235, 575, 32, 11 } }, { "1_Btn_OscSaw", { 235, 586, 32, 13 } },
    { "1_Btn_OscNoise", { 235, 599, 32, 11 } }, { "1_Btn_OscOff", { 235, 610, 32, 11 } },
    { "1_Btn_LFO1_FM", { 273, 586, 24, 13 } },  { "1_Btn_LFO1_PWM", { 273, 599, 24, 11 } },
    { "1_Btn_LFO1_Off", { 273, 610, 24, 11 } },
    { "1_Btn_TrackFull", { 494, 576, 11, 13 } }, { "1_Btn_TrackHalf", { 494, 589, 11, 15 } },
    { "1_Btn_TrackOff", { 494, 604, 11, 14 } },
    { "1_Btn_MidiOn", { 22, 568, 17, 9 } },
    { "1_LED_Glide", { 20, 581, 20, 20 } },     { "1_LED_Gate", { 20, 613, 20, 20 } },
    { "1_LED_LFO1", { 347, 615, 20, 20 } },     { "1_LED_LFO2", { 695, 615, 20, 20 } },
    { "1_LED_Drive", { 1106, 614, 20, 20 } },
    { "LinkerGrp_1_VCO", { 165, 554, 23, 11 } }, { "LinkerGrp_1_VCF", { 558, 554, 23, 11 } },
    { "LinkerGrp_1_VCA", { 906, 554, 81, 11 } },
};

// This lists all 16 knob suffixes, Drive included, in TAVO's left-to-right x order taken from
// tavoRows. That order differs from recordKnobOrder's entry order.
const char* const knobSuffixes[] = { "Glide", "Tune", "PulseWidth", "Mod1_Level", "Mod1_Time", "Freq", "Envelope", "Emphasis",
                                     "Mod2_Level", "Mod2_Time", "Accent", "Attack", "Decay", "Sustain", "Release", "Drive" };

struct TavoPlaceTest : MainPanelRecordTest, ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P (TavoPlaceTest, TavoExactlyOthersMovedByTheirKnobRow)
{
    const auto& row = GetParam();
    // Only TAVO's child must match the row exactly.
    EXPECT_EQ (boundsOf (entry (row.name)), row.bounds);

    for (int device = 1; device < 4; ++device)
    {
        // Only the first "1_" is replaced. "1_Mod1_Level" becomes "2_Mod1_Level" with Mod1
        // untouched, and "LinkerGrp_1_VCO" becomes "LinkerGrp_2_VCO".
        const auto name = juce::String (row.name).replaceFirstOccurrenceOf ("1_", juce::String (device + 1) + "_");
        const auto bounds = boundsOf (entry (name));
        // This is the vertical shift of the device's knob row. For device 1 it is −118, so
        // 1_LED_Glide at y 581 is expected at 2_LED_Glide y 463, within two pixels.
        const auto distance = knobTops[device] - knobTops[0];
        // x and size may differ from TAVO's by at most one pixel. Only y gets the wider two-pixel
        // tolerance.
        EXPECT_NEAR (bounds.x, row.bounds.x, 1) << name;
        EXPECT_NEAR (bounds.width, row.bounds.width, 1) << name;
        EXPECT_NEAR (bounds.height, row.bounds.height, 1) << name;
        EXPECT_NEAR (bounds.y, row.bounds.y + distance, 2) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, TavoPlaceTest, ::testing::ValuesIn (tavoRows), rowName);

TEST_F (MainPanelRecordTest, KnobRowsLieAtTheirTops)
{
    // All 16 knobs of each device, Drive included, must have their top exactly at that device's
    // knobTops value.
    for (int device = 0; device < 4; ++device)
        for (const auto* suffix : knobSuffixes)
            EXPECT_EQ (entry (child (device, suffix)).place.y, knobTops[device]) << child (device, suffix);
}

// Value labels are centred under their knobs, link placeholders under the value labels.
TEST_F (MainPanelRecordTest, ValueLabelsAndLinkPlaceholdersLieUnderTheirKnobs)
{
    for (int device = 0; device < 4; ++device)
        for (const auto* suffix : knobSuffixes)
        {
            // The knob's bounds are the reference for both its label and its link placeholder.
            const auto knob = boundsOf (entry (child (device, suffix)));
            const auto distance = knobTops[device] - knobTops[0];

            const auto label = boundsOf (entry ("Value_" + child (device, suffix)));
            // Centring a 47-wide label under a 61-wide knob leaves (61 − 47) / 2 = 7 pixels on
            // each side. Either 7 or 8 is accepted.
            EXPECT_TRUE (label.x == knob.x + 7 || label.x == knob.x + 8) << child (device, suffix);
            // 619 is TAVO's label row. Other devices shift it by their knob-row distance, for
            // example 619 − 355 = 264 for device 3.
            EXPECT_NEAR (label.y, 619 + distance, 2) << child (device, suffix);
            EXPECT_EQ (label.width, 47);
            EXPECT_EQ (label.height, 8);

            const auto link = boundsOf (entry ("LinkerPar_" + child (device, suffix)));
            EXPECT_NEAR (link.y, 630 + distance, 2) << child (device, suffix);
            EXPECT_EQ (link.height, 10);
            // The link placeholder's width may vary between 26 and 61 as long as it stays
            // horizontally within its knob.
            EXPECT_GE (link.width, 26);
            EXPECT_LE (link.width, 61);
            EXPECT_GE (link.x, knob.x) << child (device, suffix);
            EXPECT_LE (link.x + link.width, knob.x + knob.width) << child (device, suffix);
        }
}

// These are children of the panel itself and are checked exactly, with no per-device shift or
// tolerance.
const PlaceRow panelRows[] = {
    { "LinkerGrp_TAVO", { 58, 536, 86, 19 } },        { "LinkerGrp_MERU", { 59, 418, 86, 19 } },
    { "LinkerGrp_DOLI", { 57, 300, 86, 19 } },        { "LinkerGrp_ZARN", { 57, 183, 86, 18 } },
    { "Background", { 0, 0, 1195, 656 } },            { "PresetBrowserBackground", { 1195, 0, 230, 750 } },
    { "SectBackground1", { 12, 24, 245, 28 } },       { "SectBackground2", { 272, 24, 245, 28 } },
    { "PresetNameLabel", { 14, 26, 146, 24 } },
    { "ReloadButton", { 163, 28, 21, 20 } },          { "PreviousButton", { 190, 30, 15, 16 } },
    { "NextButton", { 208, 30, 15, 16 } },            { "SaveButton", { 231, 29, 19, 19 } },
    { "Divider1", { 160, 28, 1, 20 } },               { "Divider2", { 186, 28, 1, 20 } },
    { "Divider3", { 226, 28, 1, 20 } },               { "Divider4", { 427, 28, 1, 20 } },
    { "Divider5", { 454, 28, 1, 20 } },               { "Divider6", { 483, 28, 1, 20 } },
    { "VoiceMode", { 275, 27, 151, 22 } },
    { "DirectionButton", { 430, 28, 22, 20 } },       { "FillButton", { 456, 28, 25, 19 } },
    { "MonophonButton", { 487, 29, 25, 19 } },
    { "TooltipButton", { 534, 30, 17, 18 } },         { "LinkButton", { 566, 31, 15, 14 } },
    { "ValueLabelsButton", { 595, 30, 18, 17 } },     { "KeyboardButton", { 625, 29, 17, 19 } },
    { "SettingsButton", { 652, 30, 17, 17 } },
    { "MasterVol", { 692, 30, 109, 17 } },            { "MeterL", { 692, 32, 116, 5 } },
    { "MeterR", { 692, 39, 116, 5 } },                { "Value_MasterVol", { 816, 34, 40, 8 } },
    { "CPUWarnDisplay", { 920, 106, 52, 42 } },       { "CPUOverDisplay", { 920, 106, 52, 42 } },
    { "LogoButtonZARN", { 949, 11, 89, 38 } },        { "LogoButtonQuellmark", { 1049, 21, 131, 33 } },
    { "Macro1", { 266, 94, 61, 61 } },                { "Macro2", { 342, 94, 61, 61 } },
    { "Macro3", { 417, 94, 61, 61 } },                { "Macro4", { 493, 94, 61, 61 } },
    { "Macro5", { 599, 94, 61, 61 } },                { "Macro6", { 674, 94, 61, 61 } },
    { "Macro7", { 750, 94, 61, 61 } },                { "Macro8", { 825, 94, 61, 61 } },
    { "Value_Macro1", { 273, 147, 47, 8 } },          { "Value_Macro2", { 349, 147, 47, 8 } },
    { "Value_Macro3", { 424, 147, 47, 8 } },          { "Value_Macro4", { 500, 147, 47, 8 } },
    { "Value_Macro5", { 606, 147, 47, 8 } },          { "Value_Macro6", { 681, 147, 47, 8 } },
    { "Value_Macro7", { 757, 147, 47, 8 } },          { "Value_Macro8", { 833, 147, 47, 8 } },
    { "LinkerPar_Macro1", { 266, 158, 61, 10 } },     { "LinkerPar_Macro2", { 342, 158, 61, 10 } },
    { "LinkerPar_Macro3", { 417, 158, 61, 10 } },     { "LinkerPar_Macro4", { 493, 158, 61, 10 } },
    { "LinkerPar_Macro5", { 599, 158, 61, 10 } },     { "LinkerPar_Macro6", { 674, 158, 61, 10 } },
    { "LinkerPar_Macro7", { 750, 158, 61, 10 } },     { "LinkerPar_Macro8", { 825, 158, 61, 10 } },
    { "PresetTree", { 1195, 0, 230, 749 } },          { "PresetTreeButton", { 1169, 417, 14, 14 } },
    { "SplitPointSlider", { -1, 645, 1196, 12 } },    { "Keyboard", { -1, 656, 1196, 95 } },
    { "KeyboardOverlay", { 0, 656, 1195, 94 } },
    { "RandomGroup", { 40, 78, 159, 96 } },           { "RandomButton", { 120, 115, 64, 19 } },
    { "RandomAmount", { 66, 106, 37, 37 } },          { "RandomAmountValue", { 61, 147, 47, 8 } },
};

struct PanelPlaceTest : MainPanelRecordTest, ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P (PanelPlaceTest, SitsWhereTheRecordPutsIt)
{
    // entry throws when the name is missing, so a row for an absent entry fails here.
    EXPECT_EQ (boundsOf (entry (GetParam().name)), GetParam().bounds);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelPlaceTest, ::testing::ValuesIn (panelRows), rowName);

//==============================================================================
// What the entries that create or configure widgets carry.

struct PayloadRow
{
    // This is the entry's name, looked up through entry().
    const char* name;
    // The check receives the found entry and asserts on its payload.
    std::function<void (const LayoutEntry&)> check;
};

// The nine colours are collected in a fixed order so that a single comparison reports the whole
// set on mismatch.
void expectSliderColours (const SliderPayload& slider, std::array<LayoutColour, 9> colours)
{
    const std::array<LayoutColour, 9> actual { slider.backgroundColour, slider.thumbColour, slider.trackColour,
                                               slider.rotaryFillColour, slider.rotaryOutlineColour, slider.textBoxTextColour,
                                               slider.textBoxBackgroundColour, slider.textBoxHighlightColour, slider.textBoxOutlineColour };
    EXPECT_EQ (actual, colours);
}

// Range, interval, style and editability vary between sliders. Text-box position 0, an 80 × 20 box
// and a skew of 1.0 are required of every slider row.
void expectSlider (const SliderPayload& slider, double minimum, double maximum, double interval, int style, bool editable)
{
    EXPECT_EQ (slider.minimum, minimum);
    EXPECT_EQ (slider.maximum, maximum);
    EXPECT_EQ (slider.interval, interval);
    EXPECT_EQ (slider.style, style);
    EXPECT_EQ (slider.textBoxPosition, 0);
    EXPECT_EQ (slider.textBoxEditable, editable);
    EXPECT_EQ (slider.textBoxWidth, 80);
    EXPECT_EQ (slider.textBoxHeight, 20);
    EXPECT_EQ (slider.skewFactor, 1.0);
}

// SplitPointSlider and RandomAmount share this colour set, while MasterVol has its own.
constexpr std::array<LayoutColour, 9> stockSliderColours { 0x00000000, 0xffbbbbff, 0x7fffffff, 0x7f0000ff, 0x66000000,
                                                           0xff000000, 0xffffffff, 0x401111ee, 0xb2808080 };

// Value_MasterVol and RandomAmountValue use this helper, so their labels differ only in
// justification. Both need font height 10 and the text "...". editMode is only required to be
// neither 1 nor 2.
void expectValueLabel (const LabelPayload& label, int justification)
{
    EXPECT_EQ (label.justification, justification);
    EXPECT_EQ (label.fontHeight, 10.0f);
    EXPECT_EQ (label.fontStyleFlags, 0);
    EXPECT_EQ (label.fontName, "<Sans-Serif>");
    const std::array<LayoutColour, 6> colours { label.backgroundColour, label.textColour, label.outlineColour,
                                                label.editorTextColour, label.editorBackgroundColour, label.editorHighlightColour };
    EXPECT_EQ (colours, (std::array<LayoutColour, 6> { 0x00000000, 0xff000000, 0x00000000, 0xff000000, 0x00000000, 0x401111ee }));
    EXPECT_NE (label.editMode, 1);
    EXPECT_NE (label.editMode, 2);
    EXPECT_EQ (label.text, "...");
}

// All three states must name the same image, and only the normal opacity varies between the two
// logos. The float comparisons are exact, so the record must yield precisely 0.966016f for the
// ZARN logo.
void expectLogo (const ImageButtonPayload& logo, float normalOpacity, const char* image)
{
    EXPECT_EQ (logo.radioGroupId, 0);
    EXPECT_TRUE (logo.preserveProportions);
    EXPECT_EQ (logo.opacityNormal, normalOpacity);
    EXPECT_EQ (logo.opacityOver, 1.0f);
    EXPECT_EQ (logo.opacityDown, 1.0f);
    EXPECT_EQ (logo.overlayNormal, 0x00000000u);
    EXPECT_EQ (logo.overlayOver, 0x20000000u);
    EXPECT_EQ (logo.overlayDown, 0x30000000u);
    EXPECT_TRUE (logo.tooltip.isEmpty());
    EXPECT_EQ (logo.imageNormal, image);
    EXPECT_EQ (logo.imageOver, image);
    EXPECT_EQ (logo.imageDown, image);
}

// The lambda captures the string literal's pointer, which stays valid for the whole program.
PayloadRow imageRow (const char* name, const char* image)
{
    return { name, [image] (const LayoutEntry& entry) { EXPECT_EQ (entry.as<ImagePayload>().imageName, image); } };
}

// There are 25 rows in total: 13 image entries, three sliders, the keyboard, two logos, the combo
// box, three labels, the group and the text button.
const PayloadRow payloadRows[] = {
    imageRow ("PresetBrowserBackground", "PresetBrowserBackground"),
    imageRow ("Background", "Background"),
    imageRow ("KeyboardOverlay", "KeyboardOverlay"),
    imageRow ("SectBackground1", "SectionBackground"),
    imageRow ("SectBackground2", "SectionBackground"),
    imageRow ("Divider1", "Divider"), imageRow ("Divider2", "Divider"), imageRow ("Divider3", "Divider"),
    imageRow ("Divider4", "Divider"), imageRow ("Divider5", "Divider"), imageRow ("Divider6", "Divider"),
    imageRow ("CPUWarnDisplay", "CPU_Warning"),
    imageRow ("CPUOverDisplay", "CPU_Overload"),
    { "MasterVol", [] (const LayoutEntry& entry)
      {
          const auto& slider = entry.as<SliderPayload>();
          expectSlider (slider, 0.0, 1.0, 0.0, 0, false);
          expectSliderColours (slider, { 0x00000000, 0xffbbbbff, 0x00000000, 0x73d52424, 0xff000000, 0xffffffff, 0xff5f6062, 0x401111ee, 0xbeffffff });
          EXPECT_EQ (slider.tooltip, "cutoff frequency");
      } },
    { "SplitPointSlider", [] (const LayoutEntry& entry)
      {
          const auto& slider = entry.as<SliderPayload>();
          expectSlider (slider, 21.0, 108.0, 1.0, 11, false);
          expectSliderColours (slider, stockSliderColours);
          EXPECT_TRUE (slider.tooltip.isEmpty());
      } },
    { "RandomAmount", [] (const LayoutEntry& entry)
      {
          const auto& slider = entry.as<SliderPayload>();
          expectSlider (slider, 0.0, 1.0, 0.0, 6, true);
          expectSliderColours (slider, stockSliderColours);
      } },
    { "Keyboard", [] (const LayoutEntry& entry)
      {
          const auto& keys = entry.as<KeyboardPayload>();
          EXPECT_EQ (keys.unused, 0);
          EXPECT_EQ (keys.keyWidth, 23.0f);
          EXPECT_EQ (keys.lowestKey, 21);
          EXPECT_EQ (keys.highestKey, 108);
          EXPECT_FALSE (keys.scrollButtonsVisible);
          EXPECT_EQ (keys.octaveForMiddleC, 4);
          const std::array<LayoutColour, 8> colours { keys.whiteNoteColour, keys.blackNoteColour, keys.keySeparatorLineColour,
                                                      keys.mouseOverKeyOverlayColour, keys.keyDownOverlayColour, keys.textLabelColour,
                                                      keys.upDownButtonBackgroundColour, keys.upDownButtonArrowColour };
          EXPECT_EQ (colours, (std::array<LayoutColour, 8> { 0xffd9d9d9, 0xff3b3b3b, 0x66000000, 0xa2959595, 0xa2979797, 0x00000000, 0xffd3d3d3, 0xff000000 }));
      } },
    { "LogoButtonQuellmark", [] (const LayoutEntry& entry) { expectLogo (entry.as<ImageButtonPayload>(), 1.0f, "LogoQuellmark"); } },
    { "LogoButtonZARN", [] (const LayoutEntry& entry) { expectLogo (entry.as<ImageButtonPayload>(), 0.966016f, "LogoZARN"); } },
    { "VoiceMode", [] (const LayoutEntry& entry)
      {
          const auto& box = entry.as<ComboBoxPayload>();
          EXPECT_FALSE (box.editableText);
          EXPECT_EQ (box.justification, 33);
          EXPECT_TRUE (box.tooltip.isEmpty());
          EXPECT_TRUE (box.items.isEmpty());
          EXPECT_TRUE (box.textWhenNothingSelected.isEmpty());
          EXPECT_EQ (box.textWhenNoChoicesAvailable, "(no choices)");
      } },
    { "Value_MasterVol", [] (const LayoutEntry& entry) { expectValueLabel (entry.as<LabelPayload>(), 33); } },
    { "RandomAmountValue", [] (const LayoutEntry& entry) { expectValueLabel (entry.as<LabelPayload>(), 36); } },
    { "PresetNameLabel", [] (const LayoutEntry& entry)
      {
          const auto& label = entry.as<LabelPayload>();
          EXPECT_EQ (label.justification, 33);
          EXPECT_EQ (label.fontHeight, 15.0f);
          EXPECT_EQ (label.fontStyleFlags, 0);
          EXPECT_EQ (label.fontName, "<Sans-Serif>");
          const std::array<LayoutColour, 6> colours { label.backgroundColour, label.textColour, label.outlineColour,
                                                      label.editorTextColour, label.editorBackgroundColour, label.editorHighlightColour };
          EXPECT_EQ (colours, (std::array<LayoutColour, 6> { 0x00ffffff, 0xffffffff, 0x00000000, 0xffffffff, 0x00000000, 0x407a7a7a }));
          EXPECT_NE (label.editMode, 1);
          EXPECT_NE (label.editMode, 2);
          EXPECT_TRUE (label.text.isEmpty());
      } },
    { "RandomGroup", [] (const LayoutEntry& entry)
      {
          const auto& group = entry.as<GroupPayload>();
          EXPECT_EQ (group.text, "Random");
          EXPECT_EQ (group.textPosition, 0);
          EXPECT_EQ (group.outlineColour, 0x93000000u);
          EXPECT_EQ (group.textColour, 0xff000000u);
      } },
    { "RandomButton", [] (const LayoutEntry& entry)
      {
          const auto& button = entry.as<TextButtonPayload>();
          EXPECT_EQ (button.radioGroupId, 0);
          EXPECT_EQ (button.connectedEdges, 0);
          EXPECT_EQ (button.buttonOnColour, 0xff4444ffu);
          EXPECT_EQ (button.buttonColour, 0xffb2b2c6u);
          EXPECT_EQ (button.textOnColour, 0xff000000u);
          EXPECT_EQ (button.textOffColour, 0xff000000u);
          EXPECT_TRUE (button.tooltip.isEmpty());
          EXPECT_EQ (button.text, "Roll the dice");
      } },
};

struct PayloadTest : MainPanelRecordTest, ::testing::WithParamInterface<PayloadRow>
{
};

TEST_P (PayloadTest, CarriesItsSettings)
{
    // This runs the row's own assertions on the entry it names.
    GetParam().check (entry (GetParam().name));
}

INSTANTIATE_TEST_SUITE_P (Rows, PayloadTest, ::testing::ValuesIn (payloadRows), rowName);

TEST_F (MainPanelRecordTest, PayloadRowsCoverEveryConfiguringEntry)
{
    std::set<juce::String> checked;
    for (const auto& row : payloadRows)
        checked.insert (row.name);
    for (const auto& each : record.entries)
        EXPECT_EQ (each.kind != 12, checked.count (each.place.name) == 1) << each.place.name;
}

// The images an entry shows have exactly the size of its place, so nothing is scaled.
TEST_F (MainPanelRecordTest, ImagesFitTheirPlaces)
{
    for (const auto& each : record.entries)
    {
        juce::String image;
        // Only kinds 16 and 13 are read for images here, as ImagePayload and ImageButtonPayload.
        // The button's normal image stands for all its states, since expectLogo requires the three
        // to be equal.
        if (each.kind == 16)
            image = each.as<ImagePayload>().imageName;
        else if (each.kind == 13)
            image = each.as<ImageButtonPayload>().imageNormal;
        else
            continue;

        const auto& picture = manager->getImage (image);
        // ASSERT ends the whole test at the first image the manager cannot supply, instead of also
        // comparing the size of an invalid image.
        ASSERT_TRUE (picture.isValid()) << image;
        EXPECT_EQ (picture.getWidth(), each.place.width) << each.place.name;
        EXPECT_EQ (picture.getHeight(), each.place.height) << each.place.name;
    }
}

//==============================================================================
// Applying the record to a panel whose code-made children exist.

juce::StringArray codeMadeNames()
{
    juce::StringArray names { "Keyboard", "MasterVol", "Value_MasterVol", "PresetTree", "MeterL", "MeterR",
                              "ReloadButton", "PreviousButton", "NextButton", "SaveButton", "FillButton", "MonophonButton",
                              "TooltipButton", "ValueLabelsButton", "KeyboardButton", "SettingsButton", "LinkButton",
                              "PresetTreeButton", "DirectionButton" };
    for (int device = 0; device < 4; ++device)
    {
        for (const auto* suffix : knobSuffixes)
            names.addArray ({ child (device, suffix), "Value_" + child (device, suffix) });
        names.addArray (radiosOf (device));
        names.add (child (device, "Btn_MidiOn"));
        for (const auto* led : { "LED_Glide", "LED_Gate", "LED_LFO1", "LED_LFO2", "LED_Drive" })
            names.add (child (device, led));
    }
    names.addArray (numbered ("Macro", 8));
    names.addArray (numbered ("Value_Macro", 8));
    return names;
}

// This gives 16 named children plus 6 dividers, 22 in all.
juce::StringArray layoutMadeNames()
{
    juce::StringArray names { "PresetBrowserBackground", "Background", "SectBackground1", "SectBackground2", "CPUWarnDisplay",
                              "CPUOverDisplay", "LogoButtonQuellmark", "LogoButtonZARN", "VoiceMode", "SplitPointSlider",
                              "PresetNameLabel", "KeyboardOverlay", "RandomGroup", "RandomButton", "RandomAmount", "RandomAmountValue" };
    names.addArray (numbered ("Divider", 6));
    return names;
}

// Each device contributes 16 knob links, 1 device group and 3 section groups, 20 in all. With 8
// macro links that makes 4 × 20 + 8 = 88.
juce::StringArray placeholderNames()
{
    juce::StringArray names;
    for (int device = 0; device < 4; ++device)
    {
        for (const auto* suffix : knobSuffixes)
            names.add ("LinkerPar_" + child (device, suffix));
        names.add (juce::String ("LinkerGrp_") + deviceNames[device]);
        for (const auto* section : { "VCO", "VCF", "VCA" })
            names.add ("LinkerGrp_" + child (device, section));
    }
    names.addArray (numbered ("LinkerPar_Macro", 8));
    return names;
}

struct AppliedPanelTest : MainPanelRecordTest
{
    AppliedPanelTest()
    {
        for (const auto& name : codeMadeNames())
        {
            std::unique_ptr<juce::Component> standIn;
            if (name == "MasterVol")
                standIn = std::make_unique<juce::Slider>();
            else if (name == "Value_MasterVol")
                standIn = std::make_unique<juce::Label>(); // its entry configures a label
            else if (name == "Keyboard")
                standIn = std::make_unique<juce::MidiKeyboardComponent> (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
            else
                standIn = std::make_unique<juce::Component>();
            // The name is set before the child is added, because each later check locates children
            // by name.
            standIn->setName (name);
            // release() gives up the unique_ptr's ownership and hands the raw pointer to the
            // panel.
            panel.addAndMakeVisible (standIn.release());
        }
    }

    // This returns the child's z-order index, or −1 when no child has that name.
    int indexOf (const juce::String& name) const
    {
        const auto* found = ResourceManager::findChildByName (&panel, name);
        return found != nullptr ? panel.getIndexOfChildComponent (found) : -1;
    }

    juce::MidiKeyboardState keyboardState;
    LayoutContainer panel { "MainControlPanel" };
};

TEST_F (AppliedPanelTest, CreatesExactlyTheLayoutMadeChildrenAndThePlaceholders)
{
    ASSERT_EQ (panel.getNumChildComponents(), 227);
    ASSERT_TRUE (manager->loadComponentLayout (&panel, "MainControlPanel"));
    // Loading sizes the panel to the record's 1425 × 750.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1425, 750));

    const auto codeMade = codeMadeNames();
    std::set<juce::String> created;
    for (const auto* each : panel.getChildren())
    {
        // Code-made children are skipped, so the set collects only children the layout created,
        // and any duplicate among them fails.
        if (! codeMade.contains (each->getName()))
        {
            EXPECT_TRUE (created.insert (each->getName()).second) << each->getName() << " twice";
        }
    }

    auto expected = layoutMadeNames();
    expected.addArray (placeholderNames());
    // 22 layout-made children plus 88 placeholders gives 110.
    EXPECT_EQ (created.size(), 110u);
    EXPECT_EQ (created, std::set<juce::String> (expected.begin(), expected.end()));
    EXPECT_EQ (panel.getNumChildComponents(), 227 + 22 + 88);
}

TEST_F (AppliedPanelTest, ChildrenStackInEntryOrder)
{
    ASSERT_TRUE (manager->loadComponentLayout (&panel, "MainControlPanel"));
    ASSERT_EQ ((size_t) panel.getNumChildComponents(), record.entries.size());
    for (int index = 0; index < panel.getNumChildComponents(); ++index)
        EXPECT_EQ (panel.getChildComponent (index)->getName(), record.entries[(size_t) index].place.name) << index;

    // In JUCE a higher child index paints on top. KeyboardOverlay at 315 must lie above Keyboard
    // at 7 and SplitPointSlider at 193, and PresetTreeButton at 314 above PresetTree at 204.
    EXPECT_GT (indexOf ("KeyboardOverlay"), indexOf ("Keyboard"));
    EXPECT_GT (indexOf ("KeyboardOverlay"), indexOf ("SplitPointSlider"));
    EXPECT_GT (indexOf ("PresetTreeButton"), indexOf ("PresetTree"));
}

TEST_F (AppliedPanelTest, ImageChildrenShowTheirImages)
{
    ASSERT_TRUE (manager->loadComponentLayout (&panel, "MainControlPanel"));
    for (const auto* name : { "Background", "PresetBrowserBackground", "SectBackground1", "Divider3", "KeyboardOverlay", "CPUOverDisplay" })
    {
        // dynamic_cast yields null for a missing child or one that is not an ImageComponent.
        // Either case stops at the ASSERT below.
        const auto* image = dynamic_cast<juce::ImageComponent*> (ResourceManager::findChildByName (&panel, name));
        ASSERT_NE (image, nullptr) << name;
        // The image's own bounds must equal the child's local bounds, matching the size check on
        // the record's images.
        EXPECT_EQ (image->getImage().getBounds(), image->getLocalBounds()) << name;
    }
}

} // namespace
