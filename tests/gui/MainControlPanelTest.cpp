// The editor panel over a scratch engine with the product's resources: what construction
// builds (size, children, tooltips, knob steps, link items) and what it does when the layout
// record lacks children it looks up.

#include "gui/ComponentLayoutWriter.h"
#include "gui/MainControlPanel.h"
#include "gui/ResourceProvider.h"
#include "linking/LinkableParameterKnob.h"

#include "common/ApplicationPropertiesUser.h"
#include "GeneratedResources.h"
#include "MessageLoop.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace
{

using namespace Quellmark::Resources;

template <typename... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded (Ts...) -> Overloaded<Ts...>;

// The product's resources, but the panel's record without the named entries.
class RecordWithout final : public ResourceProvider
{
public:
    explicit RecordWithout (const std::set<juce::String>& left) : record (rewrite (left)) {}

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
        const auto shipped = readLayoutRecord ("MainControlPanel");
        ComponentLayoutWriter writer (shipped.width, shipped.height);
        for (const auto& entry : shipped.entries)
            if (left.count (entry.place.name) == 0)
                std::visit (Overloaded { [&] (std::monostate) { writer.add (entry.place); },
                                         [&] (const auto& payload) { writer.add (entry.place, payload); } },
                            entry.payload);
        return writer.getRecord();
    }

    const ResourceProvider& product = ResourceProvider::getCurrent();
    const juce::MemoryBlock record;
    const ScopedOverride inUse { *this };
};

struct MainControlPanelTest : ::testing::Test
{
    void build (const std::set<juce::String>& leftOut = {})
    {
        if (! leftOut.empty())
            provider.emplace (leftOut);
        panel = std::make_unique<MainControlPanel> (engine);
    }

    template <typename T = juce::Component>
    T* child (const juce::String& name) const
    {
        return MainControlPanel::findNamedChild<T> (*panel, name);
    }

    const LinkItem* itemOf (const LayoutRecord& record, const juce::String& placeholder) const
    {
        const auto& place = record.find (placeholder)->place;
        const juce::Rectangle<int> bounds (place.x, place.y, place.width, place.height);
        for (const auto& item : panel->getLinkEditor().getItems())
            if (item->bounds == bounds)
                return item.get();
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ScratchEngine scratch { "MainControlPanelTest" };
    AudioEngine& engine = *scratch.engine;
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

    for (auto* each : panel->getChildren())
    {
        EXPECT_FALSE (each->getName().startsWith ("LinkerPar_")) << each->getName();
        EXPECT_FALSE (each->getName().startsWith ("LinkerGrp_")) << each->getName();
    }
    EXPECT_EQ (panel->getLinkEditor().getItems().size(), 72u + 16u);

    ASSERT_NE (child ("PresetTree"), nullptr);
    EXPECT_FALSE (child ("PresetTree")->isVisible());
    for (const auto* hidden : { "RandomGroup", "RandomButton", "RandomAmount", "RandomAmountValue", "CPUWarnDisplay", "CPUOverDisplay" })
    {
        ASSERT_NE (child (hidden), nullptr) << hidden;
        EXPECT_FALSE (child (hidden)->isVisible()) << hidden;
    }
}

struct TooltipRow
{
    const char* name;
    const char* child;
    const char* tooltip;
};

struct PanelTooltips : MainControlPanelTest, ::testing::WithParamInterface<TooltipRow>
{
};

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
            const auto isTune = tunes.contains (knob->getName());
            EXPECT_EQ (knob->getSteps(), isTune ? 48 : 0) << knob->getName();
            EXPECT_EQ (knob->getFineSteps(), isTune ? 4800 : 0) << knob->getName();
        }
    EXPECT_EQ (knobs, 72);

    ASSERT_NE (child<LinkableParameterKnob> ("4_Emphasis"), nullptr);
    EXPECT_EQ (child<LinkableParameterKnob> ("4_Emphasis")->getIndex(), 72);
    EXPECT_EQ (child<LinkableParameterKnob> ("Macro8")->getIndex(), 87);
    EXPECT_EQ (child<LinkableParameterKnob> ("1_Drive")->getIndex(), 18);
}

TEST_F (MainControlPanelTest, GroupItemsListTheirKnobsAndTheDeviceGroupLeavesMidiOnOut)
{
    const auto record = readLayoutRecord ("MainControlPanel");
    build();

    const auto* vcf = itemOf (record, "LinkerGrp_4_VCF");
    ASSERT_NE (vcf, nullptr);
    EXPECT_TRUE (vcf->isGroup);
    EXPECT_EQ (vcf->indices, (std::vector<int> { 67, 69, 72, 70, 71 }));
    EXPECT_EQ (vcf->parameterSet->getIndices(), (std::vector<int> { 67, 68, 69, 72, 70, 71 }));
    EXPECT_EQ (vcf->parameterSet->getTypeName(), "VCF");

    const auto* zarn = itemOf (record, "LinkerGrp_ZARN");
    ASSERT_NE (zarn, nullptr);
    EXPECT_EQ (zarn->indices.size(), 16u);
    EXPECT_EQ (zarn->parameterSet->getIndices().size(), 19u);
    for (const auto& list : { zarn->indices, zarn->parameterSet->getIndices() })
        EXPECT_EQ (std::count (list.begin(), list.end(), 79), 0);

    const auto* macro = itemOf (record, "LinkerPar_Macro3");
    ASSERT_NE (macro, nullptr);
    EXPECT_EQ (macro->indices, std::vector<int> { 82 });
    EXPECT_TRUE (macro->renamable);
    EXPECT_EQ (macro->colour, juce::Colour (0xff5f6062));
}

