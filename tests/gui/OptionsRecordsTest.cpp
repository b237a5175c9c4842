// The options dialog's layout records as the dialog reads them: the tabbed frame with its
// OK button, the settings page and the MIDI page with its 93 controller combos.

#include "gui/layout/LayoutContainer.h"
#include "gui/resources/SharedResourceManager.h"

#include "GeneratedResources.h"
#include "NamedRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{

using namespace Quellmark::Resources;

// Members are built in the order they are declared. JUCE's GUI is therefore up before the resource
// manager is made and before the three records are read, and it comes down last. Each test gets
// freshly read copies of the dialog, the settings page and the MIDI page.
struct OptionsRecordsTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SharedResourceManager manager;
    const LayoutRecord dialog = readLayoutRecord ("OptionsDialog");
    const LayoutRecord misc = readLayoutRecord ("MiscOptions");
    const LayoutRecord midi = readLayoutRecord ("MIDIOptions");
};

// All three records must be complete and share the width 1344, and no entry may carry a focus
// order. ASSERT stops the test at the first incomplete record, before its sizes are read.
TEST_F (OptionsRecordsTest, SizesAndKinds)
{
    for (const auto* record : { &dialog, &misc, &midi })
    {
        ASSERT_TRUE (record->complete);
        EXPECT_EQ (record->width, 1344);
        for (const auto& entry : record->entries)
            EXPECT_EQ (entry.place.focusOrder, 0) << entry.place.name;
    }
    // The dialog is 45 pixels taller than its pages. That is room for the OK button row below the
    // 420-high tab frame.
    EXPECT_EQ (dialog.height, 465);
    EXPECT_EQ (misc.height, 390);
    EXPECT_EQ (midi.height, 390);

    // The dialog has two kinds with one entry each, matching the tab frame and the OK button
    // checked in the next test.
    EXPECT_EQ (countKinds (dialog), (std::map<int, int> { { 10, 1 }, { 0, 1 } }));
    // Kind 6 is the group kind (it is read as GroupPayload further down) and kind 3 the label
    // kind. Kinds 1 and 2 are therefore the toggle and the slider, the settings page's remaining
    // entries.
    EXPECT_EQ (countKinds (misc), (std::map<int, int> { { 6, 3 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ (midi.entries.size(), 148u);
    // The kinds must add up to the entry count: 99 + 47 + 2 = 148. The 99 combos are the 93
    // controller combos plus the six channel and sustain-pedal combos. The 47 labels plus the
    // settings page's one label give the 48 that LabelsShareTheirLook counts.
    EXPECT_EQ (countKinds (midi), (std::map<int, int> { { 5, 99 }, { 3, 47 }, { 6, 2 } }));
}

TEST_F (OptionsRecordsTest, DialogHoldsTwoTabsAndTheOkButton)
{
    ASSERT_EQ (dialog.entries.size(), 2u);
    const auto& tabsEntry = dialog.entries[0];
    EXPECT_EQ (tabsEntry.place.name, "OptionTabs");
    // The frame spans the full width and the top 420 pixels. The OK button sits at y 430, so there
    // is a 10-pixel gap above it. With its height of 25 it ends at 455, leaving 10 more pixels to
    // the dialog's 465.
    EXPECT_EQ (boundsOf (tabsEntry), (Bounds { 0, 0, 1344, 420 }));
    const auto& tabs = tabsEntry.as<TabbedPayload>();
    EXPECT_EQ (tabs.orientation, 0);
    EXPECT_EQ (tabs.tabBarDepth, 30);
    EXPECT_EQ (tabs.currentTabIndex, 0);
    ASSERT_EQ (tabs.tabs.size(), 2u);
    EXPECT_EQ (tabs.tabs[0].tabName, "Settings");
    // Each tab names the layout record that fills it. The next test shows that applying the dialog
    // puts these pages into the tabs.
    EXPECT_EQ (tabs.tabs[0].layoutName, "MiscOptions");
    EXPECT_EQ (tabs.tabs[0].tabColour, 0xffc4c4c4u);
    EXPECT_EQ (tabs.tabs[1].tabName, "MIDI Control");
    EXPECT_EQ (tabs.tabs[1].layoutName, "MIDIOptions");
    EXPECT_EQ (tabs.tabs[1].tabColour, 0xffc4c4c4u);

    const auto& okEntry = dialog.entries[1];
    EXPECT_EQ (okEntry.place.name, "OKButton");
    EXPECT_EQ (boundsOf (okEntry), (Bounds { 10, 430, 100, 25 }));
    const auto& ok = okEntry.as<TextButtonPayload>();
    EXPECT_EQ (ok.text, "OK");
    EXPECT_EQ (ok.radioGroupId, 0);
    EXPECT_EQ (ok.connectedEdges, 0);
    EXPECT_EQ (ok.buttonColour, 0xff00afdbu);
    EXPECT_EQ (ok.buttonOnColour, 0xff4444ffu);
    EXPECT_EQ (ok.textOnColour, 0xff000000u);
    EXPECT_EQ (ok.textOffColour, 0xff000000u);
    EXPECT_TRUE (ok.tooltip.isEmpty());
}

// The dialog applies its record to its content; the pages arrive as the tabs' contents.
TEST_F (OptionsRecordsTest, ApplyingTheDialogBuildsBothPages)
{
    LayoutContainer content ("OptionsDialog");
    ASSERT_TRUE (manager->loadComponentLayout (&content, "OptionsDialog"));
    // findChildByName returns a plain component. The dynamic_cast yields null if that child is not
    // a tabbed component, and ASSERT_NE then stops the test.
    auto* tabs = dynamic_cast<juce::TabbedComponent*> (ResourceManager::findChildByName (&content, "OptionTabs"));
    ASSERT_NE (tabs, nullptr);
    ASSERT_EQ (tabs->getNumTabs(), 2);
    // The child counts equal the entry counts of MiscOptions (6) and MIDIOptions (148). So each
    // record entry became exactly one child of its tab's content.
    EXPECT_EQ (tabs->getTabContentComponent (0)->getNumChildComponents(), 6);
    EXPECT_EQ (tabs->getTabContentComponent (1)->getNumChildComponents(), 148);
    // Finding one control deep in the MIDI page shows that entry names carry over to the built
    // components.
    EXPECT_NE (ResourceManager::findChildByName (tabs->getTabContentComponent (1), "Sec4_MidiOn"), nullptr);
}

TEST_F (OptionsRecordsTest, SettingsPage)
{
    // Names and bounds are listed in record order, so comparing by index checks the order as well
    // as the places. AudioGroup fills the left column, 400 wide and the page's full 390 high. The
    // engine and user-interface groups stack on the right from x 408, covering y 0 to 96 and y 104
    // to 200.
    const std::vector<std::pair<const char*, Bounds>> places {
        { "UserInterfaceGroup", { 408, 104, 400, 96 } }, { "EnableCPUWarn", { 424, 128, 240, 20 } },
        { "EngineGroup", { 408, 0, 400, 96 } },          { "NumVoiceLabel", { 424, 24, 128, 24 } },
        { "NumberOfVoices", { 552, 24, 96, 24 } },       { "AudioGroup", { 0, 0, 400, 390 } },
    };
    ASSERT_EQ (misc.entries.size(), places.size());
    for (size_t index = 0; index < places.size(); ++index)
    {
        EXPECT_EQ (misc.entries[index].place.name, places[index].first);
        EXPECT_EQ (boundsOf (misc.entries[index]), places[index].second) << places[index].first;
    }

    // The three groups differ only in caption. Caption position, outline and text colour are
    // shared, and the outline colour is the same value as the OK button's colour.
    for (const auto& [name, text] : { std::pair { "UserInterfaceGroup", "User Interface" }, std::pair { "EngineGroup", "Engine Settings" },
                                      std::pair { "AudioGroup", "Audio Settings" } })
    {
        const auto& group = misc.find (name)->as<GroupPayload>();
        EXPECT_EQ (group.text, text);
        EXPECT_EQ (group.textPosition, 1);
        EXPECT_EQ (group.outlineColour, 0xff00afdbu);
        EXPECT_EQ (group.textColour, 0xff000000u);
    }

    const auto& toggle = misc.find ("EnableCPUWarn")->as<ToggleButtonPayload>();
    EXPECT_EQ (toggle.text, "Enable CPU Warning");
    EXPECT_EQ (toggle.tooltip, "Show a Warning when CPU load is too high");
    EXPECT_FALSE (toggle.toggleState);
    EXPECT_EQ (toggle.textColour, 0xff000000u);

    EXPECT_EQ (misc.find ("NumVoiceLabel")->as<LabelPayload>().text, "Number of Voices");

    // The voice count is a slider of whole numbers from 1 to 100. Its text box is editable and 40
    // by 24, as tall as the slider's own 24-pixel place, and a skew of 1.0 keeps the scale linear.
    const auto& voices = misc.find ("NumberOfVoices")->as<SliderPayload>();
    EXPECT_EQ (voices.minimum, 1.0);
    EXPECT_EQ (voices.maximum, 100.0);
    EXPECT_EQ (voices.interval, 1.0);
    EXPECT_EQ (voices.style, 8);
    EXPECT_EQ (voices.textBoxPosition, 1);
    EXPECT_TRUE (voices.textBoxEditable);
    EXPECT_EQ (voices.textBoxWidth, 40);
    EXPECT_EQ (voices.textBoxHeight, 24);
    EXPECT_EQ (voices.skewFactor, 1.0);
    EXPECT_EQ (voices.textBoxTextColour, 0xff000000u);
    EXPECT_EQ (voices.textBoxBackgroundColour, 0xffffffffu);
    EXPECT_EQ (voices.textBoxOutlineColour, 0xb2808080u);
    EXPECT_TRUE (voices.tooltip.isEmpty());
}

//==============================================================================
// The MIDI page.

const char* const deviceNames[] = { "TAVO", "MERU", "DOLI", "ZARN" };

// The fields of a device's controller combos in the order of the parameter offsets.
const char* const fieldsByOffset[] = { "Glide", "Tune", "PulseWidth", "OscMode", "OscModMode", "LFO1_Level", "LFO1_Time",
                                       "Frequency", "Tracking", "Envelope", "LFO2_Level", "LFO2_Time", "Emphasis", "Accent",
                                       "Attack", "Decay", "Sustain", "Release", "Drive", "MidiOn" };

// The grid's columns, left to right, with their headers.
const std::pair<const char*, const char*> columns[] = {
    { "MidiOn", "Midi On" },     { "Glide", "Glide" },       { "Tune", "Tune" },           { "PulseWidth", "Pulse\nWidth" },
    { "OscMode", "Wave\nForm" }, { "OscModMode", "Modul.\nMode" }, { "LFO1_Level", "Level" }, { "LFO1_Time", "Time" },
    { "Frequency", "Frequency" }, { "Tracking", "Tracking" }, { "Envelope", "Envelope" }, { "Emphasis", "Emphasis" },
    { "LFO2_Level", "Level" },   { "LFO2_Time", "Time" },    { "Accent", "Accent" },       { "Attack", "Attack" },
    { "Decay", "Decay" },        { "Sustain", "Sustain" },   { "Release", "Release" },     { "Drive", "Drive" },
};

// Builds the 93 names the MIDI page gives its controller combos. First come 20 names for each of
// devices 1 to 4 in fieldsByOffset order, then Macro1 to Macro8, then the five voicing and master
// names. A name's position is therefore 20*(device-1)+offset for the device part, so Sec2_MidiOn
// lands at 20+19 = 39 and Macro1 at 80. These are the indices
// PreferencesPanel::getControllerComboName maps in the preferences tests.
juce::StringArray controllerComboNames()
{
    juce::StringArray names;
    for (int device = 1; device <= 4; ++device)
        for (const auto* field : fieldsByOffset)
            names.add ("Sec" + juce::String (device) + "_" + field);
    for (int macro = 1; macro <= 8; ++macro)
        names.add ("Macro" + juce::String (macro));
    names.addArray ({ "VoicingMode", "VoiceDirection", "VoiceFill", "VoiceMonophon", "MasterVolume" });
    return names;
}

// Every name must exist and be of kind 5. ASSERT stops at the first missing name, so the kind
// check never reads through a null entry. The six channel and pedal combos are checked only for
// presence.
TEST_F (OptionsRecordsTest, EveryControllerComboExists)
{
    const auto names = controllerComboNames();
    EXPECT_EQ (names.size(), 93);
    for (const auto& name : names)
    {
        const auto* entry = midi.find (name);
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->kind, 5) << name;
    }
    for (const auto* name : { "MIDIChannel", "MIDIChannel1", "MIDIChannel2", "MIDIChannel3", "MIDIChannel4", "SustainPedal" })
        EXPECT_NE (midi.find (name), nullptr) << name;
}

// Picks the MIDI page's combos by kind 5 and requires each to be 56 by 20, not editable and
// without items. The 129 items the preferences panel shows per combo are therefore added in code,
// not read from the record.
TEST_F (OptionsRecordsTest, CombosAreSmallAndEmpty)
{
    for (const auto& entry : midi.entries)
    {
        if (entry.kind != 5)
            continue;
        EXPECT_EQ (entry.place.width, 56) << entry.place.name;
        EXPECT_EQ (entry.place.height, 20) << entry.place.name;
        const auto& box = entry.as<ComboBoxPayload>();
        EXPECT_FALSE (box.editableText);
        EXPECT_EQ (box.justification, 36);
        EXPECT_TRUE (box.items.isEmpty());
        EXPECT_TRUE (box.textWhenNothingSelected.isEmpty());
        EXPECT_EQ (box.textWhenNoChoicesAvailable, "(no choices)");
    }
}

// Device rows run from bottom to top, 32 pixels apart: device 1 at y 256 and device 4 at y 160.
// Each row begins with the device's 36-wide name label at x 16.
TEST_F (OptionsRecordsTest, ControllerGridRowsAndColumns)
{
    const int rowY[] = { 256, 224, 192, 160 };
    for (int device = 0; device < 4; ++device)
    {
        const auto& unit = *midi.find ("Unit" + juce::String (device + 1) + "Label");
        EXPECT_EQ (unit.as<LabelPayload>().text, deviceNames[device]);
        EXPECT_EQ (boundsOf (unit), (Bounds { 16, rowY[device], 36, 20 }));

        // The x position follows the columns array, not fieldsByOffset. Column c starts at 56 +
        // 64*c, so MidiOn is at 56, Glide at 120 and Drive at 56 + 64*19 = 1272. Drive ends at
        // 1328, inside the 1344-wide page, and neighbouring 56-wide combos are 8 pixels apart.
        for (int column = 0; column < 20; ++column)
        {
            const auto name = "Sec" + juce::String (device + 1) + "_" + columns[column].first;
            EXPECT_EQ (boundsOf (*midi.find (name)), (Bounds { 56 + 64 * column, rowY[device], 56, 20 })) << name;
        }
    }
}

TEST_F (OptionsRecordsTest, ColumnHeadersStandOverTheirColumns)
{
    // The header names follow no single pattern (ActiveLabel, ModMode), so they are listed in
    // column order.
    const char* const labelNames[] = { "ActiveLabel", "GlideLabel", "TuneLabel", "PulseWidthLabel", "OscModeLabel", "ModMode",
                                       "LFO1LevelLabel", "LFO1TimeLabel", "FrequencyLabel", "TrackingLabel", "EnvelopeLabel",
                                       "EmphasisLabel", "LFO2LevelLabel", "LFO2TimeLabel", "AccentLabel", "AttackLabel",
                                       "DecayLabel", "SustainLabel", "ReleaseLabel", "DriveLabel" };
    for (int column = 0; column < 20; ++column)
    {
        const auto* entry = midi.find (labelNames[column]);
        ASSERT_NE (entry, nullptr) << labelNames[column];
        const auto& label = entry->as<LabelPayload>();
        // A newline in the column's header text marks a two-line header.
        const juce::String text (columns[column].second);
        const auto twoLines = text.containsChar ('\n');
        EXPECT_EQ (label.text, text);
        EXPECT_EQ (label.justification, 36);
        // Column 8, Frequency, is the one header with font height 14.
        EXPECT_EQ (label.fontHeight, column == 8 ? 14.0f : 15.0f) << labelNames[column];
        // One-line headers sit at y 136 with height 20 and two-line ones at y 120 with height 36.
        // Both therefore end at 156, 4 pixels above device 4's row at 160.
        EXPECT_EQ (boundsOf (*entry), (Bounds { 56 + 64 * column, twoLines ? 120 : 136, 56, twoLines ? 36 : 20 })) << labelNames[column];
    }
    // Each LFO caption spans two columns. LFO1Label runs from 440 to 560 over columns 6 and 7, its
    // Level and Time. LFO2Label runs from 824 to 944 over columns 12 and 13.
    EXPECT_EQ (boundsOf (*midi.find ("LFO1Label")), (Bounds { 440, 112, 120, 20 }));
    EXPECT_EQ (boundsOf (*midi.find ("LFO2Label")), (Bounds { 824, 112, 120, 20 }));
}

// One place on the MIDI page outside the controller grid, used as a row of the parameterised test
// below.
struct MidiPageRow
{
    const char* name;
    Bounds bounds;
    const char* text; // null for combos
    // Combo rows also hold 36 here, but the test returns before reading it for them.
    int justification;
};

// Device channel labels step 112 pixels from x 176, each with its combo 40 pixels to the right.
// Macro labels sit 24 pixels above their combos, with macro columns 64 apart: Macro8 is at 312 +
// 7*64 = 760.
const MidiPageRow midiPageRows[] = {
    { "ChannelLabel", { 13, 24, 75, 20 }, "Common", 33 },
    { "MIDIChannel", { 88, 24, 56, 20 }, nullptr, 36 },
    { "Channel1Label", { 176, 24, 36, 20 }, "TAVO", 33 },     { "MIDIChannel1", { 216, 24, 56, 20 }, nullptr, 36 },
    { "Channel2Label", { 288, 24, 36, 20 }, "MERU", 33 },     { "MIDIChannel2", { 328, 24, 56, 20 }, nullptr, 36 },
    { "Channel3Label", { 400, 24, 36, 20 }, "DOLI", 33 },     { "MIDIChannel3", { 440, 24, 56, 20 }, nullptr, 36 },
    { "Channel4Label", { 512, 24, 36, 20 }, "ZARN", 33 },     { "MIDIChannel4", { 552, 24, 56, 20 }, nullptr, 36 },
    { "LFO1Label", { 440, 112, 120, 20 }, "LFO1", 36 },       { "LFO2Label", { 824, 112, 120, 20 }, "LFO2", 36 },
    { "MasterVolLabel", { 16, 296, 80, 20 }, "Master Volume", 33 }, { "MasterVolume", { 96, 296, 56, 20 }, nullptr, 36 },
    { "SustainPedalLabel", { 16, 328, 80, 20 }, "Sustain Pedal", 33 }, { "SustainPedal", { 96, 328, 56, 20 }, nullptr, 36 },
    { "MacroLabel", { 256, 328, 56, 20 }, "Macro", 33 },
    { "Macro1Label", { 312, 304, 56, 20 }, "1\n\n", 36 },     { "Macro1", { 312, 328, 56, 20 }, nullptr, 36 },
    { "Macro2Label", { 376, 304, 56, 20 }, "2", 36 },         { "Macro2", { 376, 328, 56, 20 }, nullptr, 36 },
    { "Macro8Label", { 760, 304, 56, 20 }, "8", 36 },         { "Macro8", { 760, 328, 56, 20 }, nullptr, 36 },
    { "VoicingLabel", { 960, 296, 56, 20 }, "Voicing", 33 },
    { "VoicingModeLabel", { 1032, 296, 48, 20 }, "\nMode", 33 }, { "VoicingMode", { 1080, 296, 56, 20 }, nullptr, 36 },
    { "VoiceDirectionLabel", { 1016, 328, 64, 20 }, "Direction", 33 }, { "VoiceDirection", { 1080, 328, 56, 20 }, nullptr, 36 },
    { "VoiceFillLabel", { 1144, 296, 64, 20 }, "Fill", 33 },  { "VoiceFill", { 1208, 296, 56, 20 }, nullptr, 36 },
    { "VoiceMonophonLabel", { 1144, 328, 64, 20 }, "Monophon", 33 }, { "VoiceMonophon", { 1208, 328, 56, 20 }, nullptr, 36 },
};

// Uses the same fixture, so each row is checked against freshly read records.
struct MidiPageTest : OptionsRecordsTest, ::testing::WithParamInterface<MidiPageRow>
{
};

// Every row's place is checked. Combo rows, with null text, stop there. Label rows go on to check
// text and justification through the label payload.
TEST_P (MidiPageTest, SitsAndReads)
{
    const auto& row = GetParam();
    const auto* entry = midi.find (row.name);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (boundsOf (*entry), row.bounds);
    if (row.text == nullptr)
        return;
    const auto& label = entry->as<LabelPayload>();
    EXPECT_EQ (label.text, row.text);
    EXPECT_EQ (label.justification, row.justification);
}

INSTANTIATE_TEST_SUITE_P (Rows, MidiPageTest, ::testing::ValuesIn (midiPageRows), rowName);

// Every label of the dialog's pages: the sans-serif face, black on clear, not editable.
TEST_F (OptionsRecordsTest, LabelsShareTheirLook)
{
    // Labels are counted on both pages, so the total of 48 proves the loop saw every label and not
    // only that the ones it saw matched.
    auto numLabels = 0;
    for (const auto* record : { &misc, &midi })
        for (const auto& entry : record->entries)
        {
            if (entry.kind != 3)
                continue;
            ++numLabels;
            const auto& label = entry.as<LabelPayload>();
            EXPECT_EQ (label.fontName, "<Sans-Serif>") << entry.place.name;
            EXPECT_EQ (label.fontStyleFlags, 0) << entry.place.name;
            // The Frequency header is exempt because it uses height 14, as the column test shows.
            EXPECT_TRUE (label.fontHeight == 15.0f || entry.place.name == "FrequencyLabel") << entry.place.name;
            // The six colours are compared as one array, in the order background, text, outline,
            // editor text, editor background and highlight. One failure then shows all six.
            const std::array<LayoutColour, 6> colours { label.backgroundColour, label.textColour, label.outlineColour,
                                                        label.editorTextColour, label.editorBackgroundColour, label.editorHighlightColour };
            EXPECT_EQ (colours, (std::array<LayoutColour, 6> { 0x00000000, 0xff000000, 0x00000000, 0xff000000, 0x00000000, 0x401111ee }))
                << entry.place.name;
            EXPECT_TRUE (label.editMode != 1 && label.editMode != 2) << entry.place.name;
        }
    EXPECT_EQ (numLabels, 48);

    // A set compares the captions without regard to order.
    std::set<juce::String> groups;
    for (const auto& entry : midi.entries)
        if (entry.kind == 6)
        {
            groups.insert (entry.as<GroupPayload>().text);
            EXPECT_EQ (entry.as<GroupPayload>().outlineColour, 0xff00afdbu);
        }
    EXPECT_EQ (groups, (std::set<juce::String> { "MIDI Channel", "Controllers (CC)" }));
    // The global group covers the channel row's top 64 pixels. The controller group takes the full
    // width from y 96 and runs 292 high to 388, inside the page's 390.
    EXPECT_EQ (boundsOf (*midi.find ("GlobalGroup")), (Bounds { 0, 0, 624, 64 }));
    EXPECT_EQ (boundsOf (*midi.find ("ControllerGroup")), (Bounds { 0, 96, 1344, 292 }));
}

} // namespace
