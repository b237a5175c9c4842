// The editor panel over a scratch engine with the product's resources: what construction
// builds (size, children, tooltips, knob steps, link items) and what it does when the layout
// record lacks children it looks up.

#include "gui/ComponentLayoutWriter.h"
#include "gui/MainControlPanel.h"
#include "gui/ResourceProvider.h"
#include "linking/LinkableParameterKnob.h"

#include "common/ApplicationPropertiesUser.h"
#include "GeneratedResources.h"
#include "NamedRows.h"
#include "ScratchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
