// Loads the built VST3 and LV2 bundles through JUCE's own hosting classes, as a host would,
// and checks what a host relies on: the parameter list, sound for a note at the usual rates
// and block sizes, a state blob that brings back the same sound in a fresh instance, links
// and the current preset that come back through the state alone, the values the host's
// parameter objects show after creation and after a restore, and the LV2 bundle's metadata.
//
// Everything runs on the main thread, which is JUCE's message thread here: JUCE 7 creates
// plug-in instances and moves their state on the message thread.

#include "PluginHosting.h"
#include "ScreenArea.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace PluginHosting;

//==============================================================================
// JUCE's wrappers add parameters the plug-in does not own. The VST3 wrapper adds a "Bypass"
// (VST3 hosts expect one) and, because JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS is on by
// default, 16 x 130 parameters named "MIDI CC <channel>|<controller>" that turn controller
// automation back into MIDI; their IDs are hashes or offsets, so the names are what is
// stable. The LV2 wrapper adds an "Enabled" port. Zarn declares no bypass of its own, so the
// wrapper's is the one the hosted instance reports as its bypass parameter.
bool isAddedByWrapper (const juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (1024);

    if (&parameter == plugin.getBypassParameter())
        return name == "Bypass" || name == "Enabled";

    const auto address = name.fromFirstOccurrenceOf ("MIDI CC ", false, false);
    return name.startsWith ("MIDI CC ")
        && address.upToFirstOccurrenceOf ("|", false, false).containsOnly ("0123456789")
        && address.fromFirstOccurrenceOf ("|", false, false).containsOnly ("0123456789");
}

juce::StringArray zarnParameterNames (const juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;

    for (auto* parameter : plugin.getParameters())
        if (! isAddedByWrapper (plugin, *parameter))
            names.add (parameter->getName (1024));

    return names;
}

// The host parameters are the records 0..91, named as automation stores them: twenty per
// device for devices 1..4, the macros, then the voice settings.
juce::StringArray expectedParameterNames()
{
    const char* const deviceRecords[] { "Glide", "Tune", "PulseWidth", "OscillatorMode", "OscillatorModulationMode",
                                        "LFO1_Level", "LFO1_Time", "Frequency", "Tracking", "Envelope",
                                        "LFO2_Level", "LFO2_Time", "Emphasis", "Accent", "Attack",
                                        "Decay", "Sustain", "Release", "Drive", "MidiOn" };
    juce::StringArray names;

    for (int device = 1; device <= 4; ++device)
        for (const auto* record : deviceRecords)
            names.add (juce::String (record) + "_" + juce::String (device));

    for (int macro = 1; macro <= 8; ++macro)
        names.add ("MAKRO_" + juce::String (macro));

    names.addArray ({ "Voice_Mode", "Voice_Direction", "Voice_Fill", "Monophon" });
    return names;
}

// Automation is stored under the host's parameter ID, so it must come from the record name,
// not the position. JUCE's VST3 wrapper makes the ID a hash of the parameter's ID string with
// the top bit cleared (JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS, on by default); the LV2
// wrapper makes it an IRI ending in the ID string, which JUCE's LV2 host reports with a prefix.
bool hostIdComesFromName (Format format, const juce::String& hostId, const juce::String& name)
{
    if (format == Format::vst3)
        return hostId == juce::String ((juce::uint32) name.hashCode() & 0x7fffffffu);

    return hostId.endsWith (":" + name);
}

