// The engine's two documents in the state blob: the preset data ("ZARN_Preset") and the
// engine state ("ZARN_Plugin_State" around it). The preset data's bytes are the contract
// with every preset file, so they are checked byte for byte; the state is checked by round
// trips and by what damaged or partial blobs may and may not change, its preset tree part
// also when restored on a host's thread.

#include "common/ApplicationPropertiesUser.h"
#include "common/StateBlob.h"
#include "common/checks/XmlTextCheck.h"
#include "engine/AudioEngine.h"
#include "engine/SettingsKeys.h"
#include "engine/parameters/ParameterTable.h"
#include "presets/PresetManager.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/PresetTreeItemBase.h"

#include "MessageLoop.h"
#include "NamedRows.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Quellmark::Misc::readStateBlob;
using Quellmark::Misc::writeStateBlob;

// Records are indexed from 0 to numRecords - 1 throughout. The preset tests take the records below
// numHostParameters as preset data and the rest as state only.
constexpr int numRecords = ParameterTable::numSettableParameters; // 0..92
constexpr int masterVolume = ParameterTable::masterVolumeIndex;

//==============================================================================
// Blobs as the engine expects them, or deliberately not: magic, length, text, one 0 byte.
juce::MemoryBlock rawBlob (const std::string& text, juce::int32 length, juce::uint32 magic = Quellmark::Misc::stateBlobMagic)
{
    // Layout: 4-byte magic, 4-byte length, the text, one zero byte. The header is 8 bytes, so the
    // text starts at offset 8 and the blob is the text size plus 9. The length is written as
    // given, so rows can lie about it.
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic); // JUCE streams write little-endian
    out.writeInt (length);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blobOf (const std::string& text)
{
    // The length is exactly the text size, with the trailing zero left out of the count.
    return rawBlob (text, (juce::int32) text.size());
}

juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Written through the engine's shared writer, so the blob has the bytes the engine itself
    // would produce.
    writeStateBlob (xml, block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    // Callers dereference the result, so they pass only blobs the engine wrote or blobs built from
    // such text.
    return readStateBlob (blob.getData(), blob.getSize());
}