TEST_F (MainControlPanelTest, MissingParameterPlaceholderDropsOnlyItsItem)
{
    build ({ "LinkerPar_3_Freq" });
    std::set<int> singles;
    for (const auto& item : panel->getLinkEditor().getItems())
        if (item->isSingle())
            singles.insert (item->indices.front());

    EXPECT_EQ (singles.count (47), 0u);
    EXPECT_EQ (singles.size(), 71u);
    EXPECT_EQ (panel->getLinkEditor().getItems().size(), 71u + 16u);
}

// Without the backgrounds and the CPU displays the panel still builds: they are skipped.
TEST_F (MainControlPanelTest, RecordWithoutBackgroundsAndCpuDisplaysStillBuilds)
{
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
    EXPECT_EQ (label->getText(), engine.getParameterValueText (92, engine.getParameterValue (92)));
    EXPECT_NE (label->getText(), "...");
}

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
    if (GetParam().stored != nullptr)
    {
        Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", engine.getSettingsFolder());
        settings.setValue ("EnableCPUWarning", GetParam().stored);
    }
    build();
    EXPECT_EQ (panel->isCpuWarningEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelCpuWarning, ::testing::ValuesIn (cpuWarningRows), rowName);

// The standalone program's CPU monitor shows the displays through the panel; switching the
// warning off in the preferences hides whatever was shown.
TEST_F (MainControlPanelTest, CpuDisplaysShowWhatTheMonitorSaysAndGoWhenTheWarningIsSwitchedOff)
{
    build();
    StandalonePanel& standalone = *panel;
    auto* overload = child ("CPUOverDisplay");
    auto* warning = child ("CPUWarnDisplay");
    ASSERT_NE (overload, nullptr);
    ASSERT_NE (warning, nullptr);

    standalone.setCpuOverloadDisplayVisible (true);
    EXPECT_TRUE (overload->isVisible());
    EXPECT_FALSE (warning->isVisible());
    standalone.setCpuOverloadDisplayVisible (false);
    standalone.setCpuWarningDisplayVisible (true);
    EXPECT_FALSE (overload->isVisible());
    EXPECT_TRUE (warning->isVisible());

    standalone.setCpuOverloadDisplayVisible (true);
    static_cast<EditorControls&> (*panel).setCpuWarningEnabled (false);
    EXPECT_FALSE (standalone.isCpuWarningEnabled());
    EXPECT_FALSE (overload->isVisible());
    EXPECT_FALSE (warning->isVisible());
}

//==============================================================================
struct KeyRow
{
    const char* name;
    juce::KeyPress key;
    bool kept;
};

struct PanelKeys : MainControlPanelTest, ::testing::WithParamInterface<KeyRow>
{
};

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
    FactoryInstalled() { AudioEngine::setEditorFactory ([] (AudioEngine& e) -> juce::AudioProcessorEditor* { return new MainControlPanel (e); }); }
    ~FactoryInstalled() { AudioEngine::setEditorFactory (nullptr); }
};

TEST_F (MainControlPanelTest, WithoutAFactoryTheEngineGivesJucesGenericEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditor());
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
}

struct OpenedRow
{
    const char* name;
    bool tooltips, links, labels, keyboard, browser;
    int width, height;
};

struct PanelOpened : MainControlPanelTest, ::testing::WithParamInterface<OpenedRow>
{
};

const OpenedRow openedRows[] {
    { "Defaults", true, false, false, true, true, 1425, 751 },
    { "EverythingOff", false, false, false, false, false, 1195, 666 },
    { "LinksAndLabelsOnBrowserOff", false, true, true, true, false, 1195, 751 },
};