juce::AudioProcessorParameter* findParameter (const juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

//==============================================================================
class HostedZarn : public ::testing::TestWithParam<FormatRow>
{
};

// The name a host lists is the plug-in's full name (the VST3 factory's class, the LV2
// doap:name); the bundles keep the short one.
TEST_P (HostedZarn, IsFoundAsQuellmarkInstrument)
{
    const auto* description = findZarn (GetParam().format);
    ASSERT_NE (description, nullptr);

    EXPECT_EQ (description->name, "Quellmark Zarn");
    EXPECT_EQ (description->descriptiveName, "Quellmark Zarn");
    const auto bundle = GetParam().format == Format::vst3 ? juce::File (description->fileOrIdentifier) : lv2BundleUnderTest();
    EXPECT_EQ (bundle.getFileName(), GetParam().format == Format::vst3 ? "Zarn.vst3" : "Zarn.lv2");
    EXPECT_EQ (description->manufacturerName, "Quellmark");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_P (HostedZarn, ShowsExactlyTheNinetyTwoRecordsAsParameters)
{
    auto plugin = createZarn (GetParam().format, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto names = zarnParameterNames (*plugin);
    EXPECT_EQ (names.size(), 92) << names.joinIntoString (", ");

    // The same names, each once: a missing, doubled or extra record breaks saved automation.
    auto sorted = names;
    sorted.sort (false);
    auto expected = expectedParameterNames();
    expected.sort (false);
    EXPECT_EQ (sorted.joinIntoString (" "), expected.joinIntoString (" "));

    juce::StringArray misidentified;

    for (auto* parameter : plugin->getParameters())
        if (! isAddedByWrapper (*plugin, *parameter))
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (! hostIdComesFromName (GetParam().format, hosted->getParameterID(), parameter->getName (1024)))
                    misidentified.add (parameter->getName (1024) + " as " + hosted->getParameterID());

    EXPECT_TRUE (misidentified.isEmpty()) << misidentified.joinIntoString (", ");
}

TEST_P (HostedZarn, RestoredStateRendersTheSameNote)
{
    const auto format = GetParam().format;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // Silence before the note: parameter changes reach an LV2 plug-in only inside a render
    // call, and every instance then starts the note from the same settled point.
    constexpr double settleSeconds = 0.25;

    // A: edited through its hosted parameters, as automation or a host's generic editor would.
    auto original = createZarn (format, sampleRate, blockSize);
    ASSERT_NE (original, nullptr);
    HostedRun originalRun (*original, sampleRate, blockSize);

    const std::tuple<const char*, float> edits[] { { "Tune_1", 0.75f },
                                                   { "Frequency_1", 0.3f },
                                                   { "OscillatorMode_1", 2.0f / 3.0f } };

    for (const auto& [name, value] : edits)
    {
        auto* parameter = findParameter (*original, name);
        ASSERT_NE (parameter, nullptr) << name;
        ASSERT_NE (parameter->getDefaultValue(), value) << name << " must move away from its default";
        parameter->setValueNotifyingHost (value);
    }

    originalRun.render (settleSeconds, false);
    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // B: a fresh instance given A's state; C: a fresh instance left at its defaults.
    auto restored = createZarn (format, sampleRate, blockSize);
    auto untouched = createZarn (format, sampleRate, blockSize);
    ASSERT_NE (restored, nullptr);
    ASSERT_NE (untouched, nullptr);
    HostedRun restoredRun (*restored, sampleRate, blockSize);
    HostedRun untouchedRun (*untouched, sampleRate, blockSize);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restoredRun.render (settleSeconds, false);
    untouchedRun.render (settleSeconds, false);

    const auto fromOriginal = originalRun.render (noteSeconds, true);
    const auto fromRestored = restoredRun.render (noteSeconds, true);
    const auto fromUntouched = untouchedRun.render (noteSeconds, true);

    // Equal audio from two silent instances would prove nothing.
    ASSERT_GT (rms (fromOriginal, 0), audibleRms);
    ASSERT_EQ (firstNonFinite (fromOriginal), -1);

    const auto restoredDifference = difference (fromOriginal, fromRestored);
    EXPECT_LE (restoredDifference.maximum, 1.0e-5) << "difference RMS " << restoredDifference.rms;

    // The edits change the sound, so the state is what made B match A.
    const auto untouchedDifference = difference (fromOriginal, fromUntouched);
    EXPECT_GT (untouchedDifference.rms, 0.1 * rms (fromOriginal, 0));
}

// The preset data inside a host's state, as text; empty when there is none.
juce::String presetDataIn (Format format, const juce::MemoryBlock& hostState)
{
    EngineBlobPlace place;
    const auto engineState = openEngineState (format, hostState, place);
    const auto* preset = engineState != nullptr ? engineState->getChildByName ("ZARN_Preset") : nullptr;
    return preset != nullptr ? preset->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

// The four devices' Frequency (7, 27, 47, 67) linked to the first macro (80), the third
// device against it, the second at half its step, the macro renamed: as the manager writes it.
juce::String linkedElement()
{
    juce::String text = "<PARAMETERLINKING>";

    for (int index = 0; index < 92; ++index)
    {
        const auto ratio = index == 47 ? "-1" : index == 27 ? "0.5" : "1";
        text << "<PARAMETER Index=\"" << index << "\" Ratio=\"" << ratio << "\"";
        if (index == 80)
            text << " Name=\"Brightness\"";
        else if (index > 80 && index < 88)
            text << " Name=\"MAKRO " << index - 79 << "\"";
        text << "/>";
        if (index == 7 || index == 27 || index == 47 || index == 67)
            text << "<CONNECTION From=\"" << index << "\" To=\"80\"/>";
    }

    return text + "</PARAMETERLINKING>";
}

// Links are in no parameter a host sees: they come back through the state alone. A state
// given links, restored into a plug-in that is then reloaded, gives back the same preset data.
TEST_P (HostedZarn, LinksInTheStateSurviveAReload)
{
    const auto format = GetParam().format;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    juce::MemoryBlock saved;

    {
        auto plugin = createZarn (format, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        HostedRun run (*plugin, sampleRate, blockSize);
        juce::MemoryBlock fresh;
        plugin->getStateInformation (fresh);

        EngineBlobPlace place;
        const auto engineState = openEngineState (format, fresh, place);
        ASSERT_NE (engineState, nullptr) << "no engine state found in the host's state";
        auto* preset = engineState->getChildByName ("ZARN_Preset");
        ASSERT_NE (preset, nullptr);
        auto* links = preset->getChildByName ("PARAMETERLINKING");
        ASSERT_NE (links, nullptr);
        preset->replaceChildElement (links, juce::parseXML (linkedElement()).release());

        const auto linked = closeEngineState (place, *engineState);
        plugin->setStateInformation (linked.getData(), (int) linked.getSize());
        run.runOneBlock();
        plugin->getStateInformation (saved);
    }

    const auto presetData = presetDataIn (format, saved);
    ASSERT_TRUE (presetData.endsWith (linkedElement() + "</ZARN_Preset>")) << presetData;

    auto reloaded = createZarn (format, sampleRate, blockSize);
    ASSERT_NE (reloaded, nullptr);
    HostedRun run (*reloaded, sampleRate, blockSize);
    reloaded->setStateInformation (saved.getData(), (int) saved.getSize());
    run.runOneBlock();
    juce::MemoryBlock again;
    reloaded->getStateInformation (again);

    EXPECT_EQ (presetDataIn (format, again), presetData);
}

//==============================================================================
juce::File userPresetFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile ("Quellmark/Presets/Zarn");
}

// The "Preset" and "PresetChangedState" of the engine state in a host's state.
juce::String currentPresetIn (Format format, const juce::MemoryBlock& hostState)
{
    EngineBlobPlace place;
    const auto engineState = openEngineState (format, hostState, place);
    return engineState == nullptr ? "(no state)"
                                  : engineState->getStringAttribute ("Preset") + (engineState->getBoolAttribute ("PresetChangedState") ? " *" : "");
}

// The preset tree's part of a state passes through the wrappers, and the plug-in's message
// thread applies it: a preset that is not in the folders is kept by its name, one that is
// becomes current with its changed mark, and so it is in an instance that restores the
// state saved then.
TEST_P (HostedZarn, APresetNamedInTheStateBecomesCurrent)
{
    const auto format = GetParam().format;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    juce::MemoryBlock fresh;
    {
        auto writer = createZarn (format, sampleRate, blockSize);
        ASSERT_NE (writer, nullptr);
        writer->getStateInformation (fresh);
    }

    EngineBlobPlace place;
    const auto engineState = openEngineState (format, fresh, place);
    ASSERT_NE (engineState, nullptr);
    const auto* presetData = engineState->getChildByName ("ZARN_Preset");
    ASSERT_NE (presetData, nullptr);
    const auto presetFile = userPresetFolder().getChildFile ("Hosted.prs");
    ASSERT_TRUE (presetFile.getParentDirectory().isDirectory()) << "made by the instance above";
    const auto preset = engineBlobOf (*presetData);
    ASSERT_TRUE (presetFile.replaceWithData (preset.getData(), preset.getSize()));

    const juce::String hostedPath = "/PresetFiles/User Presets/Hosted";
    auto plugin = createZarn (format, sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, sampleRate, blockSize);
    juce::MemoryBlock saved;

    for (const auto& [path, expected] : { std::pair { juce::String ("/PresetFiles/User Presets/Gone"), juce::String ("Gone *") },
                                          std::pair { hostedPath, hostedPath + " *" } })
    {
        engineState->setAttribute ("Preset", path);
        engineState->setAttribute ("PresetChangedState", 1);
        const auto state = closeEngineState (place, *engineState);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        run.runOneBlock();

        EXPECT_TRUE (becomesTrue ([&] {
            plugin->getStateInformation (saved);
            return currentPresetIn (format, saved) == expected;
        })) << currentPresetIn (format, saved);
    }

    auto reloaded = createZarn (format, sampleRate, blockSize);
    ASSERT_NE (reloaded, nullptr);
    HostedRun reloadedRun (*reloaded, sampleRate, blockSize);
    reloaded->setStateInformation (saved.getData(), (int) saved.getSize());
    reloadedRun.runOneBlock();
    juce::MemoryBlock again;
    reloaded->getStateInformation (again);
    EXPECT_EQ (currentPresetIn (format, again), hostedPath + " *");

    presetFile.deleteFile();
}

//==============================================================================
// What the host's parameter objects report for Zarn's own parameters, by name.
using ReportedValues = std::map<juce::String, float>;

ReportedValues reportedValues (const juce::AudioPluginInstance& plugin)
{
    ReportedValues values;

    for (auto* parameter : plugin.getParameters())
        if (! isAddedByWrapper (plugin, *parameter))
            values[parameter->getName (1024)] = parameter->getValue();

    return values;
}

// "name: reported r, expected e" for every parameter that differs.
juce::String differences (const ReportedValues& reported, const ReportedValues& expected)
{
    juce::StringArray lines;

    for (const auto& [name, value] : expected)
    {
        const auto found = reported.find (name);

        if (found == reported.end())
            lines.add (name + ": missing");
        else if (found->second != value)
            lines.add (name + ": reported " + juce::String (found->second) + ", expected " + juce::String (value));
    }

    return lines.joinIntoString ("; ");
}

using Edit = std::tuple<const char*, float>;

void applyEdits (juce::AudioPluginInstance& plugin, std::initializer_list<Edit> edits)
{
    for (const auto& [name, value] : edits)
    {
        auto* parameter = findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }
}

TEST_P (HostedZarn, FreshInstanceReportsItsDefaults)
{
    auto plugin = createZarn (GetParam().format, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, 48000.0, 256);
    run.runOneBlock();

    ReportedValues defaults;

    for (auto* parameter : plugin->getParameters())
        if (! isAddedByWrapper (*plugin, *parameter))
            defaults[parameter->getName (1024)] = parameter->getDefaultValue();

    ASSERT_EQ (defaults.size(), 92u);
    EXPECT_EQ (defaults["Tune_1"], 0.5f) << "the defaults the host knows are the engine's";
    EXPECT_EQ (defaults["OscillatorMode_2"], 1.0f);
    EXPECT_TRUE (differences (reportedValues (*plugin), defaults).isEmpty()) << differences (reportedValues (*plugin), defaults);
}

TEST_P (HostedZarn, HostSeesTheRestoredValues)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    auto plugin = createZarn (GetParam().format, sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, sampleRate, blockSize);

    applyEdits (*plugin, { { "Tune_1", 0.75f }, { "Frequency_2", 0.3f }, { "OscillatorMode_3", 0.0f },
                           { "Voice_Mode", 0.6f }, { "Monophon", 1.0f } });
    run.runOneBlock();
    const auto saved = reportedValues (*plugin);
    ASSERT_EQ (saved.at ("Tune_1"), 0.75f);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    applyEdits (*plugin, { { "Tune_1", 0.25f }, { "Frequency_2", 0.9f }, { "OscillatorMode_3", 1.0f },
                           { "Voice_Mode", 0.2f }, { "Monophon", 0.0f } });
    run.runOneBlock();
    ASSERT_EQ (reportedValues (*plugin).at ("Tune_1"), 0.25f);

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    run.runOneBlock();

    const auto restored = reportedValues (*plugin);
    EXPECT_TRUE (differences (restored, saved).isEmpty()) << differences (restored, saved);
}

std::string formatCaseName (const ::testing::TestParamInfo<FormatRow>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedZarn, ::testing::ValuesIn (formatRows), formatCaseName);

//==============================================================================
using RenderCase = std::tuple<FormatRow, double, int>;

class HostedZarnNote : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P (HostedZarnNote, SoundsInStereo)
{
    const auto& [row, sampleRate, blockSize] = GetParam();
    auto plugin = createZarn (row.format, sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    HostedRun run (*plugin, sampleRate, blockSize);
    EXPECT_EQ (plugin->getBusesLayout().getMainOutputChannelSet(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    const auto audio = run.render (noteSeconds, true);
    EXPECT_EQ (firstNonFinite (audio), -1);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_GT (rms (audio, channel), audibleRms) << "channel " << channel;
}

std::string renderCaseName (const ::testing::TestParamInfo<RenderCase>& row)
{
    const auto& [format, sampleRate, blockSize] = row.param;
    return std::string (format.name) + "_" + std::to_string ((int) sampleRate) + "Hz_Block" + std::to_string (blockSize);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes,
                          HostedZarnNote,
                          ::testing::Combine (::testing::ValuesIn (formatRows),
                                              ::testing::Values (44100.0, 48000.0, 96000.0),
                                              ::testing::Values (1, 64, 997, 2048)),
                          renderCaseName);

//==============================================================================
// Records the last value each of the host's parameter objects was told, by parameter index.
class ToldValues final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ToldValues (juce::AudioPluginInstance& pluginToWatch) : plugin (pluginToWatch)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~ToldValues() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { latest[index] = value; }
    void parameterGestureChanged (int, bool) override {}

    const float* find (const juce::AudioProcessorParameter& parameter) const
    {
        const auto found = latest.find (parameter.getParameterIndex());
        return found != latest.end() ? &found->second : nullptr;
    }

private:
    juce::AudioPluginInstance& plugin;
    std::map<int, float> latest;
};

// An LV2 host has no way to ask for a value (JUCE's wrapper answers no request), so it shows
// what the plug-in tells it, and hosts that do not read the bundle's defaults show 0 until then.
TEST (HostedZarnLv2, TellsTheHostEveryValueWhenItStarts)
{
    auto plugin = createZarn (Format::lv2, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    const ToldValues told (*plugin);
    HostedRun run (*plugin, 48000.0, 256);
    run.runOneBlock();

    juce::StringArray untold;

    for (auto* parameter : plugin->getParameters())
    {
        if (isAddedByWrapper (*plugin, *parameter))
            continue;

        const auto* value = told.find (*parameter);

        if (value == nullptr)
            untold.add (parameter->getName (1024));
        else
            EXPECT_EQ (*value, parameter->getDefaultValue()) << parameter->getName (1024);
    }

    EXPECT_TRUE (untold.isEmpty()) << "never told: " << untold.joinIntoString (", ");
}

// The one program is listed by LV2 hosts as a preset: it needs a name, and choosing it must
// not disturb the sound.
TEST (HostedZarnLv2, TheOneProgramHasANameAndChangesNothing)
{
    auto plugin = createZarn (Format::lv2, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, 48000.0, 256);

    ASSERT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Zarn");

    applyEdits (*plugin, { { "Tune_1", 0.75f }, { "Monophon", 1.0f } });
    run.runOneBlock();
    const auto before = reportedValues (*plugin);
    juce::MemoryBlock stateBefore;
    plugin->getStateInformation (stateBefore);

    plugin->setCurrentProgram (0);
    run.runOneBlock();

    const auto after = reportedValues (*plugin);
    EXPECT_TRUE (differences (after, before).isEmpty()) << differences (after, before);
    juce::MemoryBlock stateAfter;
    plugin->getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore);
}

// Written between <> in the metadata, so a bare address would name a file in the bundle.
TEST (Lv2Bundle, NamesTheMaintainerByAMailtoAddress)
{
    const auto description = lv2BundleUnderTest().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (description.contains ("foaf:mbox <"));
    const auto mailbox = description.fromFirstOccurrenceOf ("foaf:mbox <", false, false).upToFirstOccurrenceOf (">", false, false);
    EXPECT_TRUE (mailbox.startsWith ("mailto:") && mailbox.contains ("@")) << mailbox;
}

//==============================================================================
// Editors in real windows, on an X server of their own (tools/xvfb-run.sh): the build runs
// these apart from the rest. Pictures are read off the screen, so they show what the
// plug-in drew into the window the host embedded it in.

// The host's window around an editor: a bare desktop window at a fixed place (no window
// manager moves it), into which the plug-in's own window is embedded.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

// An opaque host window over the whole screen; what it covered is painted afresh when it goes.
class ScreenCover final : public juce::Component
{
public:
    static constexpr juce::uint32 colour = 0xff3050a0;

    ScreenCover()
    {
        setOpaque (true);
        setBounds (juce::Desktop::getInstance().getDisplays().getTotalBounds (false));
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (colour)); }
};

// The part of the screen in the area, or an invalid image when it cannot be read.
juce::Image screenArea (juce::Rectangle<int> area)
{
    auto width = area.getWidth(), height = area.getHeight();
    std::vector<std::uint32_t> pixels;

    if (! readScreenArea (area.getX(), area.getY(), width, height, pixels))
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) (y * width + x)]));

    return image;
}

