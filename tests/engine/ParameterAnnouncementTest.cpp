// What the engine tells the listeners of its host parameters when values change without a
// host setting them: a plug-in wrapper that joins learns every value, and every restore path
// reports the values it leaves. JUCE's LV2 wrapper passes on exactly these messages, so they
// are all an LV2 host ever sees of a restore. Under VST3 nothing is told: its wrapper would
// report each value as the user's edit.

#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FileItem.h"

#include "NamedRows.h"
#include "ScratchEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace
{

constexpr int numHostParameters = ParameterTable::numHostParameters;

// Listens as JUCE's plug-in wrappers do: to the processor, which hears every host parameter.
struct ToldValues final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        latest[index] = value;
        ++messages;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void clear()
    {
        latest.clear();
        messages = 0;
    }

    std::map<int, float> latest;
    int messages = 0;
};

// Every host parameter was told, last with the value the engine holds now.
void expectToldAsHeld (const ToldValues& told, const AudioEngine& engine)
{
    ASSERT_EQ ((int) told.latest.size(), numHostParameters);
    EXPECT_EQ (told.latest.begin()->first, 0);
    EXPECT_EQ (told.latest.rbegin()->first, numHostParameters - 1) << "the master volume is no host parameter";

    for (const auto& [index, value] : told.latest)
        EXPECT_EQ (value, engine.getParameterValue (index)) << ParameterTable::getDefinition (index)->name;
}

// Values away from every default, different for each parameter.
void setDistinctValues (AudioEngine& engine)
{
    for (int index = 0; index < ParameterTable::numSettableParameters; ++index)
        engine.setParameterValue (index, 0.1f + 0.008f * (float) index);
}

//==============================================================================
TEST (ParameterAnnouncement, AListenerThatJoinsLearnsEveryValue)
{
    ScratchEngine scratch ("ZarnAnnouncementTest");
    auto& engine = *scratch.engine;
    engine.setParameterValue (1, 0.75f);

    ToldValues told;
    engine.addListener (&told);

    expectToldAsHeld (told, engine);
    EXPECT_EQ (told.latest[1], 0.75f);
    EXPECT_EQ (told.latest[ParameterTable::deviceParameterIndex (2, ParameterTable::tune)], 0.5f) << "a default, not 0";
    engine.removeListener (&told);
}

//==============================================================================
using Restore = std::function<void (AudioEngine& source, AudioEngine& target)>;

struct RestorePath
{
    const char* name;
    Restore restore;
};

void restoreState (AudioEngine& source, AudioEngine& target)
{
    juce::MemoryBlock state;
    source.getStateInformation (state);
    target.setStateInformation (state.getData(), (int) state.getSize());
}

void loadPreset (AudioEngine& source, AudioEngine& target)
{
    juce::MemoryBlock preset;
    source.getPresetData (preset);
    target.setPresetData (preset);
}

// As the panel's buttons and the browser load a preset: the preset manager opens the file.
void openPresetFile (AudioEngine& source, AudioEngine& target)
{
    juce::MemoryBlock preset;
    source.getPresetData (preset);
    auto* item = target.getPresetManager().getActiveUserFolder()->addNewPresetFile ("From Source.prs");
    item->getFile().replaceWithData (preset.getData(), preset.getSize());
    item->open();
}

void restorePresetAsState (AudioEngine& source, AudioEngine& target)
{
    juce::MemoryBlock preset;
    source.getPresetData (preset);
    target.setStateInformation (preset.getData(), (int) preset.getSize());
}

const RestorePath restorePaths[] {
    { "StateRestore", restoreState },
    { "PresetLoad", loadPreset },
    { "PresetFileOpenedByThePresetManager", openPresetFile },
    { "PresetBlobGivenAsState", restorePresetAsState },
};

class RestoreAnnouncement : public ::testing::TestWithParam<RestorePath>
{
protected:
    ScratchEngine source { "ZarnAnnouncementSource" };
    ScratchEngine target { "ZarnAnnouncementTarget" };
};

TEST_P (RestoreAnnouncement, TellsEveryRestoredValue)
{
    setDistinctValues (*source.engine);
    ToldValues told;
    target.engine->addListener (&told);
    told.clear();

    GetParam().restore (*source.engine, *target.engine);

    expectToldAsHeld (told, *target.engine);
    EXPECT_EQ (told.latest[3], source.engine->getParameterValue (3));
    target.engine->removeListener (&told);
}

INSTANTIATE_TEST_SUITE_P (Paths, RestoreAnnouncement, ::testing::ValuesIn (restorePaths), rowName);

//==============================================================================
// The engine of a VST3 plug-in: JUCE's wrapper names the type before it creates the engine.
std::unique_ptr<ScratchEngine> makeVst3Engine()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto scratch = std::make_unique<ScratchEngine> ("ZarnAnnouncementVst3");
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return scratch;
}

TEST (ParameterAnnouncement, Vst3HostsAreLeftToReReadTheValues)
{
    ScratchEngine source ("ZarnAnnouncementSource");
    setDistinctValues (*source.engine);
    const auto vst3 = makeVst3Engine();
    ASSERT_EQ (vst3->engine->wrapperType, juce::AudioProcessor::wrapperType_VST3);

    ToldValues told;
    vst3->engine->addListener (&told);
    restoreState (*source.engine, *vst3->engine);
    loadPreset (*source.engine, *vst3->engine);
    vst3->engine->announceParameterValues();

    EXPECT_EQ (told.messages, 0);
    EXPECT_EQ (vst3->engine->getParameterValue (3), source.engine->getParameterValue (3)) << "the restore itself works";
    vst3->engine->removeListener (&told);
}

} // namespace
