// The editor panel over a scratch engine with the product's resources: what construction
// builds (size, children, tooltips, knob steps, link items) and what it does when the layout
// record lacks children it looks up; then its views, keys, voice controls, value texts,
// preset name, dialogs and the review pictures panel.png, panel-compact.png and
// panel-linkmode.png.

#include "gui/layout/ComponentLayoutWriter.h"
#include "gui/lookandfeel/DeviceColours.h"
#include "gui/widgets/ImageStripIndictorComponent.h"
#include "gui/widgets/LevelMeterDisplay.h"
#include "gui/MainControlPanel.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/keyboard/MultiColoredMidiKeyboard.h"
#include "gui/dialogs/PreferencesDialog.h"
#include "gui/resources/ResourceProvider.h"
#include "gui/linking/LinkableParameterKnob.h"
#include "gui/presets/PresetTreeComponent.h"
#include "gui/presets/PresetTreeItemComponent.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FileItem.h"
#include "presets/tree/FileRepresentingItem.h"

#include "common/ApplicationPropertiesUser.h"
#include "GeneratedResources.h"
#include "MessageLoop.h"
#include "NamedRows.h"
#include "RealInput.h"
#include "RecordingWindow.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"
#include "SamePixels.h"
#include "TestAudioDevice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace
{

using namespace Quellmark::Resources;

// Gathers the call operators of every lambda it is built from into one object, so std::visit can
// pick the lambda whose parameter fits the variant's current alternative. In rewrite, a
// std::monostate payload goes to the first lambda and any other payload to the generic one.
template <typename... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Deduction guide: lets Overloaded { lambdaA, lambdaB } deduce its bases from the lambdas, whose
// types cannot be named.
template <typename... Ts>
Overloaded (Ts...) -> Overloaded<Ts...>;

// The product's resources, but the panel's record without the named entries.
class RecordWithout final : public ResourceProvider
{
public:
    // The names in left are entry names of the panel's layout record. The rewritten record is
    // built once, here, and kept for the provider's lifetime, so every panel built while it exists
    // reads the same bytes.
    explicit RecordWithout (const std::set<juce::String>& left) : record (rewrite (left)) {}

    // Only a COMPONENT lookup for MainControlPanel, compared without regard to case, is answered
    // from the rewritten record. The returned bytes point into record, so they stay valid while
    // this provider lives. Every other type and name goes to product, so images and the other
    // records are the shipped ones.
    ResourceBytes find (const juce::String& type, const juce::String& name) const override
    {
        if (type == "COMPONENT" && name.equalsIgnoreCase ("MainControlPanel"))
            return { record.getData(), record.getSize() };
        return product.find (type, name);
    }

private:
    // Before this provider is in use: it reads the shipped record.
    static juce::MemoryBlock rewrite (const std::set<juce::String>& left)
    {
        // readLayoutRecord runs while this object is still being constructed, before inUse exists,
        // so it reads the shipped record rather than this one.
        const auto shipped = readLayoutRecord ("MainControlPanel");
        ComponentLayoutWriter writer (shipped.width, shipped.height);
        // Entries whose name is in left are skipped, and the rest keep their shipped order. An
        // empty left would copy every entry, though build never makes a provider for an empty set.
        for (const auto& entry : shipped.entries)
            if (left.count (entry.place.name) == 0)
                std::visit (Overloaded { [&] (std::monostate) { writer.add (entry.place); },
                                         [&] (const auto& payload) { writer.add (entry.place, payload); } },
                            entry.payload);
        // The writer's bytes become record, which answers every later lookup of the panel's
        // layout.
        return writer.getRecord();
    }

    // Member order carries the construction. product is taken from getCurrent() first, record is
    // built next, and inUse comes last. So both are fixed before this object is put in use, and
    // find's fallthrough goes to the earlier provider rather than back into this object.
    // Destruction runs the other way, so inUse ends first.
    const ResourceProvider& product = ResourceProvider::getCurrent();
    const juce::MemoryBlock record;
    const ScopedOverride inUse { *this };
};

// A GUI initialiser, a scratch engine, an optional rewritten resource provider and the panel under
// test. Members are destroyed in reverse order, so the panel goes before the provider and the
// engine, and the JUCE initialiser goes last.
struct MainControlPanelTest : ::testing::Test
{
    // A provider is made only for a non-empty set, so a plain build reads the shipped record. The
    // provider must exist before the panel is constructed, because the panel reads its layout
    // record while it is built. Calling build again replaces the panel.
    void build (const std::set<juce::String>& leftOut = {})
    {
        if (! leftOut.empty())
            provider.emplace (leftOut);
        panel = std::make_unique<MainControlPanel> (engine);
    }

    // Looks up a named child of the panel as type T through MainControlPanel::findNamedChild.
    // Where a child may be missing, the tests compare the result with nullptr before using it.
    template <typename T = juce::Component>
    T* child (const juce::String& name) const
    {
        return MainControlPanel::findNamedChild<T> (*panel, name);
    }

    // Matches a link-editor item to a placeholder by position. The placeholder's rectangle in the
    // record is compared with each item's bounds, and the first equal item is returned, or nullptr
    // when none matches. The placeholder must be present in record, because find's result is
    // dereferenced directly.
    const LinkItem* itemOf (const LayoutRecord& record, const juce::String& placeholder) const
    {
        const auto& place = record.find (placeholder)->place;
        const juce::Rectangle<int> bounds (place.x, place.y, place.width, place.height);
        for (const auto& item : panel->getLinkEditor().getItems())
            if (item->bounds == bounds)
                return item.get();
        return nullptr;
    }

    // Constructed first so the JUCE GUI subsystem exists before the engine and the panel, and
    // destroyed last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Owns the engine and a scratch folder named for this suite; the settings files the tests
    // write go into scratch.folder.
    ScratchEngine scratch { "MainControlPanelTest" };
    // A reference into scratch.engine, so a test that resets scratch.engine must not use it
    // afterwards.
    AudioEngine& engine = *scratch.engine;
    // Empty unless build was given names to leave out.
    std::optional<RecordWithout> provider;
    std::unique_ptr<MainControlPanel> panel;
};

//==============================================================================
TEST_F (MainControlPanelTest, ShippedRecordGives1425By750With249ChildrenAndNoPlaceholderLeft)
{
    build();
    EXPECT_EQ (panel->getWidth(), 1425);
    EXPECT_EQ (panel->getHeight(), 750);
    EXPECT_EQ (panel->getNumChildComponents(), 249);

    // Placeholder entries of the record, named LinkerPar_ or LinkerGrp_, become link-editor items
    // and not children, so none may appear among the panel's children.
    for (auto* each : panel->getChildren())
    {
        EXPECT_FALSE (each->getName().startsWith ("LinkerPar_")) << each->getName();
        EXPECT_FALSE (each->getName().startsWith ("LinkerGrp_")) << each->getName();
    }
    // 72 single-parameter items plus 16 group items. Dropping one LinkerPar_ placeholder takes
    // exactly one single away, as a later test checks.
    EXPECT_EQ (panel->getLinkEditor().getItems().size(), 72u + 16u);

    // The browser is built but starts hidden in a plain build.
    ASSERT_NE (child ("PresetTree"), nullptr);
    EXPECT_FALSE (child ("PresetTree")->isVisible());
    // Each of these children is built, so a lookup finds it, but it starts hidden.
    for (const auto* hidden : { "RandomGroup", "RandomButton", "RandomAmount", "RandomAmountValue", "CPUWarnDisplay", "CPUOverDisplay" })
    {
        ASSERT_NE (child (hidden), nullptr) << hidden;
        EXPECT_FALSE (child (hidden)->isVisible()) << hidden;
    }
}

// One tooltip case: name names the test instance, child is the panel child looked up as a
// juce::TooltipClient, and tooltip is the exact text expected.
struct TooltipRow
{
    const char* name;
    const char* child;
    const char* tooltip;
};

struct PanelTooltips : MainControlPanelTest, ::testing::WithParamInterface<TooltipRow>
{
};

// The texts are compared exactly, so the double blank in the first row's text must come out as it
// stands.
const TooltipRow tooltipRows[] {
    { "PulseButtonKeepsItsTrailingBlank", "2_Btn_OscPulse", "chooses pulse waveform  for Device MERU" },
    { "MasterVolumeReplacesTheRecords", "MasterVol", "changes the overall Volume" },
    { "MacroHasNoDeviceSuffix", "Macro5", "a control that can be linked to other parameters" },
    { "KnobOfZarn", "4_Tune", "changes the tuning for Device ZARN" },
    { "MidiOnButtonOfTavo", "1_Btn_MidiOn", "enables/disables activity for Device TAVO" },
};

TEST_P (PanelTooltips, Read)
{
    build();
    // Looked up as a TooltipClient so that buttons, knobs and sliders are all read the same way.
    auto* client = child<juce::TooltipClient> (GetParam().child);
    ASSERT_NE (client, nullptr);
    EXPECT_EQ (client->getTooltip(), GetParam().tooltip);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelTooltips, ::testing::ValuesIn (tooltipRows), rowName);

TEST_F (MainControlPanelTest, OnlyTheTuneKnobsStepAndEachKnobServesItsParameter)
{
    build();
    const juce::StringArray tunes { "1_Tune", "2_Tune", "3_Tune", "4_Tune" };
    auto knobs = 0;
    for (auto* each : panel->getChildren())
        if (auto* knob = dynamic_cast<LinkableParameterKnob*> (each))
        {
            ++knobs;
            // Only the four knobs named n_Tune step: 48 coarse steps and 4800 fine steps, which is
            // 100 fine steps to each coarse one. Every other knob reports 0 for both.
            const auto isTune = tunes.contains (knob->getName());
            EXPECT_EQ (knob->getSteps(), isTune ? 48 : 0) << knob->getName();
            EXPECT_EQ (knob->getFineSteps(), isTune ? 4800 : 0) << knob->getName();
        }
    // Counted by dynamic_cast over the direct children, so 72 is the number of
    // LinkableParameterKnob children, macros included.
    EXPECT_EQ (knobs, 72);

    // getIndex is the engine parameter a knob serves. Macro8 at 87 here and Macro3 at 82 in the
    // next test give MacroN serving 79 + N.
    ASSERT_NE (child<LinkableParameterKnob> ("4_Emphasis"), nullptr);
    EXPECT_EQ (child<LinkableParameterKnob> ("4_Emphasis")->getIndex(), 72);
    EXPECT_EQ (child<LinkableParameterKnob> ("Macro8")->getIndex(), 87);
    EXPECT_EQ (child<LinkableParameterKnob> ("1_Drive")->getIndex(), 18);
}

TEST_F (MainControlPanelTest, GroupItemsListTheirKnobsAndTheDeviceGroupLeavesMidiOnOut)
{
    // Read before build; it is used only to find the placeholders' rectangles.
    const auto record = readLayoutRecord ("MainControlPanel");
    build();

    const auto* vcf = itemOf (record, "LinkerGrp_4_VCF");
    ASSERT_NE (vcf, nullptr);
    EXPECT_TRUE (vcf->isGroup);
    // The item's indices follow the record's order, not numeric order, so 72 comes before 70. Its
    // parameter set also holds 68, which the item itself does not list.
    EXPECT_EQ (vcf->indices, (std::vector<int> { 67, 69, 72, 70, 71 }));
    EXPECT_EQ (vcf->parameterSet->getIndices(), (std::vector<int> { 67, 68, 69, 72, 70, 71 }));
    EXPECT_EQ (vcf->parameterSet->getTypeName(), "VCF");

    const auto* zarn = itemOf (record, "LinkerGrp_ZARN");
    ASSERT_NE (zarn, nullptr);
    // The device group item lists 16 parameters while its parameter set holds 19. Index 79 must be
    // absent from both lists, which is what the test's name calls leaving MIDI-on out.
    EXPECT_EQ (zarn->indices.size(), 16u);
    EXPECT_EQ (zarn->parameterSet->getIndices().size(), 19u);
    for (const auto& list : { zarn->indices, zarn->parameterSet->getIndices() })
        EXPECT_EQ (std::count (list.begin(), list.end(), 79), 0);

    const auto* macro = itemOf (record, "LinkerPar_Macro3");
    ASSERT_NE (macro, nullptr);
    // A single-parameter item: one index, renamable, and drawn in the fixed colour given here.
    EXPECT_EQ (macro->indices, std::vector<int> { 82 });
    EXPECT_TRUE (macro->renamable);
    EXPECT_EQ (macro->colour, juce::Colour (0xff5f6062));
}

TEST_F (MainControlPanelTest, MissingParameterPlaceholderDropsOnlyItsItem)
{
    // Only one parameter's placeholder is removed from the record; its knob and every other
    // placeholder stay.
    build ({ "LinkerPar_3_Freq" });
    // Single items are keyed by their only index, so a duplicate would make the count below
    // smaller.
    std::set<int> singles;
    for (const auto& item : panel->getLinkEditor().getItems())
        if (item->isSingle())
            singles.insert (item->indices.front());

    // 47 is the parameter the dropped placeholder stood for, so no single item may serve it. 72 -
    // 1 = 71 singles remain, and the 16 groups are untouched.
    EXPECT_EQ (singles.count (47), 0u);
    EXPECT_EQ (singles.size(), 71u);
    EXPECT_EQ (panel->getLinkEditor().getItems().size(), 71u + 16u);
}

// Without the backgrounds and the CPU displays the panel still builds: they are skipped.
TEST_F (MainControlPanelTest, RecordWithoutBackgroundsAndCpuDisplaysStillBuilds)
{
    // Four entries fewer give four children fewer, 249 - 4 = 245. The keyboard is still built
    // although its overlay entry is gone.
    build ({ "Background", "KeyboardOverlay", "CPUWarnDisplay", "CPUOverDisplay" });
    EXPECT_EQ (panel->getNumChildComponents(), 249 - 4);
    EXPECT_EQ (child ("Background"), nullptr);
    EXPECT_NE (child ("Keyboard"), nullptr);
}

TEST_F (MainControlPanelTest, MasterVolumeTextShowsTheParameterNotTheRecordsPlaceholder)
{
    build();
    auto* label = child<juce::Label> ("Value_MasterVol");
    ASSERT_NE (label, nullptr);
    // 92 is the master volume's parameter. Right after construction, the label must hold the
    // engine's text for its current value, not the record's "..." text.
    EXPECT_EQ (label->getText(), engine.getParameterValueText (92, engine.getParameterValue (92)));
    EXPECT_NE (label->getText(), "...");
}

// stored is the text written to EnableCPUWarning before the panel is built, and enabled is the
// expected isCpuWarningEnabled.
struct CpuWarningRow
{
    const char* name;
    const char* stored; // nothing stored when null
    bool enabled;
};

struct PanelCpuWarning : MainControlPanelTest, ::testing::WithParamInterface<CpuWarningRow>
{
};

const CpuWarningRow cpuWarningRows[] {
    { "MissingKeyEnables", nullptr, true },
    { "FalseDisables", "0", false },
    { "TrueEnables", "1", true },
};

TEST_P (PanelCpuWarning, FollowsTheSettingsFile)
{
    // Written before build because the panel reads the setting while it is constructed. A null row
    // leaves the key unset, which the panel takes as enabled.
    if (GetParam().stored != nullptr)
        engine.getSettings().setValue ("EnableCPUWarning", GetParam().stored);
    build();
    EXPECT_EQ (panel->isCpuWarningEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelCpuWarning, ::testing::ValuesIn (cpuWarningRows), rowName);

// The standalone program's CPU monitor shows the displays through the panel; switching the
// warning off in the preferences hides whatever was shown.
TEST_F (MainControlPanelTest, CpuDisplaysShowWhatTheMonitorSaysAndGoWhenTheWarningIsSwitchedOff)
{
    build();
    // The display calls go through the StandalonePanel interface, the one the standalone program's
    // CPU monitor uses.
    StandalonePanel& standalone = *panel;
    auto* overload = child ("CPUOverDisplay");
    auto* warning = child ("CPUWarnDisplay");
    ASSERT_NE (overload, nullptr);
    ASSERT_NE (warning, nullptr);

    // Each display is shown on its own; showing one leaves the other as it was.
    standalone.setCpuOverloadDisplayVisible (true);
    EXPECT_TRUE (overload->isVisible());
    EXPECT_FALSE (warning->isVisible());
    standalone.setCpuOverloadDisplayVisible (false);
    standalone.setCpuWarningDisplayVisible (true);
    EXPECT_FALSE (overload->isVisible());
    EXPECT_TRUE (warning->isVisible());

    standalone.setCpuOverloadDisplayVisible (true);
    // Switched off through the EditorControls interface. This must also hide the overload display
    // that was just shown, and the warning display stays hidden.
    static_cast<EditorControls&> (*panel).setCpuWarningEnabled (false);
    EXPECT_FALSE (standalone.isCpuWarningEnabled());
    EXPECT_FALSE (overload->isVisible());
    EXPECT_FALSE (warning->isVisible());
}

//==============================================================================
struct KeyRow
{
    // kept is the expected result of keyPressed. True means the panel takes the key; false means
    // it leaves the key to the window that holds the panel.
    const char* name;
    juce::KeyPress key;
    bool kept;
};

struct PanelKeys : MainControlPanelTest, ::testing::WithParamInterface<KeyRow>
{
};

// Arrows, note letters and unused plain keys are kept. A key with ctrl, alt or command returns
// false, so shortcuts of the window or host still work.
const KeyRow keyRows[] {
    { "ArrowStaysForTheBrowser", juce::KeyPress (juce::KeyPress::downKey), true },
    { "NoteLetterStays", juce::KeyPress ('q'), true },
    { "UnusedPlainKeyStays", juce::KeyPress (juce::KeyPress::F5Key), true },
    { "CtrlQGoesUpToTheWindow", juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0), false },
    { "AltKeyGoesUp", juce::KeyPress ('x', juce::ModifierKeys::altModifier, 0), false },
    { "CommandKeyGoesUp", juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0), false },
};