// The smallest rectangle around every pixel that differs; all of `a` when the two cannot be
// compared, empty when they are equal.
juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return { std::max (1, a.getWidth()), std::max (1, a.getHeight()) };

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> area;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (pixelsA.getLinePointer (y), pixelsB.getLinePointer (y), (size_t) (a.getWidth() * pixelsA.pixelStride)) == 0)
            continue;

        for (int x = 0; x < a.getWidth(); ++x)
            if (pixelsA.getPixelColour (x, y) != pixelsB.getPixelColour (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    }

    return area;
}

// Runs the message loop, which also serves the plug-in's windows through the host's run
// loop, until the condition holds; false after a generous while.
template <typename Condition>
bool keepServingUntil (Condition condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        juce::Thread::sleep (20);
    }
}

// Covers the screen and uncovers it, so that the plug-in paints all of the editor's window
// afresh; returns what the window shows once two readings in a row agree.
juce::Image paintAfresh (const juce::AudioProcessorEditor& editor)
{
    const auto showsCover = [] (const juce::Image& shown) {
        const auto centre = shown.getBounds().getCentre();
        return shown.isValid() && shown.getPixelAt (centre.x, centre.y) == juce::Colour (ScreenCover::colour);
    };
    {
        const ScreenCover cover;
        EXPECT_TRUE (keepServingUntil ([&] { return showsCover (screenArea (editor.getScreenBounds())); }));
    }

    juce::Image previous, current;
    EXPECT_TRUE (keepServingUntil ([&] {
        previous = current;
        current = screenArea (editor.getScreenBounds());
        return current.isValid() && ! showsCover (current) && differingArea (previous, current).isEmpty();
    })) << "the editor at " << editor.getScreenBounds().toString() << (showsCover (current) ? " painted nothing" : " kept changing");
    return current;
}