TEST_P (PanelOpened, RestoresTheEnginesFiveViewFlags)
{
    const auto& row = GetParam();
    const bool flags[] = { row.tooltips, row.links, row.labels, row.keyboard, row.browser };
    for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
        engine.setViewFlag ((AudioEngine::ViewFlag) flag, flags[flag]);

    const FactoryInstalled factory;
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    auto* opened = dynamic_cast<MainControlPanel*> (editor.get());
    ASSERT_NE (opened, nullptr);
    deliverPendingMessages();

    EXPECT_EQ (opened->getWidth(), row.width);
    EXPECT_EQ (opened->getHeight(), row.height);
    EXPECT_EQ (opened->getTooltipWindow() != nullptr, row.tooltips);
    EXPECT_EQ (opened->getLinkEditor().isLinkMode(), row.links);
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
    if (GetParam().command == MainControlPanel::keyboardOnCommand || GetParam().command == MainControlPanel::keyboardOffCommand)
        EXPECT_EQ (tree->getHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (Rows, PanelViewCommand, ::testing::ValuesIn (viewCommandRows), rowName);

TEST_F (MainControlPanelTest, TooltipButtonTwiceCreatesThenDeletesTheWindowAndStoresTheFlag)
{
    engine.setViewFlag (AudioEngine::showTooltips, false);
    build();
    auto* button = child<juce::Button> ("TooltipButton");
    ASSERT_NE (button, nullptr);

    button->triggerClick();
    deliverPendingMessages();
    EXPECT_NE (panel->getTooltipWindow(), nullptr);
    EXPECT_TRUE (engine.getViewFlag (AudioEngine::showTooltips));

    button->triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (panel->getTooltipWindow(), nullptr);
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
    deliverPendingMessages();
    // From another mode, so that every row is a change.
    child<juce::ComboBox> ("VoiceMode")->setSelectedId (row.itemId == 3 ? 1 : 3, juce::sendNotificationSync);
    deliverPendingMessages();

    child<juce::ComboBox> ("VoiceMode")->setSelectedId (row.itemId, juce::sendNotificationSync);
    deliverPendingMessages();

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
    deliverMessagesUntil ([&] { return child ("SplitPointSlider")->isVisible(); });

    EXPECT_EQ (child<juce::ComboBox> ("VoiceMode")->getSelectedId(), 2);
    EXPECT_TRUE (child<juce::Button> ("MonophonButton")->getToggleState());
    EXPECT_TRUE (child ("SplitPointSlider")->isVisible());
}

TEST_F (MainControlPanelTest, SplitSlidersMiddleThumbSetsSplitPointTwoAndNothingElse)
{
    build();
    deliverPendingMessages();
    for (int index = 0; index < engine.getNumDirtyCheckedParameters(); ++index)
        engine.getAndClearParameterDirtyFlag (index);
    engine.setPresetSaved (true);

    child<juce::Slider> ("SplitPointSlider")->setValue (64.0, juce::sendNotificationSync);

    EXPECT_EQ (engine.getSplitPoint (1), 64);
    EXPECT_EQ (engine.getSplitPoint (0), AudioEngine::defaultSplitPoints[0]);
    EXPECT_EQ (engine.getSplitPoint (2), AudioEngine::defaultSplitPoints[2]);
    EXPECT_FALSE (engine.isPresetChanged());
    for (int index = 0; index < engine.getNumDirtyCheckedParameters(); ++index)
        EXPECT_FALSE (engine.getAndClearParameterDirtyFlag (index)) << index;
}

//==============================================================================
TEST_F (MainControlPanelTest, KeyboardChannelOutsideOneToSixteenIsOmni)
{
    build();
    auto* board = child<juce::MidiKeyboardComponent> ("Keyboard");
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
    auto* fader = panel->getValueLabelFader (label);
    ASSERT_NE (fader, nullptr);
    const auto alpha = [&] { return label->findColour (juce::Label::textColourId).getFloatAlpha(); };
    const auto ticksInHalfASecond = 500 / AlphaFader::fadeInterval;

    for (const auto on : { false, true })
    {
        panel->showValueLabels (on);
        engine.setParameterValue (27, on ? 0.25f : 0.75f);
        child<LinkableParameterKnob> ("2_Freq")->parameterChanged (27, engine.getParameterValue (27));
        EXPECT_FLOAT_EQ (alpha(), 1.0f) << on;
        EXPECT_EQ (fader->isTimerRunning(), ! on);

        // The fader's ticks, driven here rather than by the clock.
        for (int tick = 0; tick < ticksInHalfASecond && fader->isTimerRunning(); ++tick)
        {
            EXPECT_GT (alpha(), 0.0f) << on << " tick " << tick;
            fader->timerCallback();
        }
        EXPECT_NEAR (alpha(), on ? 1.0f : 0.0f, 1.0e-3f) << on;
    }
}

//==============================================================================
// Opened as a host opens it, with the engine's default view flags: keyboard and browser.
TEST_F (MainControlPanelTest, ReviewPictureOfTheDefaultPanel)
{
    const FactoryInstalled factory;
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine.createEditorIfNeeded());
    deliverPendingMessages();
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (picture.getWidth(), 1425);
    EXPECT_EQ (picture.getHeight(), 751);
    EXPECT_TRUE (writeReviewPicture (picture, "panel.png"));

    editor->handleCommandMessage (MainControlPanel::keyboardOffCommand);
    editor->handleCommandMessage (MainControlPanel::presetTreeOffCommand);
    const auto compact = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (compact.getWidth(), 1195);
    EXPECT_EQ (compact.getHeight(), 666);
    EXPECT_TRUE (writeReviewPicture (compact, "panel-compact.png"));
    editor.reset();
}

} // namespace