// With the browser hidden too: the panel hands every key to the browser first.
TEST_P (PanelKeys, PlainKeysStayAndShortcutsGoUp)
{
    build();
    // Each key is tried with the browser shown and then hidden, and the result must be the same
    // both times.
    for (const auto command : { MainControlPanel::presetTreeOnCommand, MainControlPanel::presetTreeOffCommand })
    {
        panel->handleCommandMessage (command);
        EXPECT_EQ (panel->keyPressed (GetParam().key), GetParam().kept) << command;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelKeys, ::testing::ValuesIn (keyRows), rowName);

//==============================================================================
// The editor factory and the view commands.

struct FactoryInstalled
{
    // Installs a factory so that createEditor and createEditorIfNeeded build a MainControlPanel.
    // The destructor clears it again, so later tests start without a factory.
    FactoryInstalled() { AudioEngine::setEditorFactory ([] (AudioEngine& e) -> juce::AudioProcessorEditor* { return new MainControlPanel (e); }); }
    ~FactoryInstalled() { AudioEngine::setEditorFactory (nullptr); }
};

TEST_F (MainControlPanelTest, WithoutAFactoryTheEngineGivesJucesGenericEditor)
{
    // This test installs no factory, so the engine falls back to JUCE's generic editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditor());
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
}

// The five view flags in the engine's ViewFlag order, then the panel size they must produce.
struct OpenedRow
{
    const char* name;
    bool tooltips, links, labels, keyboard, browser;
    int width, height;
};

struct PanelOpened : MainControlPanelTest, ::testing::WithParamInterface<OpenedRow>
{
};

// The width is 1425 with the browser and 1195 without, 230 less. The height is 751 with the
// keyboard and 666 without, 85 less. Tooltips, links and labels do not change the size.
const OpenedRow openedRows[] {
    { "Defaults", true, false, false, true, true, 1425, 751 },
    { "EverythingOff", false, false, false, false, false, 1195, 666 },
    { "LinksAndLabelsOnBrowserOff", false, true, true, true, false, 1195, 751 },
};

TEST_P (PanelOpened, RestoresTheEnginesFiveViewFlags)
{
    const auto& row = GetParam();
    const bool flags[] = { row.tooltips, row.links, row.labels, row.keyboard, row.browser };
    // The position in flags is cast to AudioEngine::ViewFlag, so the field order of the row must
    // match the enum's order.
    for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
        engine.setViewFlag ((AudioEngine::ViewFlag) flag, flags[flag]);

    const FactoryInstalled factory;
    // createEditorIfNeeded uses the installed factory, so the editor is a MainControlPanel built
    // from the flags just set.
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    auto* opened = dynamic_cast<MainControlPanel*> (editor.get());
    ASSERT_NE (opened, nullptr);
    // Before any message runs: a host may run the plug-in's messages on another thread until
    // it attaches the editor, so a later resize would reach the host off its own thread.
    EXPECT_EQ (opened->getBounds().toString(), juce::Rectangle<int> (row.width, row.height).toString()) << "before any message";
    deliverPendingMessages();

    EXPECT_EQ (opened->getWidth(), row.width);
    EXPECT_EQ (opened->getHeight(), row.height);
    EXPECT_EQ (opened->areTooltipsEnabled(), row.tooltips);
    EXPECT_EQ (opened->getLinkEditor().isLinkMode(), row.links);
    // Button names in the same order as the flags. Each toggle must show its flag, and opening
    // must leave the engine's flags unchanged.
    const char* const buttons[] = { "TooltipButton", "LinkButton", "ValueLabelsButton", "KeyboardButton", "PresetTreeButton" };
    for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
    {
        EXPECT_EQ (MainControlPanel::findNamedChild<juce::Button> (*opened, buttons[flag])->getToggleState(), flags[flag]) << buttons[flag];
        EXPECT_EQ (engine.getViewFlag ((AudioEngine::ViewFlag) flag), flags[flag]) << buttons[flag];
    }
    editor.reset(); // before the engine
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelOpened, ::testing::ValuesIn (openedRows), rowName);

struct ViewCommandRow
{
    const char* name;
    int command;
    int width, height;
    bool browserVisible;
};

struct PanelViewCommand : MainControlPanelTest, ::testing::WithParamInterface<ViewCommandRow>
{
};

// The panel starts at build's size of 1425 by 750. Keyboard commands change only the height, to
// 751 or 666, and browser commands only the width, to 1425 or 1195. Only presetTreeOnCommand
// leaves the browser visible, because a plain build starts with it hidden.
const ViewCommandRow viewCommandRows[] {
    { "KeyboardShown", MainControlPanel::keyboardOnCommand, 1425, 751, false },
    { "KeyboardHidden", MainControlPanel::keyboardOffCommand, 1425, 666, false },
    { "BrowserShown", MainControlPanel::presetTreeOnCommand, 1425, 750, true },
    { "BrowserHidden", MainControlPanel::presetTreeOffCommand, 1195, 750, false },
};

TEST_P (PanelViewCommand, SizesThePanelAndTheBrowserFollowsTheHeight)
{
    build();
    panel->handleCommandMessage (GetParam().command);
    EXPECT_EQ (panel->getWidth(), GetParam().width);
    EXPECT_EQ (panel->getHeight(), GetParam().height);
    auto* tree = child ("PresetTree");
    EXPECT_EQ (tree->isVisible(), GetParam().browserVisible);
    // Only for the keyboard rows must the browser's height follow the panel's new height, for
    // example 666 after keyboardOffCommand.
    if (GetParam().command == MainControlPanel::keyboardOnCommand || GetParam().command == MainControlPanel::keyboardOffCommand)
    {
        EXPECT_EQ (tree->getHeight(), GetParam().height);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelViewCommand, ::testing::ValuesIn (viewCommandRows), rowName);

TEST_F (MainControlPanelTest, TooltipButtonTwiceSwitchesTooltipsAndStoresTheFlag)
{
    // Starts with tooltips off, so the first click turns them on.
    engine.setViewFlag (AudioEngine::showTooltips, false);
    build();
    auto* button = child<juce::Button> ("TooltipButton");
    ASSERT_NE (button, nullptr);

    button->triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (panel->areTooltipsEnabled());
    // Turning tooltips on must not create a tooltip window while the pointer is not over the
    // panel.
    EXPECT_EQ (panel->getTooltipWindow(), nullptr) << "no tooltip window polls while the pointer is elsewhere";
    // Each click is also stored in the engine's view flag, so a later editor opens with it.
    EXPECT_TRUE (engine.getViewFlag (AudioEngine::showTooltips));

    button->triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (panel->areTooltipsEnabled());
    EXPECT_FALSE (engine.getViewFlag (AudioEngine::showTooltips));
}

//==============================================================================
// The voice-allocation controls.

struct VoiceModeRow
{
    const char* name;
    int itemId;
    float value;
    bool direction, fill, monophonic, split;
};

struct PanelVoiceMode : MainControlPanelTest, ::testing::WithParamInterface<VoiceModeRow>
{
};

// itemId is the combo box entry. The parameter value is (itemId - 1) / 5; for example Revolver, 3,
// gives 2 / 5 = 0.4. The engine's voice mode is itemId - 1. The flags say whether the direction,
// fill and monophonic buttons are enabled and whether the split slider is visible, which only
// Split shows.
const VoiceModeRow voiceModeRows[] {
    { "Unison", 1, 0.0f, false, false, true, false },
    { "Split", 2, 0.2f, false, false, true, true },
    { "Revolver", 3, 0.4f, true, true, true, false },
    { "Random", 4, 0.6f, false, true, true, false },
    { "ChordBlow", 5, 0.8f, true, false, false, false },
    { "ChordGrow", 6, 1.0f, true, false, false, false },
};

TEST_P (PanelVoiceMode, SetsTheParameterAndEnablesItsControls)
{
    const auto& row = GetParam();
    build();
    // Runs the messages posted while building, so the combo box starts from the engine's state.
    deliverPendingMessages();
    // From another mode, so that every row is a change.
    child<juce::ComboBox> ("VoiceMode")->setSelectedId (row.itemId == 3 ? 1 : 3, juce::sendNotificationSync);
    deliverPendingMessages();

    // This id differs from the one just selected, so the combo box sends its change synchronously;
    // JUCE sends nothing when the selected id stays the same.
    child<juce::ComboBox> ("VoiceMode")->setSelectedId (row.itemId, juce::sendNotificationSync);
    deliverPendingMessages();

    // The voice mode is parameter 88.
    EXPECT_NEAR (engine.getParameterValue (88), row.value, 1.0e-6f);
    EXPECT_EQ ((int) engine.getVoiceMode(), row.itemId - 1);
    EXPECT_EQ (child ("DirectionButton")->isEnabled(), row.direction);
    EXPECT_EQ (child ("FillButton")->isEnabled(), row.fill);
    EXPECT_EQ (child ("MonophonButton")->isEnabled(), row.monophonic);
    EXPECT_EQ (child ("SplitPointSlider")->isVisible(), row.split);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelVoiceMode, ::testing::ValuesIn (voiceModeRows), rowName);

TEST_F (MainControlPanelTest, VoiceParameterFromElsewhereReachesTheControls)
{
    build();
    deliverPendingMessages();
    engine.setParameterValue (88, 0.2f); // SPLIT, as a host would
    engine.setParameterValue (91, 1.0f); // monophonic
    // The controls follow the engine through the panel's poll, so messages are delivered until the
    // slider shows. 0.2 maps back to combo entry 0.2 * 5 + 1 = 2.
    deliverMessagesUntil ([&] { return child ("SplitPointSlider")->isVisible(); });

    EXPECT_EQ (child<juce::ComboBox> ("VoiceMode")->getSelectedId(), 2);
    EXPECT_TRUE (child<juce::Button> ("MonophonButton")->getToggleState());
    EXPECT_TRUE (child ("SplitPointSlider")->isVisible());
}

TEST_F (MainControlPanelTest, SplitSlidersMiddleThumbSetsSplitPointTwoAndNothingElse)
{
    build();
    deliverPendingMessages();
    // Every dirty flag is cleared and the preset marked saved, so anything set after the slider
    // moves comes from the slider.
    for (int index = 0; index < engine.getNumDirtyCheckedParameters(); ++index)
        engine.getAndClearParameterDirtyFlag (index);
    engine.setPresetSaved (true);

    // A three-value slider: setValue moves the middle thumb, which serves split point 1.
    child<juce::Slider> ("SplitPointSlider")->setValue (64.0, juce::sendNotificationSync);

    // Only split point 1 takes the value; points 0 and 2 keep their defaults.
    EXPECT_EQ (engine.getSplitPoint (1), 64);
    EXPECT_EQ (engine.getSplitPoint (0), AudioEngine::defaultSplitPoints[0]);
    EXPECT_EQ (engine.getSplitPoint (2), AudioEngine::defaultSplitPoints[2]);
    // Moving a split point neither marks the preset changed nor sets any parameter's dirty flag.
    EXPECT_FALSE (engine.isPresetChanged());
    for (int index = 0; index < engine.getNumDirtyCheckedParameters(); ++index)
        EXPECT_FALSE (engine.getAndClearParameterDirtyFlag (index)) << index;
}

//==============================================================================
TEST_F (MainControlPanelTest, KeyboardChannelOutsideOneToSixteenIsOmni)
{
    build();
    auto* board = child<juce::MidiKeyboardComponent> ("Keyboard");
    // Each row holds the channel passed to the panel, the channel the keyboard then sends on, and
    // the mask of shown channels, with channel n on bit n - 1. 0 and 17 fall outside 1 to 16, so
    // the keyboard sends on channel 1 and shows all sixteen, 0xffff. 16 gives 1 << 15 and 3 gives
    // 1 << 2.
    const struct
    {
        int channel, sent, shown;
    } rows[] { { 0, 1, 0xffff }, { 17, 1, 0xffff }, { 16, 16, 1 << 15 }, { 3, 3, 1 << 2 } };

    for (const auto& row : rows)
    {
        panel->setKeyboardMidiChannel (row.channel);
        EXPECT_EQ (board->getMidiChannel(), row.sent) << row.channel;
        EXPECT_EQ (board->getMidiChannelsToDisplay(), row.shown) << row.channel;
    }
}

TEST_F (MainControlPanelTest, ValueLabelFadesOutInHalfASecondUnlessLabelsAreOn)
{
    build();
    auto* label = child<juce::Label> ("Value_2_Freq");
    ASSERT_NE (label, nullptr);
    // The panel keeps a fader for each value label; its timer lowers the alpha of the label's text
    // colour.
    auto* fader = panel->getValueLabelFader (label);
    ASSERT_NE (fader, nullptr);
    const auto alpha = [&] { return label->findColour (juce::Label::textColourId).getFloatAlpha(); };
    // The number of fader ticks that fit in 500 ms, fadeInterval being the tick period in
    // milliseconds.
    const auto ticksInHalfASecond = 500 / AlphaFader::fadeInterval;

    // First with value labels off, then on. Each pass sets parameter 27 to a different value, so
    // the knob sees a change both times.
    for (const auto on : { false, true })
    {
        panel->showValueLabels (on);
        engine.setParameterValue (27, on ? 0.25f : 0.75f);
        // Called directly instead of waiting for the panel's poll, so the label shows at once.
        child<LinkableParameterKnob> ("2_Freq")->parameterChanged (27, engine.getParameterValue (27));
        EXPECT_FLOAT_EQ (alpha(), 1.0f) << on;
        // Only with labels off does the fader start; with them on, the text stays at full alpha.
        EXPECT_EQ (fader->isTimerRunning(), ! on);

        // The fader's ticks, driven here rather than by the clock.
        for (int tick = 0; tick < ticksInHalfASecond && fader->isTimerRunning(); ++tick)
        {
            // Alpha must still be above zero before each tick, so the fade does not end early.
            EXPECT_GT (alpha(), 0.0f) << on << " tick " << tick;
            fader->timerCallback();
        }
        // After at most half a second's ticks, the text is gone when labels are off and still at
        // full alpha when they are on.
        EXPECT_NEAR (alpha(), on ? 1.0f : 0.0f, 1.0e-3f) << on;
    }
}

//==============================================================================
// Opened as a host opens it, with the engine's default view flags: keyboard and browser.
TEST_F (MainControlPanelTest, ReviewPictureOfTheDefaultPanel)
{
    const FactoryInstalled factory;
    // Opened through the factory with the engine's default flags, as a host opens it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    deliverPendingMessages();
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    // 1425 by 751, with browser and keyboard both shown.
    EXPECT_EQ (picture.getWidth(), 1425);
    EXPECT_EQ (picture.getHeight(), 751);
    EXPECT_TRUE (writeReviewPicture (picture, "panel.png"));

    // Hiding the keyboard and the browser shrinks the same editor to 1195 by 666.
    editor->handleCommandMessage (MainControlPanel::keyboardOffCommand);
    editor->handleCommandMessage (MainControlPanel::presetTreeOffCommand);
    const auto compact = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (compact.getWidth(), 1195);
    EXPECT_EQ (compact.getHeight(), 666);
    EXPECT_TRUE (writeReviewPicture (compact, "panel-compact.png"));
    editor.reset();
}

//==============================================================================
// The logo and settings buttons open their dialogs.

struct DialogButtonRow
{
    const char* name;
    const char* button;
    bool about;        // the about box over the panel, else the options window
    bool withDevices;  // the engine has an audio device manager (the standalone program)
};

struct PanelDialogButton : MainControlPanelTest, ::testing::WithParamInterface<DialogButtonRow>
{
    // Closes any dialog a test left open and delivers its messages, then takes the device manager
    // from the engine. The destructor body runs before devices, a member of this struct, is
    // destroyed, so the engine never points to a destroyed manager.
    ~PanelDialogButton() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        deliverPendingMessages();
        engine.setAudioDeviceManager (nullptr);
    }

    // A test audio device manager that a row may hand to the engine.
    TestDeviceManager devices;
};

// The first button opens the about box and the other two open the options window. The last row
// repeats the settings button with the engine holding a device manager.
const DialogButtonRow dialogButtonRows[] {
    { "MakerLogoShowsTheAboutBox", "LogoButtonQuellmark", true, false },
    { "ProductLogoOpensTheOptions", "LogoButtonZARN", false, false },
    { "SettingsButtonOpensTheOptions", "SettingsButton", false, false },
    { "OptionsGetTheEnginesDevices", "SettingsButton", false, true },
};

TEST_P (PanelDialogButton, OpensItsDialogWhichGoesWhenClosed)
{
    const auto& row = GetParam();
    // Handed over before the panel is built.
    if (row.withDevices)
        engine.setAudioDeviceManager (&devices.manager);
    build();
    deliverPendingMessages();
    // Nothing is modal beforehand, so whatever is modal after the click came from the button.
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    auto* button = child<juce::Button> (row.button);
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    deliverPendingMessages();

    // A SafePointer turns null once the dialog is deleted, which the last check relies on.
    juce::Component::SafePointer<juce::Component> dialog (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    if (row.about)
    {
        EXPECT_NE (dynamic_cast<Quellmark::GUI::MessageBox*> (dialog.getComponent()), nullptr);
        // The about box is a child of the panel, centred on it.
        EXPECT_EQ (dialog->getParentComponent(), panel.get());
        EXPECT_EQ (dialog->getBounds().getCentre(), panel->getLocalBounds().getCentre());
    }
    else
    {
        auto* options = dynamic_cast<PreferencesDialog*> (dialog.getComponent());
        ASSERT_NE (options, nullptr);
        // The options window has no parent component; it is a window of its own.
        EXPECT_EQ (options->getParentComponent(), nullptr);
        auto* audioGroup = ResourceManager::findChildByName (options->getPanel().getPage (0), "AudioGroup");
        ASSERT_NE (audioGroup, nullptr);
        // The audio group on the options' first page shows only when the engine has a device
        // manager.
        EXPECT_EQ (audioGroup->isVisible(), row.withDevices);
    }

    // Cancelling the modal state must delete the dialog, not just hide it.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    deliverPendingMessages();
    EXPECT_EQ (dialog, nullptr);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelDialogButton, ::testing::ValuesIn (dialogButtonRows), rowName);

// Another instance switched the CPU warning off and set a global channel: the options read
// the file when they open, and the editor follows.
TEST_F (MainControlPanelTest, OpeningTheOptionsTakesWhatAnotherInstanceStored)
{
    build();
    // The default, with nothing stored.
    EXPECT_TRUE (panel->isCpuWarningEnabled());
    {
        // A second settings user on the same folder, as another instance would be. Its block ends
        // before the click, so it is gone before the options open.
        Quellmark::Misc::ApplicationPropertiesUser other ("Zarn", scratch.folder);
        other.setValue ("EnableCPUWarning", false);
        other.setValue ("MIDIReceiveChannel", 5);
    }

    // Opening the options reads the settings file again, and the panel takes the CPU warning and
    // the MIDI channel from it.
    child<juce::Button> ("SettingsButton")->triggerClick();
    deliverPendingMessages();

    EXPECT_FALSE (panel->isCpuWarningEnabled());
    // The channel 5 stored by the other instance becomes the on-screen keyboard's channel.
    EXPECT_EQ (child<juce::MidiKeyboardComponent> ("Keyboard")->getMidiChannel(), 5);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    deliverPendingMessages();
}

// A host that removes the plug-in (editor first, then the engine) while a dialog is open: the
// dialog goes with the editor, before the engine and the devices it refers to. A window left
// behind is used as a player would, which touches the freed engine.
struct PanelRemovedByTheHost : MainControlPanelTest, ::testing::WithParamInterface<DialogButtonRow>
{
    TestDeviceManager devices;
};

TEST_P (PanelRemovedByTheHost, TakesItsOpenDialogAlong)
{
    const auto& row = GetParam();
    if (row.withDevices)
        engine.setAudioDeviceManager (&devices.manager);
    build();
    deliverPendingMessages();
    child<juce::Button> (row.button)->triggerClick();
    deliverPendingMessages();
    juce::Component::SafePointer<juce::Component> dialog (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);

    // The host's order: first the editor, then the engine it refers to.
    panel.reset();
    scratch.engine.reset();
    deliverPendingMessages();

    // The dialog must have been deleted together with the editor.
    EXPECT_EQ (dialog, nullptr);
    // These lines act only when the dialog survived, choosing a MIDI channel as a player would.
    // With the dialog gone, the cast yields nullptr and the delete is of a null pointer, which
    // does nothing.
    if (auto* options = dynamic_cast<PreferencesDialog*> (dialog.getComponent()))
        if (auto* channel = dynamic_cast<juce::ComboBox*> (ResourceManager::findChildByName (options->getPanel().getPage (1), "MIDIChannel")))
            channel->setSelectedId (3, juce::sendNotificationSync);
    delete dialog.getComponent();
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelRemovedByTheHost, ::testing::ValuesIn (dialogButtonRows), rowName);

// The options window's switch: off hides both CPU displays, which the CPU monitor had shown.
TEST_F (MainControlPanelTest, CpuWarningOffHidesBothDisplays)
{
    build();
    // The displays are shown directly, as the CPU monitor would show them.
    for (const auto* name : { "CPUWarnDisplay", "CPUOverDisplay" })
        child (name)->setVisible (true);

    panel->setCpuWarningEnabled (false);
    EXPECT_FALSE (panel->isCpuWarningEnabled());
    for (const auto* name : { "CPUWarnDisplay", "CPUOverDisplay" })
        EXPECT_FALSE (child (name)->isVisible()) << name;

    panel->setCpuWarningEnabled (true);
    EXPECT_TRUE (panel->isCpuWarningEnabled());
}

// What the engine had to set aside or leave while it started (here a named pipe for the
// settings and a folder for the favourites) is shown by the first editor, in one box, once;
// what comes later shows while an editor is open.
TEST_F (MainControlPanelTest, TheFirstEditorShowsTheFileNoticesInOneBox)
{
    // A folder of its own, so the engine below starts from files set up only for this test.
    const ScratchFolder strange { "MainControlPanelNotices" };
    const auto settingsFile = strange / "Zarn.prop";
    const auto favoritesFile = strange / "Zarn.Favorites.xml";
    // A named pipe where the settings file belongs, so reading the settings fails, and a folder
    // where the favourites file belongs.
    ASSERT_EQ (::mkfifo (settingsFile.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (favoritesFile.createDirectory());
    // A second engine over that folder; its file notices are gathered while it starts, before any
    // editor exists.
    AudioEngine noticed (scratchLocations (strange.getFolder()));
    RecordingWindow window;
    // Error boxes that the panel asks the window for are recorded in window.errors.
    noticed.getPresetManager().setWindowActions (&window);

    auto first = std::make_unique<MainControlPanel> (noticed);
    deliverPendingMessages();
    // Both notices arrive in one box: first the settings file's read error, then, after a blank
    // line, the favourites path being a folder.
    ASSERT_EQ (window.errors.size(), 1);
    EXPECT_TRUE (window.errors[0].startsWith ("Read Error: " + settingsFile.getFullPathName() + " could not be read")) << window.errors[0];
    EXPECT_TRUE (window.errors[0].contains ("\n\n" + favoritesFile.getFullPathName() + " is a folder")) << window.errors[0];

    first.reset();
    // A second editor on the same engine must not repeat notices that were already shown.
    const MainControlPanel second (noticed);
    deliverPendingMessages();
    EXPECT_EQ (window.errors.size(), 1) << "told once";

    // A notice added while an editor is open is shown at once, with the same "Read Error: "
    // prefix.
    noticed.getFileNotices().add ("Later.");
    deliverPendingMessages();
    EXPECT_EQ (window.errors[1], "Read Error: Later.");
    // Cleared while window, declared after the engine and so destroyed before it, still exists.
    noticed.getPresetManager().setWindowActions (nullptr);
}

// A full disk while it lasts: every write of a byte fails (a file-size limit of none).
class FullDisk
{
public:
    // Makes every write that would grow a file fail while the object lives. The hard limit is left
    // as it was.
    FullDisk()
    {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the signal
        // ending the process.
        std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &saved);
        // Only the soft limit goes to 0 bytes.
        rlimit none = saved;
        none.rlim_cur = 0;
        ::setrlimit (RLIMIT_FSIZE, &none);
    }
    // Restores the limits read in the constructor.
    ~FullDisk() { ::setrlimit (RLIMIT_FSIZE, &saved); }

private:
    // The limits in force before this object.
    rlimit saved {};
};

// A settings change that the disk refuses says "Write Error", naming the settings file: over
// Options while it is open (the change was made there), in the editor's box otherwise, in the
// next editor when none was open; once until a save succeeds again. The delayed save is
// called at once here. When the last save at the close fails, the change is told lost.
TEST_F (MainControlPanelTest, ASettingThatCannotBeStoredSaysWriteErrorWhereThePlayerIsLooking)
{
    // The path that each message must name.
    const auto settingsFile = scratch.folder.getChildFile ("Zarn.prop").getFullPathName();
    RecordingWindow window;
    // Error boxes that the panel sends to the window are recorded in window.errors.
    engine.getPresetManager().setWindowActions (&window);
    build();
    child<juce::Button> ("SettingsButton")->triggerClick();
    deliverPendingMessages();
    juce::Component::SafePointer<PreferencesDialog> options (dynamic_cast<PreferencesDialog*> (juce::Component::getCurrentlyModalComponent()));
    ASSERT_NE (options, nullptr);
    // Toggling the CPU warning in the options changes a setting, so the settings then need saving.
    dynamic_cast<juce::Button*> (ResourceManager::findChildByName (options->getPanel().getPage (0), "EnableCPUWarn"))->triggerClick();
    deliverPendingMessages();
    ASSERT_TRUE (engine.getSettings().needsToBeSaved());

    {
        const FullDisk full;
        // The save is made directly instead of waiting for the delayed one, and it fails under the
        // zero-byte limit.
        EXPECT_FALSE (engine.getSettings().saveIfNeeded());
        deliverPendingMessages();
        auto* box = dynamic_cast<Quellmark::GUI::MessageBox*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (box, nullptr);
        // While the options are open, the Write Error box sits over them and not over the panel,
        // and nothing reaches window.errors.
        EXPECT_TRUE (options->isParentOf (box));
        EXPECT_EQ (box->getTitle(), "Write Error");
        EXPECT_TRUE (box->getMessage().startsWith (settingsFile + " could not be written! ")) << box->getMessage();

        juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); // the box, then Options, which saves
        deliverPendingMessages();
        EXPECT_EQ (options, nullptr);
        // The options' own save on closing fails too, but that failure was already told, so no
        // second box appears.
        EXPECT_TRUE (window.errors.isEmpty()) << "told once: " << window.errors.joinIntoString ("; ");
    }
    // Without the limit, the save succeeds, which lets the next failure be told again.
    EXPECT_TRUE (engine.getSettings().saveIfNeeded());

    // A change made while the options are closed.
    engine.getSettings().setValue ("EnableCPUWarning", true);
    {
        const FullDisk full;
        EXPECT_FALSE (engine.getSettings().saveIfNeeded());
        deliverPendingMessages();
    }
    // Its failure goes to the window with the prefix "Write Error: ".
    ASSERT_EQ (window.errors.size(), 1);
    EXPECT_TRUE (window.errors[0].startsWith ("Write Error: " + settingsFile + " could not be written! ")) << window.errors[0];
    EXPECT_TRUE (engine.getSettings().saveIfNeeded());

    // With no editor, a failure is kept until the next editor opens.
    panel.reset();
    engine.getSettings().setValue ("EnableCPUWarning", false);
    {
        const FullDisk full;
        EXPECT_FALSE (engine.getSettings().saveIfNeeded());
    }
    deliverPendingMessages();
    EXPECT_EQ (window.errors.size(), 1) << "no editor to show it";
    // The new panel shows the kept failure as the second recorded error.
    build();
    deliverPendingMessages();
    ASSERT_EQ (window.errors.size(), 2) << "the next editor shows it";
    EXPECT_TRUE (window.errors[1].startsWith ("Write Error: " + settingsFile)) << window.errors[1];

    // The panel and the window are unhooked before the closing save, so only notices hears of it.
    panel.reset();
    engine.getPresetManager().setWindowActions (nullptr);

    // The last save, as the engine's settings make it when they go.
    Quellmark::Misc::FileNotices notices ("Zarn");
    {
        // A settings user with its own notices; the limit is set inside its block, so the closing
        // save runs under it.
        Quellmark::Misc::ApplicationPropertiesUser closing ("Zarn", scratch.folder, &notices);
        closing.setValue ("MIDIReceiveChannel", 3);
        const FullDisk full;
        // saveAtClose is the last save that settings make as they go; it fails and records that
        // the changes since the last save are lost.
        EXPECT_FALSE (closing.saveAtClose());
    }
    // The failure is stored in notices and taken out here as a one-element array.
    EXPECT_EQ (notices.takeWriteFailures(), juce::StringArray (settingsFile + " could not be written! The settings changed since its last save are lost."));
}

//==============================================================================
// Keys, the overlay under a box, the master volume's text.

struct PanelWithPresets : MainControlPanelTest
{
    // Saved into the user folder, in this order in the tree.
    void addPresets (std::initializer_list<const char*> names)
    {
        // Each preset file is created in the active user folder and saved at once, and the tree
        // lists them in the order given.
        for (const auto* name : names)
        {
            auto* item = engine.getPresetManager().getActiveUserFolder()->addNewPresetFile (juce::String (name) + ".prs");
            ASSERT_NE (item, nullptr);
            ASSERT_TRUE (item->savePreset());
        }
    }

    // The unique name of the preset manager's current item, or an empty string when there is none.
    juce::String currentPreset() const
    {
        auto* current = engine.getPresetManager().getCurrentItem();
        return current != nullptr ? current->getUniqueName() : juce::String();
    }
};

struct ArrowRow
{
    // browserCommand shows or hides the browser before the key is pressed; from is the preset
    // opened first and to is the one the key must reach.
    const char* name;
    int browserCommand;
    int keyCode;
    const char* from;
    const char* to;
};

struct PanelArrowKey : PanelWithPresets, ::testing::WithParamInterface<ArrowRow>
{
};

// Down and up step to the neighbouring preset, and right from the last preset, Gamma, wraps around
// to the first, Alpha.
const ArrowRow arrowRows[] {
    { "DownStepsToTheNext", MainControlPanel::presetTreeOnCommand, juce::KeyPress::downKey, "Alpha", "Beta" },
    { "DownStepsWithTheBrowserHidden", MainControlPanel::presetTreeOffCommand, juce::KeyPress::downKey, "Alpha", "Beta" },
    { "UpStepsBackWithTheBrowserHidden", MainControlPanel::presetTreeOffCommand, juce::KeyPress::upKey, "Gamma", "Beta" },
    { "RightWrapsFromTheLastToTheFirst", MainControlPanel::presetTreeOffCommand, juce::KeyPress::rightKey, "Gamma", "Alpha" },
};

// The key reaches the browser even while it is hidden, and never the keyboard.
TEST_P (PanelArrowKey, StepsThroughThePresets)
{
    const auto& row = GetParam();
    addPresets ({ "Alpha", "Beta", "Gamma" });
    build();
    panel->handleCommandMessage (row.browserCommand);
    // Opens the start preset by its path in the user folder; the names are those given to
    // addPresets.
    engine.getPresetManager().findPresetByPath (juce::String ("/PresetFiles/User Presets/") + row.from)->open();
    deliverPendingMessages();
    ASSERT_EQ (currentPreset(), row.from);

    // The panel must take the arrow key even with the browser hidden.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (row.keyCode)));
    deliverPendingMessages();

    EXPECT_EQ (currentPreset(), row.to);
    // The name field follows the newly opened preset.
    EXPECT_EQ (child<juce::Label> ("PresetNameLabel")->getText(), row.to);
    // All 128 notes on every channel are checked, so the arrow key did not reach the on-screen
    // keyboard.
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (engine.getKeyboardState().isNoteOnForChannels (0xffff, note)) << note;
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelArrowKey, ::testing::ValuesIn (arrowRows), rowName);

// Real key events need a display: ctest runs this one once more on a private X server
// (tools/xvfb-run.sh), and every other run skips it rather than type into a real desktop.
TEST_F (MainControlPanelTest, InAWindowANoteLetterPlaysItsNote)
{
    // Runs only where this variable is set; everywhere else the test is skipped.
    if (juce::SystemStats::getEnvironmentVariable ("ZARN_SCREENSHOT_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "only on the private X server of tools/xvfb-run.sh";

    build();
    // A real top-level window, so that X key events can reach the panel.
    panel->addToDesktop (0);
    panel->setTopLeftPosition (0, 0);
    panel->setVisible (true);
    // Waits until the window is on screen before any key is sent.
    ASSERT_TRUE (deliverMessagesUntil ([this] { return panel->isShowing() && panel->getPeer() != nullptr; }));
    // Runs xdotool through the shell and asserts that it exited with 0; an ASSERT inside a lambda
    // leaves only the lambda.
    const auto xdotool = [] (const juce::String& arguments)
    {
        ASSERT_EQ (std::system (("xdotool " + arguments).toRawUTF8()), 0) << arguments;
    };
    const auto centre = panel->localPointToGlobal (panel->getLocalBounds().getCentre());
    // The pointer is moved over the panel's centre before typing.
    xdotool ("mousemove " + juce::String (centre.x) + " " + juce::String (centre.y));

    // 'a' is C in the keyboard's base octave 4: note 48, on the keyboard's channel 1.
    const auto& state = engine.getKeyboardState();
    xdotool ("keydown a");
    // A key held down must play its note on channel 1, and its release must end the note on every
    // channel.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return state.isNoteOn (1, 48); }));
    xdotool ("keyup a");
    EXPECT_TRUE (deliverMessagesUntil ([&] { return ! state.isNoteOnForChannels (0xffff, 48); }));
    panel->removeFromDesktop();
}

// The in-place name editors in a real window: each takes the keyboard focus as it opens, so
// typed letters name the item, and none of them plays a note meanwhile. Opened by the item
// menu's "Rename", by its "Create new Folder" and by Save. The keys are typed at once, in the
// same X batch as the click or the menu's Return when the machine is busy: JUCE then handles
// them before the editor exists.
struct NameEditorRow
{
    const char* name;
    bool menuOfAPreset; // else of the user folder
    const char* menuEntryKeys; // xdotool keys that choose the entry; null: the Save button
    const char* typedPath;     // in the user folder
};

struct PanelNameEditorInAWindow : MainControlPanelTest,
                                  ::testing::WithParamInterface<NameEditorRow>,
                                  juce::MidiKeyboardState::Listener
{
    // Records every note the keyboard state turns on while the fixture listens; it is a sorted
    // set, so a repeated note counts once.
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override { notesPlayed.add (note); }
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    // A screen point inside a tree row's name area, 12 pixels right of its left edge at its
    // vertical centre. It returns the default point (0, 0) when the path has no item or the item
    // has no row component, which callers assert against.
    juce::Point<int> rowOnScreen (const juce::String& path) const
    {
        auto* item = engine.getPresetManager().findItemByPath (path);
        auto* row = dynamic_cast<Quellmark::Misc::PresetManager::PresetTreeComponent::ItemComponent*> (item != nullptr ? item->getItemComponent() : nullptr);
        if (row == nullptr)
            return {};
        return row->localPointToGlobal (row->getNameArea().getCentre().withX (row->getNameArea().getX() + 12));
    }

    // The screen centre of a named child, or (0, 0) when there is none.
    juce::Point<int> centreOf (const juce::String& childName) const
    {
        auto* component = child (childName);
        return component != nullptr ? component->getScreenBounds().getCentre() : juce::Point<int>();
    }

    // The panel with the browser in a window that has seen the pointer over it.
    void showPanel()
    {
        // Builds the panel, shows the browser, puts the panel in a window at the screen's top-left
        // corner and waits for the window to appear.
        build();
        panel->handleCommandMessage (MainControlPanel::presetTreeOnCommand);
        panel->addToDesktop (0);
        panel->setTopLeftPosition (0, 0);
        panel->setVisible (true);
        ASSERT_TRUE (deliverMessagesUntil ([this] { return panel->isShowing() && panel->getPeer() != nullptr; }));
        // The window must have noticed the pointer over it before any click or key is typed.
        pointer.emplace (*panel);
        ASSERT_TRUE (pointer->moveTo (panel->getScreenBounds().getCentre())) << "the window never saw the pointer";
        // Listening starts only now, so notes played during setup are not counted.
        engine.getKeyboardState().addListener (this);
    }

    // Runs before the fixture's members are destroyed, so the listener is removed while the engine
    // still exists, and the window is gone before the panel is.
    void TearDown() override
    {
        engine.getKeyboardState().removeListener (this);
        pointer.reset();
        if (panel != nullptr)
            panel->removeFromDesktop();
    }

    // True when the keyboard focus is on a text editor, the kind of component the name editors
    // are.
    static bool nameEditorHasTheKeys()
    {
        return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
    }

    std::optional<SeenPointer> pointer;
    juce::SortedSet<int> notesPlayed;
};

// Each row's typed path is the letters asdfgh, with .prs for a preset and nothing added for a
// folder.
const NameEditorRow nameEditorRows[] {
    { "MenuRename", true, "Down Return", "asdfgh.prs" },
    // The right click that opens this menu is the one that gives the window the focus: the
    // menu then takes it, and the window gets it back by the editor's own grab and hears of
    // that late, when the typed keys wake it.
    { "MenuNewFolder", false, "Down Return", "asdfgh" },
    { "Save", false, nullptr, "asdfgh.prs" },
};

TEST_P (PanelNameEditorInAWindow, TakesTheKeysAndPlaysNoNote)
{
    if (juce::SystemStats::getEnvironmentVariable ("ZARN_SCREENSHOT_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "only on the private X server of tools/xvfb-run.sh";

    const auto& row = GetParam();
    // The user preset folder on disk, where the typed name must appear.
    const auto user = engine.getSettingsFolder().getChildFile ("Presets/Zarn");
    if (row.menuOfAPreset)
    {
        engine.getPresetManager().saveCurrentPreset(); // "New Preset"; no browser yet to edit its name in
        deliverPendingMessages();
    }
    showPanel();
    // Stops here when showPanel hit a fatal failure, because an ASSERT in it only left that
    // function.
    ASSERT_FALSE (HasFatalFailure());

    // Typed at once, with no pause for the window to catch up, in the same xdotool call as the
    // click or the menu choice; quickly, each key still down while the next goes down.
    const juce::String typed ("keydown a keydown s keyup a keydown d keyup s keydown f keyup d keydown g keyup f keydown h keyup g keyup h");
    // The typed sequence presses each letter before releasing the one before it, so the keys
    // overlap, yet they must arrive in order as asdfgh.
    if (row.menuEntryKeys == nullptr)
    {
        const auto save = centreOf ("SaveButton");
        ASSERT_NE (save, juce::Point<int>());
        // The click and the keys go in one xdotool call, so no event loop runs between them.
        runXdotool ("mousemove " + juce::String (save.x) + " " + juce::String (save.y) + " click 1 " + typed);
    }
    else
    {
        // The preset's row for the rename case, and the user folder's row for the new-folder case.
        const auto at = rowOnScreen (row.menuOfAPreset ? "/PresetFiles/User Presets/New Preset" : "/PresetFiles/User Presets");
        ASSERT_NE (at, juce::Point<int>());
        runXdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y) + " click 3");
        // The menu is a window of its own, so more than one desktop component means it is open.
        ASSERT_TRUE (deliverMessagesUntil ([] { return juce::Desktop::getInstance().getNumComponents() > 1; })); // the menu
        // The menu keys and the name go in one call.
        runXdotool ("key " + juce::String (row.menuEntryKeys) + " " + typed);
    }
    // Fails when no text editor got the focus, for example when the keys went elsewhere.
    ASSERT_TRUE (deliverMessagesUntil (nameEditorHasTheKeys)) << "no name editor has the keyboard focus";
    // Return confirms the name, after which the file or folder must appear.
    runXdotool ("key Return");
    // On failure, prints the first entry found in the user folder, showing what was made instead.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return user.getChildFile (row.typedPath).exists(); }))
        << user.findChildFiles (juce::File::findFilesAndDirectories, false).getFirst().getFileName();
    // None of the six letters may have played a note.
    EXPECT_TRUE (notesPlayed.isEmpty()) << "notes played: " << notesPlayed.size();
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelNameEditorInAWindow, ::testing::ValuesIn (nameEditorRows), rowName);

// A note held on a computer key while a name editor opens ends when the key is released: the
// release reaches the keyboard through the panel, while the editor has the keys.
TEST_F (PanelNameEditorInAWindow, ANoteHeldWhileAnEditorOpensEndsOnItsRelease)
{
    if (juce::SystemStats::getEnvironmentVariable ("ZARN_SCREENSHOT_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "only on the private X server of tools/xvfb-run.sh";

    showPanel();
    ASSERT_FALSE (HasFatalFailure());
    // The browser has the keys: it passes letters on to the panel, which plays them.
    auto* browser = child ("PresetTree");
    ASSERT_NE (browser, nullptr);
    // 20 pixels above the browser's bottom edge, low in the tree.
    const auto inBrowser = browser->getScreenBounds().getCentre().withY (browser->getScreenBounds().getBottom() - 20);
    runXdotool ("mousemove " + juce::String (inBrowser.x) + " " + juce::String (inBrowser.y) + " click 1");
    // The click gives the browser the keyboard focus.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return browser->hasKeyboardFocus (true); }));

    // 'k' is the C above the base octave's: note 60.
    const auto& state = engine.getKeyboardState();
    // The note must be on before the editor opens.
    runXdotool ("keydown k");
    ASSERT_TRUE (deliverMessagesUntil ([&] { return state.isNoteOn (1, 60); }));
    const auto save = centreOf ("SaveButton");
    // Clicking Save opens a name editor, which takes the focus while k is still held.
    runXdotool ("mousemove " + juce::String (save.x) + " " + juce::String (save.y) + " click 1");
    ASSERT_TRUE (deliverMessagesUntil (nameEditorHasTheKeys)) << "no name editor has the keyboard focus";

    // The release must still reach the keyboard, or the note stays on.
    runXdotool ("keyup k");
    EXPECT_TRUE (deliverMessagesUntil ([&] { return ! state.isNoteOnForChannels (0xffff, 60); })) << "the note hangs";
    // Escape closes the name editor.
    runXdotool ("key Escape");
}

TEST_F (MainControlPanelTest, NoLinkOverlayWhileAMessageBoxIsUp)
{
    // Used only to find the two glide items.
    const auto record = readLayoutRecord ("MainControlPanel");
    engine.getLinkManager().link (0, 20); // TAVO's and MERU's glide, at the left
    build();
    // Brings the link editor up to date with the link just made.
    panel->getLinkEditor().refreshConnections();
    // The link's line between the two items, outside the box in the middle.
    const auto area = itemOf (record, "LinkerPar_1_Glide")->bounds.getUnion (itemOf (record, "LinkerPar_2_Glide")->bounds);
    // Takes the same area with link mode on and off; any differing pixel means link mode drew
    // there. Link mode is switched off again, so each call leaves the panel as it found it.
    const auto overlayDrawn = [&]
    {
        panel->setLinkMode (true);
        const auto linkMode = panel->createComponentSnapshot (area);
        panel->setLinkMode (false);
        return ! samePixels (linkMode, panel->createComponentSnapshot (area));
    };
    // Without a box the overlay must show, or the check below would prove nothing.
    ASSERT_TRUE (overlayDrawn());

    auto* box = new Quellmark::GUI::MessageBox();
    box->setMessage ("A question");
    // A modal box over the panel; while it is up, link mode must draw nothing in the area.
    box->showModal (panel.get(), nullptr);
    EXPECT_FALSE (overlayDrawn());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    deliverPendingMessages();
}

// The master volume's text shows and fades as the knobs' texts do, whether the slider moved
// or the volume was changed elsewhere (a host, a controller) and reached the panel by the poll.
struct MasterVolumeRow
{
    const char* name;
    bool bySlider;
};

struct PanelMasterVolumeText : MainControlPanelTest, ::testing::WithParamInterface<MasterVolumeRow>
{
};

// One row moves the slider, and the other sets parameter 92 on the engine and relies on the
// panel's poll.
const MasterVolumeRow masterVolumeRows[] {
    { "SliderMoved", true },
    { "ChangedElsewhere", false },
};

TEST_P (PanelMasterVolumeText, ShowsAfterAChangeAndFades)
{
    build();
    // Value labels are off, so the text stays hidden until a change shows it.
    panel->showValueLabels (false);
    auto* label = child<juce::Label> ("Value_MasterVol");
    auto* fader = panel->getValueLabelFader (label);
    ASSERT_NE (fader, nullptr);
    const auto alpha = [&] { return label->findColour (juce::Label::textColourId).getFloatAlpha(); };
    ASSERT_FLOAT_EQ (alpha(), 0.0f);

    const auto before = label->getText();
    // Always differs from the current value: a value above 0.5 gives 0.2, anything else gives 0.8.
    const auto volume = engine.getParameterValue (92) > 0.5f ? 0.2f : 0.8f;
    // Either through the slider, or straight on parameter 92 as a host would.
    if (GetParam().bySlider)
        child<juce::Slider> ("MasterVol")->setValue (volume, juce::sendNotificationSync);
    else
        engine.setParameterValue (92, volume);
    // The text follows through the poll, so messages are delivered until it changes.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return label->getText() != before; }));
    EXPECT_EQ (label->getText(), engine.getParameterValueText (92, volume));
    EXPECT_FLOAT_EQ (alpha(), 1.0f);

    // The same fade as the knobs' labels: within half a second's ticks, alpha reaches zero.
    for (int tick = 0; tick < 500 / AlphaFader::fadeInterval && fader->isTimerRunning(); ++tick)
        fader->timerCallback();
    EXPECT_NEAR (alpha(), 0.0f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelMasterVolumeText, ::testing::ValuesIn (masterVolumeRows), rowName);

// Hosts set parameters to the values they already have when they sync or restore: the text
// stays hidden, as a knob's does.
TEST_F (MainControlPanelTest, MasterVolumeTextStaysHiddenWhenTheVolumeIsSetToItsOwnValue)
{
    build();
    panel->showValueLabels (false);
    auto* label = child<juce::Label> ("Value_MasterVol");
    const auto alpha = [&] { return label->findColour (juce::Label::textColourId).getFloatAlpha(); };
    deliverPendingMessages();
    ASSERT_FLOAT_EQ (alpha(), 0.0f);

    // Sets the volume to the value it already has.
    engine.setParameterValue (92, engine.getParameterValue (92));
    // Four poll periods, with messages delivered after each, so the panel's poll has surely run;
    // the text must still be hidden.
    for (int poll = 0; poll < 4; ++poll)
    {
        juce::Thread::sleep (MainControlPanel::timerInterval);
        deliverPendingMessages();
    }
    EXPECT_FLOAT_EQ (alpha(), 0.0f);
}
//==============================================================================
// What the preset name field and the value boxes show.

struct NameLabelRow
{
    const char* name;
    const char* opened; // none when null
    bool changedAfterwards;
    const char* shown;
};

struct PanelPresetName : PanelWithPresets, ::testing::WithParamInterface<NameLabelRow>
{
};

// Without a current preset the name is the one a restored state remembered, none on a
// first start: the field then shows the change mark alone.
const NameLabelRow nameLabelRows[] {
    { "NoPresetShowsTheMarkAlone", nullptr, false, "*" },
    { "CurrentPresetShowsItsName", "Beta", false, "Beta" },
    { "ChangedPresetIsMarked", "Beta", true, "*Beta" },
};

TEST_P (PanelPresetName, FollowsTheCurrentPreset)
{
    const auto& row = GetParam();
    addPresets ({ "Alpha", "Beta" });
    build();
    if (row.opened != nullptr)
        engine.getPresetManager().findPresetByPath (juce::String ("/PresetFiles/User Presets/") + row.opened)->open();
    deliverPendingMessages();
    if (row.changedAfterwards)
    {
        // Parameter 7 is moved across 0.5 so that its value surely changes, and the test waits
        // until the preset manager marks the preset changed.
        engine.setParameterValue (7, engine.getParameterValue (7) > 0.5f ? 0.1f : 0.9f);
        ASSERT_TRUE (deliverMessagesUntil ([this] { return engine.getPresetManager().isPresetChanged(); }));
    }

    auto* label = child<juce::Label> ("PresetNameLabel");
    // The label follows by polling, so the test waits for the expected text.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return label->getText() == row.shown; })) << label->getText();
    // The text is drawn in white in every case, marked or not.
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelPresetName, ::testing::ValuesIn (nameLabelRows), rowName);

// Every value box holds its parameter's text from the start; with value labels on (as the
// engine's view command says) all of them show it at full strength, and off hides them.
TEST_F (MainControlPanelTest, EveryValueLabelHoldsItsParametersText)
{
    build();
    std::vector<juce::Label*> labels;
    // Value labels are direct children whose names start with Value_. There are 73, one of them
    // Value_MasterVol.
    for (auto* each : panel->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (each); label != nullptr && label->getName().startsWith ("Value_"))
            labels.push_back (label);
    ASSERT_EQ (labels.size(), 73u);

    const auto alphaOf = [] (juce::Label* label) { return label->findColour (juce::Label::textColourId).getFloatAlpha(); };
    // Both commands are applied in turn. The labels stay visible either way, and only their alpha
    // differs: 1 with labels on, 0 with them off.
    for (const auto command : { MainControlPanel::valueLabelsOnCommand, MainControlPanel::valueLabelsOffCommand })
    {
        panel->handleCommandMessage (command);
        for (auto* label : labels)
        {
            // Filled from the start, so never empty and never the record's "..." text.
            EXPECT_TRUE (label->getText().isNotEmpty()) << label->getName();
            EXPECT_NE (label->getText(), "...") << label->getName();
            EXPECT_TRUE (label->isVisible()) << label->getName();
            EXPECT_FLOAT_EQ (alphaOf (label), command == MainControlPanel::valueLabelsOnCommand ? 1.0f : 0.0f) << label->getName();
        }
    }
}

//==============================================================================
// Opened as a host opens it in link mode, with two links: a macro driving TAVO's cutoff, and
// ZARN's cutoff linked with DOLI's.
TEST_F (MainControlPanelTest, ReviewPictureOfLinkMode)
{
    // Parameters 80 and 7 are linked, and 67 and 47.
    engine.getLinkManager().link (80, 7);
    engine.getLinkManager().link (67, 47);
    // This flag makes the new editor open in link mode.
    engine.setViewFlag (AudioEngine::showParameterLinks, true);
    const FactoryInstalled factory;
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    deliverPendingMessages();
    ASSERT_TRUE (dynamic_cast<MainControlPanel&> (*editor).getLinkEditor().isLinkMode());

    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (picture.getWidth(), 1425);
    EXPECT_TRUE (writeReviewPicture (picture, "panel-linkmode.png"));
    editor.reset();
}

// What the engine tells an open editor: restores (on any thread) and reopening.

struct EditorOpened : MainControlPanelTest
{
    // Creates the editor through the factory, replacing any earlier one, delivers its startup
    // messages and returns it as a MainControlPanel.
    MainControlPanel& open()
    {
        editor.reset (engine.createEditorIfNeeded());
        deliverPendingMessages();
        auto* opened = dynamic_cast<MainControlPanel*> (editor.get());
        EXPECT_NE (opened, nullptr);
        return *opened;
    }

    // Destroys the editor while the engine still lives.
    void close() { editor.reset(); }

    // As a host does it: on a thread of its own, while the message thread waits.
    template <typename Restore>
    static void onAnotherThread (Restore restore)
    {
        // The message thread is blocked in join, so whatever the restore posts to it waits for the
        // test's deliverPendingMessages.
        std::thread host (restore);
        host.join();
    }

    // Declared before editor, so the editor is destroyed first and the factory after it.
    const FactoryInstalled factory;
    std::unique_ptr<juce::AudioProcessorEditor> editor; // destroyed before the engine
};

// The same order as the ViewFlag enum.
const char* const viewButtonNames[] = { "TooltipButton", "LinkButton", "ValueLabelsButton", "KeyboardButton", "PresetTreeButton" };

// Checks each view button and each engine flag against the row, then the size, the tooltips and
// link mode.
void expectViewsOf (MainControlPanel& panel, const AudioEngine& engine, const OpenedRow& row)
{
    const bool flags[] = { row.tooltips, row.links, row.labels, row.keyboard, row.browser };
    for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
    {
        EXPECT_EQ (MainControlPanel::findNamedChild<juce::Button> (panel, viewButtonNames[flag])->getToggleState(), flags[flag])
            << viewButtonNames[flag];
        EXPECT_EQ (engine.getViewFlag ((AudioEngine::ViewFlag) flag), flags[flag]) << viewButtonNames[flag];
    }
    EXPECT_EQ (panel.getWidth(), row.width);
    EXPECT_EQ (panel.getHeight(), row.height);
    EXPECT_EQ (panel.areTooltipsEnabled(), row.tooltips);
    EXPECT_EQ (panel.getLinkEditor().isLinkMode(), row.links);
}

// Writes the row's five flags into the engine in ViewFlag order.
void setViewFlags (AudioEngine& engine, const OpenedRow& row)
{
    const bool flags[] = { row.tooltips, row.links, row.labels, row.keyboard, row.browser };
    for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
        engine.setViewFlag ((AudioEngine::ViewFlag) flag, flags[flag]);
}

struct PanelRestored : EditorOpened, ::testing::WithParamInterface<OpenedRow>
{
};

TEST_P (PanelRestored, StateRestoredOnAnotherThreadReachesTheOpenEditor)
{
    juce::MemoryBlock state;
    setViewFlags (engine, GetParam());
    // The state saved here carries the row's flags.
    engine.getStateInformation (state);

    // The editor opens with every flag the other way round.
    const auto& row = GetParam();
    // setViewFlags reads only the flags, so the name and size are left empty.
    setViewFlags (engine, { "", ! row.tooltips, ! row.links, ! row.labels, ! row.keyboard, ! row.browser, 0, 0 });
    auto& panel = open();

    // The restore runs on another thread; the panel must show the restored flags once messages are
    // delivered.
    onAnotherThread ([&] { engine.setStateInformation (state.getData(), (int) state.getSize()); });
    deliverPendingMessages();
    expectViewsOf (panel, engine, row);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelRestored, ::testing::ValuesIn (openedRows), rowName);

TEST_F (EditorOpened, PresetDataAppliedOnAnotherThreadMovesTheSplitSlider)
{
    // Split points 40, 60 and 80 are stored in the preset data, and the engine then goes back to
    // the defaults, so the panel opens on the defaults.
    const int points[] = { 40, 60, 80 };
    for (int k = 0; k < 3; ++k)
        engine.setSplitPoint (k, points[k]);
    juce::MemoryBlock preset;
    engine.getPresetData (preset);
    for (int k = 0; k < 3; ++k)
        engine.setSplitPoint (k, AudioEngine::defaultSplitPoints[(size_t) k]);

    auto& panel = open();
    auto* split = MainControlPanel::findNamedChild<juce::Slider> (panel, "SplitPointSlider");
    ASSERT_NE (split, nullptr);
    // The middle thumb shows split point 1.
    ASSERT_EQ (split->getValue(), AudioEngine::defaultSplitPoints[1]);

    onAnotherThread ([&] { EXPECT_TRUE (engine.setPresetData (preset)); });
    deliverPendingMessages();
    // After the preset data is applied on another thread, the min, middle and max thumbs show
    // points 0, 1 and 2.
    EXPECT_EQ (split->getMinValue(), 40.0);
    EXPECT_EQ (split->getValue(), 60.0);
    EXPECT_EQ (split->getMaxValue(), 80.0);
}

// Views changed on the panel live in the engine, so a new panel starts from them.
TEST_F (EditorOpened, ClosingAndReopeningKeepsTheViews)
{
    auto& first = open();
    // One click per button flips each view away from the engine's defaults.
    for (const auto* name : { "TooltipButton", "LinkButton", "ValueLabelsButton", "KeyboardButton", "PresetTreeButton" })
        MainControlPanel::findNamedChild<juce::Button> (first, name)->triggerClick();
    deliverPendingMessages();
    close();

    // The defaults are tooltips, keyboard and browser on, with links and labels off. Flipped, that
    // leaves links and labels only, and without keyboard and browser the size is 1195 by 666.
    const OpenedRow flipped { "", false, true, true, false, false, 1195, 666 };
    // Checked on two reopenings, so opening an editor does not change the stored views.
    expectViewsOf (open(), engine, flipped);
    close();
    expectViewsOf (open(), engine, flipped);
}

//==============================================================================
// The panel while the engine plays: device LEDs.

// Counts the repaints a component asks for, without a window to paint into.
struct RepaintCounter final : juce::CachedComponentImage
{
    // Draws nothing; only the invalidate calls matter here.
    void paint (juce::Graphics&) override {}
    // Each invalidate call, whether for the whole component or for an area, adds one to repaints
    // through count.
    bool invalidateAll() override { return count(); }
    bool invalidate (const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}

    // Returns false for every call it counts.
    bool count()
    {
        ++repaints;
        return false;
    }

    // Tests zero it after setup, so only the repaints of the step under test count.
    int repaints = 0;
};

// LED names by index; engineValue uses the same order of glide, gate, the two LFOs and drive.
const char* const ledNames[] = { "LED_Glide", "LED_Gate", "LED_LFO1", "LED_LFO2", "LED_Drive" };
// Each LED strip has frames 0 to 511. frameFor clamps a value to 0..1 and rounds 511 times it, so
// 0.5 gives 256, 1.0 gives 511 and anything below 0 gives 0.
constexpr int numLedFrames = 512;

struct PanelPlaying : MainControlPanelTest
{
    // Prepares the engine for 44100 Hz in 512-sample blocks before each test builds the panel.
    void SetUp() override
    {
        scratch.prepare (44100.0, blockSize);
        scratch.listenOnFiveChannels(); // device d plays channel d + 1
    }

    // device 0..3
    static juce::MidiMessage noteOn (int device, int note) { return juce::MidiMessage::noteOn (device + 2, note, (juce::uint8) 100); }
    // Devices 0 to 3 play on MIDI channels 2 to 5.
    static juce::MidiMessage noteOff (int device, int note) { return juce::MidiMessage::noteOff (device + 2, note); }

    // All events go at sample 0 of the first block, and later blocks get none. So render(events,
    // 4) plays the events and then three blocks without input.
    void render (const std::vector<juce::MidiMessage>& events, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (const auto& event : events)
            midi.addEvent (event, 0);
        for (int block = 0; block < blocks; ++block)
        {
            engine.processBlock (buffer, midi);
            midi.clear();
        }
    }

    // LED child names are the device number counted from 1, an underscore and the LED name; device
    // 0 with index 1 gives 1_LED_Gate.
    ImageStripIndictorComponent& led (int device, int index) const
    {
        auto* found = child<ImageStripIndictorComponent> (juce::String (device + 1) + "_" + ledNames[index]);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // The frame an LED shows for an engine value.
    static int frameFor (float value) { return (int) ((numLedFrames - 1) * juce::jlimit (0.0f, 1.0f, value) + 0.5f); }

    // The engine value each LED shows: glide and gate as 0 or 1, the two LFO display values, and
    // the loudest voice level for drive.
    float engineValue (int device, int index) const
    {
        switch (index)
        {
            case 0: return engine.isAnyVoiceGliding (device) ? 1.0f : 0.0f;
            case 1: return engine.isAnyVoiceActive (device) ? 1.0f : 0.0f;
            case 2: return engine.getLfoDisplayValue (device, 0);
            case 3: return engine.getLfoDisplayValue (device, 1);
            default: return engine.getMaxVoiceLevel (device);
        }
    }

    // One held note per device; device 1 (TAVO) holds a second one that glides.
    void playOneNotePerDevice()
    {
        // Parameter 0 switches glide on for device 0, so that device's second note glides.
        engine.setParameterValue (0, 1.0f); // TAVO's glide
        // Four blocks with one note per device, then four more with device 0's second note.
        render ({ noteOn (0, 48), noteOn (1, 55), noteOn (2, 60), noteOn (3, 64) }, 4);
        render ({ noteOn (0, 52) }, 4);
    }

    // Samples per block, shared by prepare and render.
    static constexpr int blockSize = 512;
};

TEST_F (PanelPlaying, LedsFollowTheEngineAndRepaintOnlyWhenTheirFrameChanges)
{
    build();
    std::map<ImageStripIndictorComponent*, RepaintCounter*> counters;
    for (int device = 0; device < 4; ++device)
        for (int index = 0; index < 5; ++index)
        {
            // Each LED gets a counter of its own, which the LED owns once it is set.
            auto* counter = new RepaintCounter();
            led (device, index).setCachedComponentImage (counter); // the LED owns it
            // Setting the image may already count, so the count starts from zero here.
            counter->repaints = 0;
            counters[&led (device, index)] = counter;
        }

    // Records each LED's frame, zeroes the counters and runs one LED update. It then checks that
    // each frame matches the engine and that an LED repainted exactly when its frame changed.
    const auto tickAndCheck = [&] (const char* when)
    {
        std::map<ImageStripIndictorComponent*, int> framesBefore;
        for (auto& [indicator, counter] : counters)
        {
            framesBefore[indicator] = indicator->frame.getCurrentIndex();
            counter->repaints = 0;
        }

        panel->updateLeds();

        for (int device = 0; device < 4; ++device)
            for (int index = 0; index < 5; ++index)
            {
                auto& indicator = led (device, index);
                const auto frame = indicator.frame.getCurrentIndex();
                EXPECT_EQ (frame, frameFor (engineValue (device, index))) << when << " " << indicator.getName();
                EXPECT_EQ (counters[&indicator]->repaints > 0, frame != framesBefore[&indicator]) << when << " " << indicator.getName();
            }
    };

    // Before any note, every frame already matches the engine.
    tickAndCheck ("silent");
    playOneNotePerDevice();
    tickAndCheck ("playing");
    for (int device = 0; device < 4; ++device)
    {
        // The gate is full on every device and the drive is above zero.
        EXPECT_EQ (led (device, 1).frame.getCurrentIndex(), numLedFrames - 1) << "gate of device " << device;
        EXPECT_GT (led (device, 4).frame.getCurrentIndex(), 0) << "drive of device " << device;
    }
    // Only device 0 glides.
    EXPECT_EQ (led (0, 0).frame.getCurrentIndex(), numLedFrames - 1) << "TAVO glides";
    EXPECT_EQ (led (1, 0).frame.getCurrentIndex(), 0) << "MERU holds one note";

    // Nothing rendered since: no LED changes, none repaints.
    tickAndCheck ("still");
    // Nothing was rendered since the last update, so no frame changed and no LED may repaint.
    for (auto& [indicator, counter] : counters)
        EXPECT_EQ (counter->repaints, 0) << indicator->getName();

    // One block that releases all five notes is enough to close every gate.
    render ({ noteOff (0, 48), noteOff (0, 52), noteOff (1, 55), noteOff (2, 60), noteOff (3, 64) }, 1);
    tickAndCheck ("released");
    for (int device = 0; device < 4; ++device)
        EXPECT_EQ (led (device, 1).frame.getCurrentIndex(), 0) << "gate of device " << device;
}

//==============================================================================
// A rename onto another preset asks through the open panel.

using Quellmark::Misc::PresetManager;
using RenameMode = PresetManager::FileRepresentingItem::RenameMode;
// The path prefix of the user preset folder in the preset tree.
const juce::String userPresets = "/PresetFiles/User Presets/";

struct PanelAsksBeforeOverwriting : EditorOpened
{
    // "Bass" and "New Preset", saved with different values; returns New Preset's data.
    juce::String saveTwoPresets()
    {
        // Saved first under Bass. Parameter 7 then changes, and the next save makes a second
        // preset, New Preset.
        auto& manager = engine.getPresetManager();
        manager.selectPresetByPath (userPresets + "Bass");
        manager.saveCurrentPreset();
        // Bass's file contents, kept to check later whether it was overwritten.
        bassData = fileOf ("Bass").loadFileAsString();
        engine.setParameterValue (7, 0.125f);
        manager.saveCurrentPreset();
        return fileOf ("New Preset").loadFileAsString();
    }

    // The file behind a preset in the user folder, or an empty File with a recorded failure when
    // it is not found.
    juce::File fileOf (const juce::String& name) const
    {
        auto* item = dynamic_cast<PresetManager::FileRepresentingItem*> (engine.getPresetManager().findItemByPath (userPresets + name));
        EXPECT_NE (item, nullptr) << name;
        return item != nullptr ? item->getFile() : juce::File();
    }

    void renameNewPresetToBass()
    {
        auto* item = dynamic_cast<PresetManager::FileRepresentingItem*> (engine.getPresetManager().findItemByPath (userPresets + "New Preset"));
        ASSERT_NE (item, nullptr);
        // With RenameMode::ask, the rename onto an existing name asks before replacing Bass when
        // an editor is open.
        item->renameTo ("Bass", RenameMode::ask);
    }

    // The first MessageBox among the panel's direct children, or nullptr.
    static Quellmark::GUI::MessageBox* boxOver (const juce::Component& panel)
    {
        for (auto* each : panel.getChildren())
            if (auto* box = dynamic_cast<Quellmark::GUI::MessageBox*> (each))
                return box;
        return nullptr;
    }

    juce::String bassData;
};

TEST_F (PanelAsksBeforeOverwriting, QuestionNamesThePresetAndOffersOverwriteOrKeepBoth)
{
    saveTwoPresets();
    auto& panel = open();
    renameNewPresetToBass();

    auto* box = boxOver (panel);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getTitle(), "Rename Preset");
    EXPECT_EQ (box->getMessage(), "The Preset \"Bass\" already exists.\n\nDo you want to overwrite it with the current preset data?");
    // Buttons 1 and 3 carry the two answers; button 2 is either absent or hidden.
    for (const auto& [number, text] : { std::pair (1, "Overwrite"), std::pair (3, "Keep Both") })
    {
        auto* button = box->findChildButton ("Button " + juce::String (number));
        ASSERT_NE (button, nullptr) << number;
        EXPECT_EQ (button->getButtonText(), text);
        EXPECT_TRUE (button->isVisible()) << number;
    }
    auto* middle = box->findChildButton ("Button 2");
    EXPECT_TRUE (middle == nullptr || ! middle->isVisible());
    // The rename waits for the answer.
    EXPECT_TRUE (fileOf ("New Preset").existsAsFile()) << "nothing happens before the answer";
}

struct OverwriteRow
{
    const char* name;
    bool editorOpen;
    int button; // the box's button clicked; 0: the panel closes instead
    bool overwritten;
};

struct PanelOverwriteReply : PanelAsksBeforeOverwriting, ::testing::WithParamInterface<OverwriteRow>
{
};

// In every case New Preset's file is gone afterwards. Only Overwrite leaves Bass with New Preset's
// data and a single file; the other cases keep both, as two files.
const OverwriteRow overwriteRows[] {
    { "OverwriteReplacesThePreset", true, 1, true },
    { "KeepBothKeepsBoth", true, 3, false },
    { "PanelClosedWhileAskingKeepsBoth", true, 0, false },
    { "NoEditorKeepsBothWithoutAsking", false, 0, false },
};

TEST_P (PanelOverwriteReply, DecidesWhatTheRenameDoes)
{
    const auto& row = GetParam();
    const auto newData = saveTwoPresets();
    const auto folder = fileOf ("Bass").getParentDirectory();
    if (row.editorOpen)
        open();

    renameNewPresetToBass();
    if (row.editorOpen)
    {
        // Found through the editor, since the test keeps no pointer to the box.
        auto* box = boxOver (*editor);
        ASSERT_NE (box, nullptr);
        if (row.button != 0)
            box->findChildButton ("Button " + juce::String (row.button))->triggerClick();
        else
            close();
    }
    // Delivers what the answer or the closing posted.
    deliverPendingMessages();

    EXPECT_FALSE (folder.getChildFile ("New Preset.prs").exists());
    EXPECT_EQ (folder.getChildFile ("Bass.prs").loadFileAsString(), row.overwritten ? newData : bassData);
    // Counts the .prs files in the folder: 1 after overwriting, 2 when both are kept.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.prs").size(), row.overwritten ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelOverwriteReply, ::testing::ValuesIn (overwriteRows), rowName);

//==============================================================================
// The on-screen keyboard shows notes from MIDI input as it shows its own.

struct KeyLightRow
{
    const char* name;
    bool fromMidi; // else played on the on-screen keyboard
    int note;
    int device; // 0..3, by the split points 32, 64, 96
};

struct PanelKeyboardLight : PanelPlaying, ::testing::WithParamInterface<KeyLightRow>
{
    // A snapshot of the keyboard and the colour on the key's centre line: black keys at their
    // centre, white keys 12 pixels above their bottom.
    juce::Colour keyColour (MultiColoredMidiKeyboard& board, int note) const
    {
        const auto key = board.getRectangleForKey (note);
        const auto picture = board.createComponentSnapshot (board.getLocalBounds());
        // Low on a white key, clear of the black keys and the octave label.
        const auto y = juce::MidiMessage::isMidiNoteBlack (note) ? key.getCentreY() : key.getBottom() - 12.0f;
        return picture.getPixelAt ((int) key.getCentreX(), (int) y);
    }
};

// With split points 32, 64 and 96, note 29 is below 32 and goes to device 0, 50 to device 1, 70 to
// device 2 and 100 to device 3.
const KeyLightRow keyLightRows[] {
    { "MidiNoteOfTavo", true, 29, 0 },
    { "MidiNoteOfMeru", true, 50, 1 },
    { "MidiBlackKeyOfDoli", true, 70, 2 },
    { "MidiNoteOfZarn", true, 100, 3 },
    { "OwnNoteOfMeru", false, 50, 1 },
    { "OwnBlackKeyOfDoli", false, 70, 2 },
};

TEST_P (PanelKeyboardLight, HeldKeyTakesItsDevicesColourAndOnlyOwnNotesEnterTheKeyboard)
{
    const auto& row = GetParam();
    engine.setMidiReceiveChannel (0, 0, false); // omni: every note to the split
    engine.setParameterValue (88, 0.2f);         // SPLIT
    build();
    auto* board = child<MultiColoredMidiKeyboard> ("Keyboard");
    ASSERT_NE (board, nullptr);
    // The note must lie within the keyboard's shown range, or its key could not be seen.
    ASSERT_TRUE (board->getRangeStart() <= row.note && row.note <= board->getRangeEnd());
    // The key's colour before any note, compared after the release.
    const auto unlit = keyColour (*board, row.note);

    // Counts the keyboard's repaints; the board owns it.
    auto* counter = new RepaintCounter();
    board->setCachedComponentImage (counter);
    // One timer run first, so the count then starts from zero.
    board->timerCallback();
    counter->repaints = 0;

    if (row.fromMidi)
        render ({ juce::MidiMessage::noteOn (1, row.note, (juce::uint8) 100) }, 1);
    else
    {
        // An own note goes into the keyboard state, and then one block runs.
        engine.getKeyboardState().noteOn (1, row.note, 0.8f);
        render ({}, 1);
    }
    board->timerCallback();
    EXPECT_GT (counter->repaints, 0) << "the timer repaints the key";
    // Removes the counter, which the board then deletes, before the snapshots are taken.
    board->setCachedComponentImage (nullptr);

    EXPECT_EQ (engine.getNoteDevice (row.note), row.device);
    EXPECT_EQ (keyColour (*board, row.note), deviceColours[(size_t) row.device]);
    // Only own notes are in the keyboard state; MIDI input lights the key without entering the
    // state.
    EXPECT_EQ (engine.getKeyboardState().isNoteOn (1, row.note), ! row.fromMidi);

    if (row.fromMidi)
        render ({ juce::MidiMessage::noteOff (1, row.note) }, 1);
    else
        engine.getKeyboardState().noteOff (1, row.note, 0.0f);
    board->timerCallback();
    // After the release and a timer run, the key is back to its unlit colour.
    EXPECT_EQ (keyColour (*board, row.note), unlit);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelKeyboardLight, ::testing::ValuesIn (keyLightRows), rowName);

TEST_F (PanelPlaying, MidiNotesOnChannelsTheKeyboardDoesNotShowStayDark)
{
    engine.setMidiReceiveChannel (0, 1, false);
    build();
    auto* board = child<MultiColoredMidiKeyboard> ("Keyboard");
    const auto picture = [&] { return board->createComponentSnapshot (board->getLocalBounds()); };
    const auto before = picture();

    render ({ juce::MidiMessage::noteOn (2, 50, (juce::uint8) 100) }, 1); // device 1 on channel 2 plays it
    board->timerCallback();
    const auto after = picture();
    // Every third pixel in both directions is compared, and the first difference stops the test.
    for (int x = 0; x < before.getWidth(); x += 3)
        for (int y = 0; y < before.getHeight(); y += 3)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}

// In a real window the panel's polls ride the window's display refresh: a value set elsewhere
// reaches its control, the preset name its changed mark, a held note lights its device's
// gate LED and the meter repaints.
TEST_F (PanelPlaying, InAWindowItsPollsFollowTheEngine)
{
    if (juce::SystemStats::getEnvironmentVariable ("ZARN_SCREENSHOT_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "only on the private X server of tools/xvfb-run.sh";

    build();
    panel->addToDesktop (0);
    panel->setVisible (true);
    // Waits for the window's peer, since the polls ride its display refresh.
    ASSERT_TRUE (deliverMessagesUntil ([this] { return panel->getPeer() != nullptr; }));
    auto* meter = child ("MeterL");
    ASSERT_NE (meter, nullptr);
    auto* meterRepaints = new RepaintCounter();
    meter->setCachedComponentImage (meterRepaints); // the meter owns it
    // Lets the window settle, then counts meter repaints from zero.
    settleFor (100);
    meterRepaints->repaints = 0;

    // Every poll of the panel runs on the window's display refresh, none on a timer of its own.
    const std::pair<const char*, const Quellmark::Misc::DisplayRefreshPoll*> polls[] {
        { "the parameters", &panel->getParameterPoll() },
        { "the LEDs", &panel->getLedPoll() },
        { "the keyboard", &child<MultiColoredMidiKeyboard> ("Keyboard")->getPoll() },
        { "the left meter", &child<Quellmark::GUI::LevelMeterDisplay> ("MeterL")->getPoll() },
        { "the right meter", &child<Quellmark::GUI::LevelMeterDisplay> ("MeterR")->getPoll() },
        { "the preset mark", engine.getPresetManager().getMarkPoll() },
    };
    // Each poll must exist and be driven by the display refresh.
    for (const auto& [name, poll] : polls)
    {
        ASSERT_NE (poll, nullptr) << name;
        EXPECT_TRUE (poll->isDrivenByDisplay()) << name;
    }

    engine.setParameterValue (91, 1.0f); // monophonic, as MIDI or a host sets it
    // Parameter 91 must reach the monophonic button through the parameter poll.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return child<juce::Button> ("MonophonButton")->getToggleState(); })) << "the control";
    // The same change marks the preset changed, which the name field shows with a trailing
    // asterisk.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return child<juce::Label> ("PresetNameLabel")->getText().endsWith ("*"); })) << "the mark";
    playOneNotePerDevice();
    // Device 1 holds a note, so its gate must reach the last frame.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return led (1, 1).frame.getCurrentIndex() == numLedFrames - 1; })) << "the gate LED";
    // Any repaint of the meter counts.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return meterRepaints->repaints > 0; })) << "the meter";
    panel->removeFromDesktop();
}

//==============================================================================
// Opened as a host opens it, one note held per device (omni, SPLIT), after rendered blocks:
// the keys in the four device colours, the LEDs lit, both meters moving.
TEST_F (PanelPlaying, ReviewPictureWhilePlaying)
{
    engine.setMidiReceiveChannel (0, 0, false);
    engine.setParameterValue (88, 0.2f); // SPLIT
    // One block before the editor opens, so the meter starts from silence.
    render ({}, 1);

    const FactoryInstalled factory;
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    deliverPendingMessages();
    auto& playing = dynamic_cast<MainControlPanel&> (*editor);
    auto* meter = MainControlPanel::findNamedChild<juce::Component> (playing, "MeterL");
    ASSERT_NE (meter, nullptr);
    // The meter before any note.
    const auto silentMeter = meter->createComponentSnapshot (meter->getLocalBounds());

    // One note per device by the split points, all on channel 1.
    const int notes[] = { 29, 50, 70, 100 };
    std::vector<juce::MidiMessage> noteOns;
    for (const auto note : notes)
        noteOns.push_back (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110));
    // 24 blocks of 512 samples, 12288 samples or about 0.28 s at 44100 Hz, with the notes held.
    render (noteOns, 24);
    // The LEDs and the keyboard are updated by hand here instead of by their polls.
    playing.updateLeds();
    MainControlPanel::findNamedChild<MultiColoredMidiKeyboard> (playing, "Keyboard")->timerCallback();

    for (int device = 0; device < 4; ++device)
    {
        EXPECT_EQ (engine.getNoteDevice (notes[device]), device);
        auto* gate = MainControlPanel::findNamedChild<ImageStripIndictorComponent> (playing, juce::String (device + 1) + "_LED_Gate");
        EXPECT_EQ (gate->frame.getCurrentIndex(), numLedFrames - 1) << device;
    }
    const auto playingMeter = meter->createComponentSnapshot (meter->getLocalBounds());
    int lit = 0;
    // Counts the pixels along the meter's middle row that differ from the silent picture; more
    // than 10 means the meter moved.
    for (int x = 0; x < playingMeter.getWidth(); ++x)
        lit += playingMeter.getPixelAt (x, playingMeter.getHeight() / 2) != silentMeter.getPixelAt (x, silentMeter.getHeight() / 2) ? 1 : 0;
    EXPECT_GT (lit, 10) << "the meter moves";

    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (writeReviewPicture (picture, "panel-playing.png"));
    editor.reset();
}

} // namespace