struct ClosingOrderRow
{
    const char* name;
    int closedFirst; // which of the two editors, by opening order
};

void PrintTo (const ClosingOrderRow& row, std::ostream* os)
{
    *os << row.name;
}

const ClosingOrderRow closingOrderRows[] { { "FirstOpenedClosesFirst", 0 }, { "SecondOpenedClosesFirst", 1 } };

class HostedZarnEditors : public ::testing::TestWithParam<ClosingOrderRow>
{
};

// Two instances in one host share the plug-in's code and so its skin, and the host serves
// both editors through one run loop. Closing one editor must leave the other painting and
// painting the same, down to the pixel, whichever of them the host closes first.
TEST_P (HostedZarnEditors, TheOtherVst3EditorKeepsItsSkin)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";

    // The editor that stays open is wholly on the screen; the other lies beside it, mostly
    // off the screen, so it covers nothing while both are open.
    const auto closed = GetParam().closedFirst;
    std::unique_ptr<juce::AudioPluginInstance> plugins[2];
    std::unique_ptr<juce::AudioProcessorEditor> editors[2];
    juce::Rectangle<int> openedSizes[2];

    for (int i = 0; i < 2; ++i)
    {
        plugins[i] = createZarn (Format::vst3, 48000.0, 256);
        ASSERT_NE (plugins[i], nullptr);
        editors[i] = openEditor (*plugins[i], i == closed ? juce::Point<int> (1450, 250) : juce::Point<int>());
        ASSERT_NE (editors[i], nullptr);
        openedSizes[i] = editors[i]->getLocalBounds();
    }

    auto& kept = *editors[1 - closed];
    // Knobs light up under the pointer; it stays off the kept editor.
    juce::Desktop::setMousePosition ({ kept.getRight() + 10, 10 });
    const auto before = paintAfresh (kept);

    // Until the host attaches an editor, the plug-in may run its messages on a thread of its
    // own; an editor that changed its size then would resize the host's window off the
    // host's thread. It opens at the size its view settings give and keeps it.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (editors[i]->getLocalBounds().toString(), openedSizes[i].toString()) << "editor " << i;

    // There is a skin to keep: the panel's dark grey, left of the first macro knob.
    ASSERT_TRUE (before.isValid());
    EXPECT_EQ (before.getPixelAt (200, 120).toDisplayString (false), "303338");

    editors[closed].reset();
    plugins[closed].reset();

    const auto after = paintAfresh (kept);
    EXPECT_TRUE (differingArea (before, after).isEmpty()) << "differs in " << differingArea (before, after).toString();

    editors[1 - closed].reset();
}