std::string textOf (const juce::MemoryBlock& blob)
{
    // Skips the 8-byte header and drops the final zero: a 20-byte blob gives 11 characters. The
    // blob must hold at least 9 bytes.
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// "%.20g" in the C locale: the number format of preset files, computed independently of
// the engine's own formatter.
std::string numberText (float value)
{
    char text[64];
    // Twenty significant digits are enough to show a float exactly once it is widened to double:
    // 0.1f prints as 0.10000000149011611938.
    std::snprintf (text, sizeof text, "%.20g", (double) value);
    return text;
}

juce::uint32 bitsOf (float value)
{
    // Comparing bit patterns tells -0.0 from 0.0 and matches a NaN with itself, which float ==
    // cannot do.
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

const juce::String& recordName (int index)
{
    // Used only with indices below numRecords.
    return ParameterTable::getDefinition (index)->name;
}

void restore (AudioEngine& engine, const juce::MemoryBlock& blob)
{
    // setStateInformation takes its size as an int.
    engine.setStateInformation (blob.getData(), (int) blob.getSize());
}

//==============================================================================
// Everything a blob may change, to compare before and after.
struct Snapshot
{
    static constexpr int numLinkable = ParameterLinkManager::numLinkableParameters;

    // Held as bits, so a restore that changed only the sign of a zero still shows.
    std::array<juce::uint32, numRecords> records {};
    // Three split points, 0 to 2, stored as SplitPoint1 to SplitPoint3.
    std::array<int, 3> splitPoints {};
    std::vector<std::pair<int, int>> connections;
    std::array<float, numLinkable> ratios {};
    std::array<juce::String, numLinkable> linkNames;
    std::array<bool, AudioEngine::numViewFlags> viewFlags {};
    int numberOfVoices = 0;
    bool presetChanged = false;

    // Reads every part through the engine's getters. Links go through takeLinks so tests can copy
    // one engine's links into the expectation for another.
    static Snapshot of (const AudioEngine& engine)
    {
        Snapshot s;
        for (int index = 0; index < numRecords; ++index)
            s.records[(size_t) index] = bitsOf (engine.getParameterValue (index));
        for (int k = 0; k < 3; ++k)
            s.splitPoints[(size_t) k] = engine.getSplitPoint (k);
        s.takeLinks (engine);
        for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
            s.viewFlags[(size_t) flag] = engine.getViewFlag ((AudioEngine::ViewFlag) flag);
        s.numberOfVoices = engine.getNumberOfVoices();
        s.presetChanged = engine.isPresetChanged();
        return s;
    }

    void takeLinks (const AudioEngine& engine)
    {
        const auto& links = engine.getLinkManager();
        // Compared as a vector, so the order of the connections counts as well as their content.
        connections = links.getConnections();
        for (int index = 0; index < numLinkable; ++index)
        {
            ratios[(size_t) index] = links.getRatio (index);
            linkNames[(size_t) index] = links.getLinkName (index);
        }
    }

    // Lets rows state an expected change as a float.
    void setRecord (int index, float value) { records[(size_t) index] = bitsOf (value); }
};

void expectSame (const Snapshot& expected, const Snapshot& actual)
{
    // Records are compared one at a time so a failure names the index and the parameter; the other
    // parts are compared whole.
    for (int index = 0; index < numRecords; ++index)
        EXPECT_EQ (actual.records[(size_t) index], expected.records[(size_t) index]) << "record " << index << " " << recordName (index);
    EXPECT_EQ (actual.splitPoints, expected.splitPoints);
    EXPECT_EQ (actual.connections, expected.connections);
    EXPECT_EQ (actual.ratios, expected.ratios);
    EXPECT_EQ (actual.linkNames, expected.linkNames);
    EXPECT_EQ (actual.viewFlags, expected.viewFlags);
    EXPECT_EQ (actual.numberOfVoices, expected.numberOfVoices);
    EXPECT_EQ (actual.presetChanged, expected.presetChanged);
}

//==============================================================================
class AudioEngineState : public ::testing::Test
{
protected:
    // Each engine reads the settings of an empty folder of its own: default controllers.
    std::unique_ptr<AudioEngine> makeEngine()
    {
        // The counter is raised first: the first engine gets "settings1", the second "settings2".
        // PresetTreePart relies on this numbering.
        return std::make_unique<AudioEngine> (scratchLocations (scratch / ("settings" + juce::String (++numEngines))));
    }

    // Values that differ from every default and from each other.
    static void setKnownValues (AudioEngine& engine)
    {
        // 0.125 plus index/128: index 0 gives 0.125, index 92 gives 0.84375. Every value is a
        // multiple of 2^-7, so each is exact in float and all lie within 0 to 1.
        for (int index = 0; index < numRecords; ++index)
            engine.setParameterValue (index, 0.125f + 0.0078125f * (float) index);
        // 20, 40 and 80, against the defaults 32, 64 and 96 in the preset text test.
        engine.setSplitPoint (0, 20);
        engine.setSplitPoint (1, 40);
        engine.setSplitPoint (2, 80);
        setKnownLinks (engine);
        // 8 voices; the state round trip checks that this number survives.
        engine.setNumberOfVoices (8);
        for (int flag = 0; flag < AudioEngine::numViewFlags; ++flag)
            engine.setViewFlag ((AudioEngine::ViewFlag) flag, ! engine.getViewFlag ((AudioEngine::ViewFlag) flag));
        // Not saved means changed: the tests pair setPresetSaved(false) with isPresetChanged()
        // being true.
        engine.setPresetSaved (false);
    }

    // A group of three around the first macro, a pair, ratios and names off their defaults.
    static void setKnownLinks (AudioEngine& engine)
    {
        auto& links = engine.getLinkManager();
        // Index 3 goes to the macro, and the macro then goes to 27.
        links.link (3, ParameterTable::firstMacroIndex);
        links.link (ParameterTable::firstMacroIndex, 27);
        links.link (10, 11);
        for (const auto& [index, ratio] : { std::pair { 3, -0.5f }, std::pair { 27, 2.0f } })
        {
            // Ratios are set through a knob, as the editor does.
            const ParameterLinkManager::ParameterController knob (links, index);
            links.setRatio (index, ratio);
        }
        links.setLinkName (ParameterTable::firstMacroIndex, "Sweep");
        links.setLinkName (10, "Ten");
    }

    juce::MemoryBlock stateOf (AudioEngine& engine)
    {
        juce::MemoryBlock block;
        // The whole engine state, with the preset document inside it; presetOf below returns the
        // preset document alone.
        engine.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock presetOf (AudioEngine& engine)
    {
        juce::MemoryBlock block;
        engine.getPresetData (block);
        return block;
    }

    // Declared first, so JUCE is set up before the scratch folder and the engines and torn down
    // after them.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Every engine's settings folder, and the files of the settings tests, are placed under this
    // folder.
    const ScratchFolder scratch { "ZarnEngineStateTest" };
    int numEngines = 0;
};

//==============================================================================
// The link element's own bytes are checked against a golden file by LinkXmlTest.
TEST_F (AudioEngineState, FreshPresetDataIsByteForByteTheDefaultsInIndexOrder)
{
    const auto engine = makeEngine();
    const auto blob = presetOf (*engine);

    // Built from the table: every host parameter in index order with its default in numberText
    // form. Any change in table order, in the defaults or in the number format shows here.
    std::string expected = "<ZARN_Preset Version=\"1\"";
    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
    {
        const auto* definition = ParameterTable::getDefinition (index);
        expected += " " + definition->name.toStdString() + "=\"" + numberText (definition->defaultValue) + "\"";
    }
    // After the parameters come the default split points and the opening of the linking element.
    expected += " SplitPoint1=\"32\" SplitPoint2=\"64\" SplitPoint3=\"96\"><PARAMETERLINKING>";
    const std::string ending = "</PARAMETERLINKING></ZARN_Preset>";

    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    // Compared byte by byte, so the test fixes the byte order as well as the value.
    EXPECT_EQ ((std::array<unsigned char, 4> { bytes[0], bytes[1], bytes[2], bytes[3] }),
               (std::array<unsigned char, 4> { 0x56, 0x43, 0x32, 0x21 }))
        << "magic 0x21324356, little-endian";
    // The length field is the text without its closing zero: the blob size minus the 8-byte header
    // and the 1 terminating byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (blob.getSize() - 9));
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    // Only the start and the end are compared; the link element between them is left to
    // LinkXmlTest.
    EXPECT_EQ (text.substr (0, expected.size()), expected);
    ASSERT_GE (text.size(), ending.size());
    EXPECT_EQ (text.substr (text.size() - ending.size()), ending);

    // The same table-built text read by eye, against a wrong table.
    EXPECT_EQ (text.rfind ("<ZARN_Preset Version=\"1\" Glide_1=\"0\" Tune_1=\"0.5\" PulseWidth_1=\"0\" OscillatorMode_1=\"1\" ", 0), 0u);
    EXPECT_NE (text.find (" MidiOn_4=\"1\" MAKRO_1=\"0\" "), std::string::npos);
    EXPECT_NE (text.find (" Voice_Fill=\"0\" Monophon=\"0\" SplitPoint1=\"32\" "), std::string::npos);
    EXPECT_EQ (text.find ("MasterVolume"), std::string::npos) << "a listening level, not part of the sound";
    // The three-character string keeps the zero, so the text may hold no line break and no zero
    // byte.
    EXPECT_EQ (text.find_first_of (std::string ("\n\r\0", 3)), std::string::npos);
}

TEST_F (AudioEngineState, PresetNumbersCarryTwentyDigits)
{
    const auto engine = makeEngine();
    // 0.1f is not exact in binary; widened to double, it prints as the twenty digits searched for
    // here.
    engine->setParameterValue (ParameterTable::deviceParameterIndex (2, ParameterTable::pulseWidth), 0.1f);

    EXPECT_NE (textOf (presetOf (*engine)).find (" PulseWidth_2=\"0.10000000149011611938\" "), std::string::npos);
}

TEST_F (AudioEngineState, RandomValuesRoundTripToIdenticalBits)
{
    // A fixed seed, so a failing trial repeats.
    juce::Random random (20240611);

    for (int trial = 0; trial < 5; ++trial)
    {
        SCOPED_TRACE ("trial " + std::to_string (trial));
        const auto source = makeEngine();
        for (int index = 0; index < numRecords; ++index)
            source->setParameterValue (index, random.nextFloat());
        for (int k = 0; k < 3; ++k)
            source->setSplitPoint (k, random.nextInt (128));

        const auto target = makeEngine();
        // The target has its own settings folder and defaults, so only the blob can carry the
        // values across.
        restore (*target, stateOf (*source));

        for (int index = 0; index < numRecords; ++index)
            EXPECT_EQ (bitsOf (target->getParameterValue (index)), bitsOf (source->getParameterValue (index)))
                << "record " << index << " " << recordName (index);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (target->getSplitPoint (k), source->getSplitPoint (k)) << "split point " << k;
    }
}

TEST_F (AudioEngineState, StateCarriesViewFlagsVoicesMasterVolumeAndTheChangedMark)
{
    // The target always starts with the opposite mark, so a restore that ignored the mark fails in
    // one of the two passes.
    for (const bool changed : { false, true })
    {
        SCOPED_TRACE (changed ? "changed" : "unchanged");
        const auto source = makeEngine();
        setKnownValues (*source);
        source->setPresetSaved (! changed);

        const auto target = makeEngine();
        target->setPresetSaved (changed);
        restore (*target, stateOf (*source));

        expectSame (Snapshot::of (*source), Snapshot::of (*target));
        EXPECT_EQ (target->getNumberOfVoices(), 8);
    }
}

TEST_F (AudioEngineState, APresetBlobRestoresOnlyThePresetData)
{
    const auto source = makeEngine();
    setKnownValues (*source);

    const auto target = makeEngine();
    // State-only values the target sets itself, which a preset blob must leave as they are.
    target->setParameterValue (masterVolume, 0.25f);
    target->setNumberOfVoices (3);
    target->setViewFlag (AudioEngine::showKeyboard, false);
    target->setViewFlag (AudioEngine::showValueLabels, true);
    target->setPresetSaved (false);
    auto expected = Snapshot::of (*target);

    restore (*target, presetOf (*source));

    const auto sourceValues = Snapshot::of (*source);
    // Only the host parameters, the split points and the links come from the source; the
    // expectation keeps everything else from the target.
    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
        expected.records[(size_t) index] = sourceValues.records[(size_t) index];
    expected.splitPoints = sourceValues.splitPoints;
    expected.takeLinks (*source);

    expectSame (expected, Snapshot::of (*target));
}

//==============================================================================
// Accepted documents that leave things out or say odd things.

TEST_F (AudioEngineState, AStateWithoutNumberOfVoicesLeavesTheNumber)
{
    const auto source = makeEngine();
    // The engine's own state document, edited and then wrapped again by blobOf.
    auto xml = xmlOf (stateOf (*source));
    ASSERT_TRUE (xml->hasAttribute ("NumberOfVoices"));
    xml->removeAttribute ("NumberOfVoices");

    const auto target = makeEngine();
    target->setNumberOfVoices (8);
    // Without the attribute, the 8 set beforehand stays.
    restore (*target, blobOf (*xml));

    EXPECT_EQ (target->getNumberOfVoices(), 8);
}

struct VoicesRow
{
    const char* name;
    const char* stored;
    int expected;
};

std::ostream& operator<< (std::ostream& os, const VoicesRow& row) { return os << row.name; }

class StoredNumberOfVoices : public AudioEngineState, public ::testing::WithParamInterface<VoicesRow>
{
};

// Zero, negative and non-numeric text end at 1; anything above 100, even beyond int, ends at 100.
TEST_P (StoredNumberOfVoices, IsClampedIntoOneToHundred)
{
    const auto source = makeEngine();
    auto xml = xmlOf (stateOf (*source));
    xml->setAttribute ("NumberOfVoices", GetParam().stored);

    const auto target = makeEngine();
    // 8 matches no row's expected number, so a restore that ignored the attribute would fail every
    // row.
    target->setNumberOfVoices (8);
    restore (*target, blobOf (*xml));

    EXPECT_EQ (target->getNumberOfVoices(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Rows,
                          StoredNumberOfVoices,
                          ::testing::Values (VoicesRow { "InRange", "12", 12 },
                                             VoicesRow { "Zero", "0", 1 },
                                             VoicesRow { "Negative", "-3", 1 },
                                             VoicesRow { "TooMany", "1000", 100 },
                                             VoicesRow { "BeyondInt", "99999999999999", 100 },
                                             VoicesRow { "NotANumber", "abc", 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (AudioEngineState, AStateWithoutTheChangedMarkClearsIt)
{
    const auto source = makeEngine();
    source->setPresetSaved (false);
    auto xml = xmlOf (stateOf (*source));
    // Unlike a missing NumberOfVoices, which leaves the number as it was, a missing mark clears
    // it.
    xml->removeAttribute ("PresetChangedState");

    const auto target = makeEngine();
    target->setPresetSaved (false);
    restore (*target, blobOf (*xml));

    EXPECT_FALSE (target->isPresetChanged());
}

//==============================================================================
// What the preset manager hands over from a ".prs" file: preset data is applied and
// reported, anything else is refused and changes nothing, so the file never becomes current.
struct PresetDataRow
{
    const char* name;
    // Built from the source engine, which holds the known values.
    std::function<juce::MemoryBlock (AudioEngine& source)> makeData;
    bool accepted;
};

class PresetDataAnswer : public AudioEngineState, public ::testing::WithParamInterface<PresetDataRow>
{
};

TEST_P (PresetDataAnswer, IsTrueOnlyForPresetData)
{
    const auto source = makeEngine();
    setKnownValues (*source);
    const auto data = GetParam().makeData (*source);

    const auto target = makeEngine();
    const auto before = Snapshot::of (*target);

    // The answer must match what happens: when accepted, the host parameters, the split points and
    // the links follow the source and the rest keeps the target's values; when refused, nothing
    // moves.
    EXPECT_EQ (target->setPresetData (data), GetParam().accepted);

    if (GetParam().accepted)
    {
        auto expected = before;
        for (int index = 0; index < ParameterTable::numHostParameters; ++index)
            expected.records[(size_t) index] = bitsOf (source->getParameterValue (index));
        expected.splitPoints = Snapshot::of (*source).splitPoints;
        expected.takeLinks (*source);
        expectSame (expected, Snapshot::of (*target));
    }
    else
    {
        expectSame (before, Snapshot::of (*target));
    }
}

// A full engine state is refused even though it holds preset data; "NoBlob" is eleven raw bytes
// with no header.
const PresetDataRow presetDataRows[] {
    { "PresetData", [] (AudioEngine& source) { juce::MemoryBlock b; source.getPresetData (b); return b; }, true },
    { "PresetDataInOtherLetterCase",
      [] (AudioEngine& source) {
          juce::MemoryBlock b;
          source.getPresetData (b);
          auto xml = xmlOf (b);
          // Only the letter case of the root tag differs, and the data is still accepted.
          xml->setTagName ("zarn_preset");
          return blobOf (*xml);
      },
      true },
    { "EngineState", [] (AudioEngine& source) { juce::MemoryBlock b; source.getStateInformation (b); return b; }, false },
    { "ForeignDocument", [] (AudioEngine&) { return blobOf ("<ZARN_Bank Glide_1=\"0.9\" SplitPoint1=\"5\"/>"); }, false },
    { "NoBlob", [] (AudioEngine&) { return juce::MemoryBlock ("ZARN_Preset", 11); }, false },
};

INSTANTIATE_TEST_SUITE_P (Rows, PresetDataAnswer, ::testing::ValuesIn (presetDataRows), rowName);

//==============================================================================
// The preset tree's part: "BrowserState" (the open folders), "Preset" and
// "ActiveUserFolder". This thread is the message thread.
class PresetTreePart : public AudioEngineState
{
protected:
    // The next engine made finds Bass/Deep.prs and Lead.prs in its user folder.
    std::unique_ptr<AudioEngine> makeEngineWithPresets()
    {
        // numEngines + 1 is the number the next makeEngine takes after its increment, so the files
        // land in that engine's user preset folder.
        const auto userFolder = scratch / ("settings" + juce::String (numEngines + 1) + "/Presets/Zarn");
        for (const auto* name : { "Bass/Deep.prs", "Lead.prs" })
        {
            // A minimal preset document, written with the blob header as the preset files hold it.
            const auto blob = blobOf ("<ZARN_Preset Glide_1=\"0.5\"/>");
            // The Bass folder does not exist yet, so it is created before the file is written.
            userFolder.getChildFile (name).getParentDirectory().createDirectory();
            userFolder.getChildFile (name).replaceWithData (blob.getData(), blob.getSize());
        }
        return makeEngine();
    }

    // The engine's own state with the tree part replaced; a null openness leaves none.
    juce::MemoryBlock stateWith (AudioEngine& engine, const juce::String& preset, const juce::String& folder, const char* openness)
    {
        auto xml = xmlOf (stateOf (engine));
        xml->setAttribute ("Preset", preset);
        xml->setAttribute ("ActiveUserFolder", folder);
        // Assumes the engine's state has a BrowserState child; its old open folders are removed
        // before any new ones are added.
        auto* browser = xml->getChildByName ("BrowserState");
        browser->deleteAllChildElements();
        if (openness != nullptr)
            browser->addChildElement (juce::parseXML (openness).release());
        return blobOf (*xml);
    }

    static juce::String currentPathOf (AudioEngine& engine)
    {
        // There may be no current item, as after a restore naming a preset that does not exist.
        auto* current = engine.getPresetManager().getCurrentItem();
        return current != nullptr ? current->getItemIdentifierString() : "(none)";
    }

    // The open tree: the root, User Presets inside it, and Bass inside that.
    static constexpr auto bassOpen = R"(<OPEN id="PresetFiles"><OPEN id="User Presets"><OPEN id="Bass"/></OPEN></OPEN>)";
    // Item identifiers are paths that start with this prefix.
    const juce::String user = "/PresetFiles/User Presets";
};

TEST_F (PresetTreePart, WithoutACurrentPresetTheStateKeepsItsNameForSave)
{
    const auto engine = makeEngineWithPresets();
    // Names a preset that does not exist in Bass, with Bass as the active folder and no open
    // folders.
    restore (*engine, stateWith (*engine, user + "/Bass/Gone", user + "/Bass", nullptr));

    const auto state = xmlOf (stateOf (*engine));
    // With no current item, only the name is kept, not the whole path given.
    EXPECT_EQ (state->getStringAttribute ("Preset"), "Gone");
    EXPECT_EQ (state->getStringAttribute ("ActiveUserFolder"), user + "/Bass");

    // Saving then writes Gone.prs into Bass of the first engine's folder, settings1.
    engine->getPresetManager().saveCurrentPreset();
    EXPECT_TRUE ((scratch / "settings1/Presets/Zarn/Bass/Gone.prs").existsAsFile());
}

// Restores made on a host's thread wait for the message thread; a state saved before it
// came holds the latest, and a restore without open folders keeps those of the one before.
TEST_F (PresetTreePart, RestoresOnAHostThreadEndWithTheLatest)
{
    const auto engine = makeEngineWithPresets();
    // Both states are made from the engine's own state here, before the other thread starts.
    const auto first = stateWith (*engine, user + "/Bass/Deep", user + "/Bass", bassOpen);
    const auto second = stateWith (*engine, user + "/Lead", user, nullptr);

    std::unique_ptr<juce::XmlElement> savedMeanwhile;
    // The thread is joined before any check, so the checks never run beside it.
    std::thread ([&] {
        restore (*engine, first);
        restore (*engine, second);
        savedMeanwhile = xmlOf (stateOf (*engine));
    }).join();

    ASSERT_NE (savedMeanwhile, nullptr);
    // The latest restore's preset and folder are reported even though the tree has not applied
    // them yet.
    EXPECT_EQ (savedMeanwhile->getStringAttribute ("Preset"), user + "/Lead");
    EXPECT_EQ (savedMeanwhile->getStringAttribute ("ActiveUserFolder"), user);
    const auto* browser = savedMeanwhile->getChildByName ("BrowserState");
    // The second restore carried no open folders, so the first one's are kept.
    ASSERT_TRUE (browser != nullptr && browser->getFirstChildElement() != nullptr) << "the first restore's open folders";
    EXPECT_EQ (browser->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), bassOpen);
    EXPECT_EQ (currentPathOf (*engine), "(none)") << "the tree changes on the message thread only";

    // The tree updates queued for the message thread run only here.
    deliverPendingMessages();

    auto& presets = engine->getPresetManager();
    EXPECT_EQ (currentPathOf (*engine), user + "/Lead");
    EXPECT_EQ (presets.getActiveUserFolder()->getItemIdentifierString(), user);
    // Bass is open from the first restore, although the second one won.
    EXPECT_TRUE (presets.findItemByPath (user + "/Bass")->isOpen());
}

TEST_F (AudioEngineState, APresetWithoutASplitPointGetsItsDefault)
{
    const auto source = makeEngine();
    setKnownValues (*source);
    auto xml = xmlOf (presetOf (*source));
    // Only the middle split point is removed.
    xml->removeAttribute ("SplitPoint2");

    const auto target = makeEngine();
    // 10 is neither the source's 40 nor the default, so a kept value would show.
    target->setSplitPoint (1, 10);
    restore (*target, blobOf (*xml));

    EXPECT_EQ (target->getSplitPoint (0), 20);
    EXPECT_EQ (target->getSplitPoint (1), 64);
    EXPECT_EQ (target->getSplitPoint (2), 80);
}

TEST_F (AudioEngineState, RootTagsAreMatchedIgnoringCase)
{
    const auto source = makeEngine();
    setKnownValues (*source);
    const auto expected = Snapshot::of (*source);

    {
        auto preset = xmlOf (presetOf (*source));
        // A lower-case preset root is matched.
        preset->setTagName ("zarn_preset");
        const auto target = makeEngine();
        restore (*target, blobOf (*preset));
        EXPECT_EQ (Snapshot::of (*target).records[0], expected.records[0]);
        EXPECT_EQ (Snapshot::of (*target).splitPoints, expected.splitPoints);
    }
    {
        auto state = xmlOf (stateOf (*source));
        state->setTagName ("zarn_plugin_state");
        // The preset child is matched in mixed case as well, and the whole state comes back.
        state->getChildByName ("ZARN_Preset")->setTagName ("Zarn_Preset");
        const auto target = makeEngine();
        restore (*target, blobOf (*state));
        expectSame (expected, Snapshot::of (*target));
    }
}

//==============================================================================
// Values beyond their ranges are taken as the nearest end when read, so they are never
// stored or saved again as they stand.

struct OutOfRangeRow
{
    const char* name;
    const char* valueText;
    float value;
    const char* splitPointText;
    int splitPoint;
};

class OutOfRange : public AudioEngineState, public ::testing::WithParamInterface<OutOfRangeRow>
{
};

TEST_P (OutOfRange, ValuesAndSplitPointsAreClampedWhenRead)
{
    const auto& row = GetParam();
    const auto engine = makeEngine();
    // The glide record is looked up by name.
    const auto glide = engine->getParameterIndex ("Glide_1");
    const std::string value = row.valueText, split = row.splitPointText;

    // One out-of-range text goes into the master volume and into the glide record, and another
    // into all three split points.
    restore (*engine, blobOf ("<ZARN_Plugin_State MasterVolume=\"" + value + "\"><ZARN_Preset Version=\"1\" Glide_1=\"" + value
                              + "\" SplitPoint1=\"" + split + "\" SplitPoint2=\"" + split + "\" SplitPoint3=\"" + split + "\"/></ZARN_Plugin_State>"));

    EXPECT_EQ (engine->getParameterValue (glide), row.value);
    EXPECT_EQ (engine->getParameterValue (masterVolume), row.value);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (engine->getSplitPoint (k), row.splitPoint);

    const auto saved = xmlOf (stateOf (*engine));
    // Saved again, the clamped value is written, not the text that was read.
    EXPECT_EQ (saved->getDoubleAttribute ("MasterVolume"), row.value);
    EXPECT_EQ (saved->getChildByName ("ZARN_Preset")->getDoubleAttribute ("Glide_1"), row.value);
    EXPECT_EQ (saved->getChildByName ("ZARN_Preset")->getIntAttribute ("SplitPoint2"), row.splitPoint);
}

// "-1" gives 0.0 and "2" gives 1.0. "999", INT_MAX and "99999999999", beyond int, all give 127,
// and INT_MIN gives 0.
const OutOfRangeRow outOfRangeRows[] {
    { "MinusOne", "-1", 0.0f, "-5", 0 },
    { "Two", "2", 1.0f, "999", 127 },
    { "Fifty", "50", 1.0f, "2147483647", 127 },
    { "HugePositive", "1e30", 1.0f, "99999999999", 127 },
    { "HugeNegative", "-1e30", 0.0f, "-2147483648", 0 },
};
INSTANTIATE_TEST_SUITE_P (Rows, OutOfRange, ::testing::ValuesIn (outOfRangeRows), rowName);

// A preset's links and names replace the old ones: a name the loaded preset does not carry
// is gone (the macros' own names come back), and is not saved with the next preset.
TEST_F (AudioEngineState, LoadedPresetDataReplacesLinkNamesCompletely)
{
    const auto engine = makeEngine();
    setKnownValues (*engine);
    const auto fresh = makeEngine();

    // A fresh engine's preset data has no links and no link names.
    ASSERT_TRUE (engine->setPresetData (presetOf (*fresh)));

    auto& links = engine->getLinkManager();
    EXPECT_EQ (links.getLinkName (10), "");
    EXPECT_EQ (links.getLinkName (ParameterTable::firstMacroIndex), "MAKRO 1");
    EXPECT_TRUE (links.getConnections().empty());
    // The preset text is equal byte for byte to the fresh engine's, so nothing of the old links is
    // saved with it.
    EXPECT_EQ (textOf (presetOf (*engine)), textOf (presetOf (*fresh)));
}

// An overlong encoding of "/" (C0 AF) is no UTF-8: the preset is refused, no name "//" made.
TEST_F (AudioEngineState, OverlongUtf8InALinkNameRefusesThePreset)
{
    const auto engine = makeEngine();
    const auto* linking = "<PARAMETERLINKING><PARAMETER Index=\"3\" Ratio=\"1\" Name=\"\xc0\xaf\xc0\xaf\"/></PARAMETERLINKING>";

    EXPECT_FALSE (engine->setPresetData (blobOf (std::string ("<ZARN_Preset Version=\"1\">") + linking + "</ZARN_Preset>")));
    // The refused preset set no name on index 3.
    EXPECT_EQ (engine->getLinkManager().getLinkName (3), "");
}

//==============================================================================
// A preset with every parameter linked to every other and every link named (with long names
// of the character that grows most when written, " as &quot;), ratios and values of twenty
// digits, and settings with a controller for every parameter and that state as the program's
// last one, are read back whole, far below the bounds of the reads.
TEST_F (AudioEngineState, AFullyLinkedPresetAndItsSettingsAreReadBackWhole)
{
    const auto engine = makeEngine();
    auto& links = engine->getLinkManager();
    // 64 quote characters, each written as the 6-byte &quot;.
    const auto longName = juce::String::repeatedString ("\"", 64);
    for (int index = 0; index < ParameterLinkManager::numLinkableParameters; ++index)
    {
        engine->setParameterValue (index, 0.1f + 0.0001f * (float) index);
        // Every pair of linkable parameters is linked once, with the lower index first.
        for (int other = index + 1; other < ParameterLinkManager::numLinkableParameters; ++other)
            links.link (index, other);
        const ParameterLinkManager::ParameterController knob (links, index);
        // The smallest normal float, negated, needs the full twenty digits to come back exactly.
        links.setRatio (index, -1.17549435e-38f);
        links.setLinkName (index, longName);
    }

    const auto preset = presetOf (*engine);
    // Under a quarter of the preset file bound.
    EXPECT_LT (preset.getSize(), (size_t) Quellmark::Misc::PresetManager::maxPresetFileSize / 4);
    const auto fresh = makeEngine();
    ASSERT_TRUE (fresh->setPresetData (preset));
    const auto before = Snapshot::of (*engine);
    EXPECT_EQ (Snapshot::of (*fresh).connections, before.connections);
    EXPECT_EQ (Snapshot::of (*fresh).linkNames, before.linkNames);
    EXPECT_EQ (Snapshot::of (*fresh).ratios, before.ratios);

    // The state as hex without separators, twice the blob's size.
    const auto lastState = juce::String::toHexString (stateOf (*engine).getData(), (int) stateOf (*engine).getSize(), 0);
    const auto settingsFolder = scratch / "largest";
    {
        Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", settingsFolder);
        // A controller of 127 for every record, all five receive channels (0 to 4) at 16, and the
        // largest state as the last one.
        for (int index = 0; index < numRecords; ++index)
            settings.setValue (SettingsKeys::midiController (recordName (index)), 127);
        for (int which = 0; which <= 4; ++which)
            settings.setValue (SettingsKeys::midiReceiveChannel (which), 16);
        settings.setValue (SettingsKeys::sustainPedalController, 127);
        settings.setValue (SettingsKeys::enableCpuWarning, true);
        settings.setValue (SettingsKeys::lastState, lastState);
        ASSERT_TRUE (settings.save());
    }

    const auto file = settingsFolder.getChildFile ("Zarn.prop");
    // Under a quarter of the read's bound, so the settings read stays far from it.
    EXPECT_LT (file.getSize(), (juce::int64) Quellmark::Misc::maxXmlTextBytes / 4);
    const Quellmark::Misc::ApplicationPropertiesUser reread ("Zarn", settingsFolder);
    EXPECT_EQ (reread.getValue (SettingsKeys::lastState), lastState);
    EXPECT_EQ (reread.getIntValue (SettingsKeys::midiController (recordName (numRecords - 1))), 127);
    EXPECT_FALSE (reread.getSetAsideFile().exists());
}

// Beyond the bound of the read, the settings writer refuses: the file stays as it was.
TEST_F (AudioEngineState, SettingsLargerThanTheReadTakesAreNotWritten)
{
    const auto settingsFolder = scratch / "huge";
    {
        Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", settingsFolder);
        // A small first file, so there is something on disk to stay unchanged.
        settings.setValue (SettingsKeys::enableCpuWarning, false);
        ASSERT_TRUE (settings.save());
    }
    const auto file = settingsFolder.getChildFile ("Zarn.prop");
    const auto before = file.loadFileAsString();

    Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", settingsFolder);
    // maxXmlTextBytes zeros alone reach the bound, and the XML around them takes the file beyond
    // it.
    settings.setValue (SettingsKeys::lastState, juce::String::repeatedString ("0", (int) Quellmark::Misc::maxXmlTextBytes));
    EXPECT_FALSE (settings.save());
    // The refused save left the earlier file's text as it was.
    EXPECT_EQ (file.loadFileAsString(), before);
}

//==============================================================================
// What the plug-in wrappers are told before they apply anything of a host's state is what a
// restore then does: a blob the engine takes changes it, one it refuses changes nothing.
struct RestorableRow
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& knownState)> makeBlob;
    bool restorable;
};

std::ostream& operator<< (std::ostream& os, const RestorableRow& row) { return os << row.name; }

class RestorableAnswer : public AudioEngineState, public ::testing::WithParamInterface<RestorableRow>
{
};

TEST_P (RestorableAnswer, MatchesWhatARestoreDoes)
{
    const auto source = makeEngine();
    setKnownValues (*source);
    const auto blob = GetParam().makeBlob (stateOf (*source));

    const auto target = makeEngine();
    const auto before = Snapshot::of (*target);
    // Asked before the restore, as the wrappers ask, and on a fresh target, not on the source.
    EXPECT_EQ (AudioEngine::isRestorableState (blob.getData(), blob.getSize()), GetParam().restorable);

    restore (*target, blob);
    // Every known record differs from the target's, so a restore that took the blob changes the
    // records and a refused one leaves them.
    EXPECT_EQ (Snapshot::of (*target).records != before.records, GetParam().restorable);
}

// Takes the blob by value and appends to that copy.
juce::MemoryBlock followedBy (juce::MemoryBlock blob, const char* bytes, size_t size)
{
    blob.append (bytes, size);
    return blob;
}

// Bytes after a complete blob are accepted; a length 2 beyond the data, or a blob cut 10 bytes
// short, is refused.
INSTANTIATE_TEST_SUITE_P (
    Rows,
    RestorableAnswer,
    ::testing::Values (
        RestorableRow { "State", [] (const auto& state) { return state; }, true },
        RestorableRow { "PresetData", [] (const auto& state) { return blobOf (*xmlOf (state)->getChildByName ("ZARN_Preset")); }, true },
        // JUCE's copyXmlToBinary counts the closing 0 in the length.
        RestorableRow { "StateAsJuceWritesIt",
                        [] (const auto& state) {
                            juce::MemoryBlock block;
                            // The length is one more than the text here, because the zero counts,
                            // and the engine must accept it.
                            juce::AudioProcessor::copyXmlToBinary (*xmlOf (state), block);
                            return block;
                        },
                        true },
        // As inside a VST3 host's state, where the wrapper's private data follows.
        RestorableRow { "StateFollowedByOtherBytes", [] (const auto& state) { return followedBy (state, "\0\0\0\0\0\0\0\0JUCE", 12); }, true },
        RestorableRow { "AnotherProgramsDocument", [] (const auto&) { return blobOf ("<OtherSynth_State Glide_1=\"0.9\"/>"); }, false },
        RestorableRow { "LengthBeyondTheData", [] (const auto& state) { return rawBlob (textOf (state), (juce::int32) textOf (state).size() + 2); }, false },
        RestorableRow { "StateCutShort", [] (const auto& state) { return juce::MemoryBlock (state.getData(), state.getSize() - 10); }, false }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Damaged or foreign input: from the same known engine, nothing changes, or only what the
// blob validly says. Never a crash.

struct BadInputRow
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& validState)> makeBlob;
    // What the blob may change; empty: nothing.
    std::function<void (Snapshot&)> expectedChange;
    // How many bytes the engine is told about; -1: the whole blob.
    int sizeGiven = -1;
    // Passes a null pointer instead of a blob, with sizeGiven as the size.
    bool nullData = false;
};

std::ostream& operator<< (std::ostream& os, const BadInputRow& row) { return os << row.name; }

class BadInput : public AudioEngineState, public ::testing::WithParamInterface<BadInputRow>
{
};

TEST_P (BadInput, ChangesNothingOrOnlyWhatIsValid)
{
    const auto& row = GetParam();
    const auto engine = makeEngine();
    setKnownValues (*engine);
    // The known snapshot, with whatever the row allows the blob to change.
    auto expected = Snapshot::of (*engine);
    if (row.expectedChange)
        row.expectedChange (expected);

    if (row.nullData)
    {
        // A null pointer with size 100: nothing may be read from it.
        engine->setStateInformation (nullptr, row.sizeGiven);
    }
    else
    {
        const auto other = makeEngine(); // defaults everywhere, so any restore would show
        const auto blob = row.makeBlob (stateOf (*other));
        // A sizeGiven of 0 or more tells the engine less than the blob holds: 0, 1 or the 8 header
        // bytes.
        engine->setStateInformation (blob.getData(), row.sizeGiven >= 0 ? row.sizeGiven : (int) blob.getSize());
    }

    expectSame (expected, Snapshot::of (*engine));
}

// A state that restores exactly the known values, with one text spliced into the given
// attributes: the engine keeps records whose text it rejects.
juce::MemoryBlock knownStateWith (const std::string& masterVolumeText, const std::string& glideText)
{
    // Voices 8, the mark and split points 20, 40 and 80 equal the known values, so only the
    // spliced records could move. Drive_4 is a second preset record that carries the same text.
    return blobOf ("<ZARN_Plugin_State MasterVolume=\"" + masterVolumeText + "\" NumberOfVoices=\"8\" PresetChangedState=\"1\">"
                   "<ZARN_Preset Version=\"1\" Glide_1=\"" + glideText + "\" Drive_4=\"" + glideText + "\""
                   " SplitPoint1=\"20\" SplitPoint2=\"40\" SplitPoint3=\"80\"/></ZARN_Plugin_State>");
}

BadInputRow nonFinite (const char* name, const std::string& text)
{
    // No change is expected: each non-finite or overflowing number is refused, and its record
    // keeps the known value.
    return { name, [text] (const auto&) { return knownStateWith (text, text); }, {} };
}

// A state that would set the master volume and the voices, made unreadable by its size or
// by its nesting (past what JUCE's recursive parser survives), within valid XML.
juce::MemoryBlock stateAround (const std::string& inside)
{
    // The master volume 0.5 and the 3 voices would show if the blob got through.
    return blobOf ("<ZARN_Plugin_State MasterVolume=\"0.5\" NumberOfVoices=\"3\">" + inside + "</ZARN_Plugin_State>");
}

std::string repeated (const std::string& piece, size_t times)
{
    std::string text;
    text.reserve (piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string truncatedText (const juce::MemoryBlock& validState)
{
    const auto text = textOf (validState);
    // Half the text, so the document is cut off partway.
    return text.substr (0, text.size() / 2);
}

INSTANTIATE_TEST_SUITE_P (
    Rows,
    BadInput,
    ::testing::Values (
        BadInputRow { "NoBytes", [] (const auto& state) { return state; }, {}, 0 },
        BadInputRow { "OneByte", [] (const auto& state) { return state; }, {}, 1 },
        BadInputRow { "HeaderOnly", [] (const auto& state) { return state; }, {}, 8 },
        BadInputRow { "WrongMagic", [] (const auto& state) { auto t = textOf (state); return rawBlob (t, (juce::int32) t.size(), 0x21324357); }, {} },
        BadInputRow { "ByteSwappedMagic", [] (const auto& state) { auto t = textOf (state); return rawBlob (t, (juce::int32) t.size(), 0x56433221); }, {} },
        BadInputRow { "ZeroLength", [] (const auto& state) { return rawBlob (textOf (state), 0); }, {} },
        BadInputRow { "NegativeLength", [] (const auto& state) { return rawBlob (textOf (state), -5); }, {} },
        BadInputRow { "LengthBeyondTruncatedXml", [] (const auto& state) { return rawBlob (truncatedText (state), (juce::int32) textOf (state).size()); }, {} },
        BadInputRow { "Garbage",
                      [] (const auto&) {
                          juce::MemoryBlock block (4096);
                          // Seed 99, so the same 4096 bytes every run.
                          juce::Random (99).fillBitsRandomly (block.getData(), block.getSize());
                          return block;
                      },
                      {} },
        BadInputRow { "GarbageAfterAValidHeader",
                      [] (const auto&) {
                          std::string text (300, ' ');
                          juce::Random random (5);
                          for (auto& c : text)
                              c = (char) random.nextInt ({ 1, 256 });
                          return blobOf (text);
                      },
                      {} },
        BadInputRow { "NotXml", [] (const auto&) { return blobOf ("Glide_1=0.9 SplitPoint1=5"); }, {} },
        // A foreign document moves nothing; a state without a preset inside restores the
        // split points' defaults, as a preset without them does.
        BadInputRow { "UnknownRootTag", [] (const auto&) { return blobOf ("<ZARN_Bank Glide_1=\"0.9\" MasterVolume=\"0.9\" NumberOfVoices=\"3\"/>"); }, {} },
        BadInputRow { "UnknownRootWithLinks",
                      [] (const auto&) {
                          // A foreign root: the links and the split point inside it are ignored.
                          return blobOf ("<ZARN_Bank SplitPoint1=\"5\"><PARAMETERLINKING><PARAMETER Index=\"3\" Ratio=\"1\" Name=\"x\"/>"
                                         "<CONNECTION From=\"1\" To=\"2\"/></PARAMETERLINKING></ZARN_Bank>");
                      },
                      {} },
        // Links belong to preset data: a state carries them in its preset child only.
        BadInputRow { "LinksBesideThePresetDataOfAState",
                      [] (const auto&) {
                          // Links placed beside the preset child are ignored. The preset's split
                          // points equal the known ones, so only the master volume moves.
                          return blobOf ("<ZARN_Plugin_State MasterVolume=\"0.5\" NumberOfVoices=\"8\" PresetChangedState=\"1\">"
                                         "<PARAMETERLINKING><PARAMETER Index=\"3\" Ratio=\"1\"/><CONNECTION From=\"1\" To=\"2\"/></PARAMETERLINKING>"
                                         "<ZARN_Preset SplitPoint1=\"20\" SplitPoint2=\"40\" SplitPoint3=\"80\"/></ZARN_Plugin_State>");
                      },
                      [] (Snapshot& s) { s.setRecord (masterVolume, 0.5f); } },
        BadInputRow { "StateWithoutPresetData",
                      [] (const auto&) { return blobOf ("<ZARN_Plugin_State MasterVolume=\"0.5\" NumberOfVoices=\"8\" PresetChangedState=\"1\"/>"); },
                      [] (Snapshot& s) {
                          s.setRecord (masterVolume, 0.5f);
                          // The default split points 32, 64 and 96.
                          s.splitPoints = { 32, 64, 96 };
                      } },
        BadInputRow { "SomeParametersOnly",
                      [] (const auto&) { return blobOf ("<ZARN_Preset Version=\"1\" Glide_1=\"0.75\" Monophon=\"1\" SplitPoint1=\"20\" SplitPoint2=\"40\" SplitPoint3=\"80\"/>"); },
                      [] (Snapshot& s) {
                          // Record 0 is Glide_1, the first parameter in the preset text.
                          s.setRecord (0, 0.75f);
                          s.setRecord (ParameterTable::monophonIndex, 1.0f);
                      } },
        BadInputRow { "SomeStateAttributesOnly",
                      [] (const auto&) {
                          // A state with one view flag and no mark, whose preset child only
                          // repeats the known split points.
                          return blobOf ("<ZARN_Plugin_State MasterVolume=\"0.5\" ShowKeyboard=\"1\">"
                                         "<ZARN_Preset SplitPoint1=\"20\" SplitPoint2=\"40\" SplitPoint3=\"80\"/></ZARN_Plugin_State>");
                      },
                      [] (Snapshot& s) {
                          s.setRecord (masterVolume, 0.5f);
                          s.viewFlags[(size_t) AudioEngine::showKeyboard] = true;
                          s.presetChanged = false; // no mark stored means none
                      } },
        BadInputRow { "LargerThanAnyState", [] (const auto&) { return stateAround (repeated ("<x/>", Quellmark::Misc::maxXmlTextBytes / 4)); }, {} },
        BadInputRow { "NestedBeyondWhatTheParserSurvives", [] (const auto&) { return stateAround (repeated ("<x>", 100000) + repeated ("</x>", 100000)); }, {} },
        nonFinite ("NaN", "nan"),
        nonFinite ("Infinity", "inf"),
        nonFinite ("MinusInfinity", "-inf"),
        nonFinite ("OverflowToInfinity", "1e999"),
        nonFinite ("BeyondFloat", "1e39"),
        nonFinite ("ExponentBeyondInt", "1e4294967297"),
        BadInputRow { "NullPointerWithSize", {}, {}, 100, true }),
    [] (const auto& info) { return std::string (info.param.name); });

} // namespace