INSTANTIATE_TEST_SUITE_P (ClosingOrders, HostedZarnEditors, ::testing::ValuesIn (closingOrderRows),
                          [] (const auto& row) { return std::string (row.param.name); });

// A picture for a person to look at, in build/review.
void writeReviewPicture (const juce::Image& picture, const char* name)
{
    const auto file = juce::File (ZARN_DEFAULT_REVIEW_DIR).getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (picture.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out)) << name;
}

// A preset opened from the editor's own browser is no restore by the host, yet a VST3 host's
// parameter objects must then hold the preset's values: what its generic view and automation
// lanes show. The click lands on the preset's row in the browser of an editor at the top left.
TEST (HostedZarnVst3Editor, APresetOpenedInTheBrowserReachesTheHost)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";

    // The preset: the defaults with a few values moved far from them.
    juce::MemoryBlock fresh;
    {
        auto writer = createZarn (Format::vst3, 48000.0, 256);
        ASSERT_NE (writer, nullptr);
        writer->getStateInformation (fresh);
    }
    EngineBlobPlace place;
    const auto engineState = openEngineState (Format::vst3, fresh, place);
    ASSERT_NE (engineState, nullptr);
    auto* presetData = engineState->getChildByName ("ZARN_Preset");
    ASSERT_NE (presetData, nullptr);
    const std::initializer_list<Edit> presetValues { { "Tune_1", 0.875f }, { "Frequency_2", 0.125f }, { "Monophon", 1.0f } };
    for (const auto& [name, value] : presetValues)
        presetData->setAttribute (name, (double) value);
    const auto presetFile = userPresetFolder().getChildFile ("Opened.prs");
    const auto preset = engineBlobOf (*presetData);
    ASSERT_TRUE (presetFile.replaceWithData (preset.getData(), preset.getSize()));

    auto plugin = createZarn (Format::vst3, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, 48000.0, 256);
    auto editor = openEditor (*plugin, {});
    ASSERT_NE (editor, nullptr);
    juce::Desktop::setMousePosition ({ editor->getRight() + 10, 10 });
    paintAfresh (*editor);

    ReportedValues expected;
    for (const auto& [name, value] : presetValues)
        expected[name] = value;
    ASSERT_FALSE (differences (reportedValues (*plugin), expected).isEmpty()) << "the defaults differ from the preset";

    // The browser's rows, as the panel lays them out: the folder "User Presets" opens with a
    // click on its icon, and a click on the preset's row below it opens the preset.
    constexpr juce::Point<int> userPresetsRow { 1204, 418 }, openedRow { 1258, 435 };
    ASSERT_TRUE (clickScreenAt (userPresetsRow.x, userPresetsRow.y));
    writeReviewPicture (paintAfresh (*editor), "panel-vst3-host-browser.png");
    ASSERT_TRUE (clickScreenAt (openedRow.x, openedRow.y));
    // Painting afresh also makes the plug-in read the click, which its X connection may hold
    // unread while nothing else arrives there.
    writeReviewPicture (paintAfresh (*editor), "panel-vst3-host-preset-opened.png");

    EXPECT_TRUE (keepServingUntil ([&] { return differences (reportedValues (*plugin), expected).isEmpty(); }))
        << differences (reportedValues (*plugin), expected);

    editor.reset();
    presetFile.deleteFile();
}

//==============================================================================
// What the plug-in tells the host of one parameter, in order: "(" a gesture opened, "v" a
// value, ")" a gesture closed; and the last value.
class HostSideRecord final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostSideRecord (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~HostSideRecord() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override
    {
        events += "v";
        lastValue = value;
    }

    void parameterGestureChanged (int, bool starting) override { events += starting ? "(" : ")"; }

    juce::String events;
    float lastValue = -1.0f;

private:
    juce::AudioProcessorParameter& parameter;
};

// The centres of TAVO's GLIDE and TUNE knobs in the editor (resources/PanelGeometry.cpp).
constexpr juce::Point<int> glideKnob { 84, 596 }, tuneKnob { 145, 596 };

juce::Image knobPicture (const juce::AudioProcessorEditor& editor, juce::Point<int> knob)
{
    return screenArea (juce::Rectangle<int> (61, 61).withCentre (editor.getScreenPosition() + knob));
}

// The editor and the host's controls follow each other: a knob drag is one gesture around
// values that reach the host's parameter (what a host's automation records), and a value the
// host sets turns the knob. (JUCE's LV2 host paints no embedded editor here.)
constexpr int optionsWidth = 1344;

void expectKnobAndHostParameterFollowEachOther (juce::AudioPluginInstance& plugin, HostedRun& run,
                                                const juce::AudioProcessorEditor& editor, float tuneSet)
{
    auto* glide = findParameter (plugin, "Glide_1");
    auto* tune = findParameter (plugin, "Tune_1");
    ASSERT_TRUE (glide != nullptr && tune != nullptr);

    // 60 pixels up are 0.2 of the range above where the knob stands.
    const HostSideRecord told (*glide);
    const auto expected = glide->getValue() + 0.2f;
    const auto start = editor.getScreenPosition() + glideKnob;
    ASSERT_TRUE (dragScreenAt (start.x, start.y, -60));
    EXPECT_TRUE (keepServingUntil ([&] {
        run.runOneBlock();
        return std::abs (told.lastValue - expected) < 0.02f && told.events.endsWith (")");
    })) << "the host was told " << told.events << ", last " << told.lastValue;
    EXPECT_TRUE (told.events.matchesWildcard ("(v*)", false) && told.events.removeCharacters ("v") == "()") << told.events;

    const auto tuneBefore = knobPicture (editor, tuneKnob);
    ASSERT_TRUE (tuneBefore.isValid());
    tune->setValueNotifyingHost (tuneSet);
    EXPECT_TRUE (keepServingUntil ([&] {
        run.runOneBlock();
        return ! differingArea (tuneBefore, knobPicture (editor, tuneKnob)).isEmpty();
    })) << "the TUNE knob stayed where it was";
}

// How the host treated earlier editors before the one checked: a host closes the plug-in's
// window (the view removed and released) and makes a new view on the next open, perhaps with
// Options open at the close, perhaps with a second instance whose editor came and went.
struct EditorHistoryRow
{
    const char* name;
    int closedBefore;       // editors of this instance opened and closed before the checked one
    bool optionsOpenAtClose;
    bool otherInstanceEditor;
};

void PrintTo (const EditorHistoryRow& row, std::ostream* os)
{
    *os << row.name;
}

const EditorHistoryRow editorHistoryRows[] {
    { "FirstEditor", 0, false, false },
    { "ReopenedEditor", 1, false, false },
    { "ThriceReopenedEditor", 3, false, false },
    { "ReopenedAfterClosingWithOptionsOpen", 2, true, false },
    { "BesideAnotherInstancesClosedEditor", 1, false, true },
};

class HostedZarnVst3EditorHistory : public ::testing::TestWithParam<EditorHistoryRow>
{
};

TEST_P (HostedZarnVst3EditorHistory, KnobAndHostParameterFollowEachOther)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";
    const auto& row = GetParam();
    auto plugin = createZarn (Format::vst3, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostedRun run (*plugin, 48000.0, 256);

    std::unique_ptr<juce::AudioPluginInstance> other;
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor;
    if (row.otherInstanceEditor)
    {
        other = createZarn (Format::vst3, 48000.0, 256);
        ASSERT_NE (other, nullptr);
        otherEditor = openEditor (*other, { 1450, 250 });
        ASSERT_NE (otherEditor, nullptr);
    }

    for (int i = 0; i < row.closedBefore; ++i)
    {
        auto earlier = openEditor (*plugin, {});
        ASSERT_NE (earlier, nullptr);
        juce::Desktop::setMousePosition ({ earlier->getRight() + 10, 10 });
        paintAfresh (*earlier);

        if (row.optionsOpenAtClose)
        {
            constexpr juce::Point<int> setupButton { 660, 38 };
            const auto setup = earlier->getScreenPosition() + setupButton;
            const auto panel = screenArea (earlier->getScreenBounds());
            ASSERT_TRUE (clickScreenAt (setup.x, setup.y));
            // Options opens centred over the editor, a window of the plug-in's own.
            EXPECT_TRUE (keepServingUntil ([&] {
                return differingArea (panel, screenArea (earlier->getScreenBounds())).getWidth() > optionsWidth / 2;
            })) << "no Options window over the editor";
        }
    }

    otherEditor.reset();
    other.reset();

    auto editor = openEditor (*plugin, {});
    ASSERT_NE (editor, nullptr);
    juce::Desktop::setMousePosition ({ editor->getRight() + 10, 10 });
    paintAfresh (*editor);
    expectKnobAndHostParameterFollowEachOther (*plugin, run, *editor, 0.9f);
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (Histories, HostedZarnVst3EditorHistory, ::testing::ValuesIn (editorHistoryRows),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
// The plug-in keeps settings, presets and favourites under the user's folders, looks for
// factory presets in the data folders, and JUCE's LV2 host searches ~/.lv2; a scratch home
// and scratch data folders keep the run away from the real ones.
class ScratchHome
{
public:
    ScratchHome()
    {
        char pattern[] = "/tmp/zarn-plugin-host-test-XXXXXX";

        if (const char* created = ::mkdtemp (pattern))
        {
            folder = created;
            ::setenv ("HOME", created, 1);
            ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
            ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
            ::setenv ("XDG_DATA_DIRS", (folder + "/share").c_str(), 1);
        }
    }

    ~ScratchHome()
    {
        if (! folder.empty())
            juce::File (folder).deleteRecursively();
    }

    bool isReady() const { return ! folder.empty(); }

private:
    std::string folder;
};

} // namespace

int main (int argc, char** argv)
{
    ScratchHome home;

    if (! home.isReady())
        return 2;

    int result = 0;
    {
        // Makes this thread JUCE's message thread, where hosting must happen.
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
        releaseHostingFormats();
    }
    return result;
}
