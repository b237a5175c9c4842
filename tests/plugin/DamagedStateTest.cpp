// Damaged saved states handed to the built VST3 and LV2 bundles, as a host hands back a
// project that a disk, a transfer or an editor got at: the worst of what the mutation runs
// (tools/state-mutation) try by the thousand. Before the wrappers checked states, the VST3
// rows with a damaged private size or private tree crashed the host, and the LV2 rows with a
// damaged count threw std::bad_alloc through it.
//
// Each row is refused (VST3's setState answers kResultFalse) or applied whole. Beside the
// instance that gets it, a twin that never sees it (or gets the undamaged state, when the
// row is applied) must hold the same engine state and play the same note; and both then
// take a good state and play the same note again.

#include "PluginHosting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace
{
using namespace PluginHosting;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Silence before a note: parameter changes reach an LV2 plug-in only inside a render call,
// and both instances then start the note from the same settled point.
constexpr double settleSeconds = 0.25;

constexpr const char* privateDataName = "JUCEPrivateData";
constexpr size_t privateNameSize = 15;

// A state's bytes, to be damaged.
using Damage = std::function<juce::MemoryBlock (const juce::MemoryBlock& good)>;

struct DamageRow
{
    const char* name;
    Damage damage;
    bool refused;
};

void PrintTo (const DamageRow& row, std::ostream* os)
{
    *os << row.name;
}

std::string rowName (const ::testing::TestParamInfo<DamageRow>& row)
{
    return row.param.name;
}

juce::MemoryBlock bytesOf (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

std::string textOf (const juce::MemoryBlock& bytes)
{
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

juce::MemoryBlock withLittleEndian (juce::MemoryBlock bytes, size_t offset, juce::uint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        static_cast<unsigned char*> (bytes.getData())[offset + (size_t) i] = (unsigned char) (value >> (8 * i));
    return bytes;
}

juce::uint64 littleEndianAt (const juce::MemoryBlock& bytes, size_t offset, int width)
{
    juce::uint64 value = 0;
    for (int i = 0; i < width; ++i)
        value |= (juce::uint64) static_cast<const unsigned char*> (bytes.getData())[offset + (size_t) i] << (8 * i);
    return value;
}

juce::MemoryBlock cut (const juce::MemoryBlock& bytes, size_t size)
{
    return juce::MemoryBlock (bytes.getData(), size);
}

juce::MemoryBlock randomBytes (int seed, size_t size)
{
    juce::MemoryBlock bytes (size);
    juce::Random (seed).fillBitsRandomly (bytes.getData(), size);
    return bytes;
}

// An engine blob as the engine writes it: magic, length, text, 0.
juce::MemoryBlock engineBlob (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) 0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

//==============================================================================
// The VST3 component's state: the engine's blob, 8 zero bytes, the wrapper's private data (a
// ValueTree), its size in 8 bytes, and the name.
size_t sizeFieldAt (const juce::MemoryBlock& state)
{
    return state.getSize() - privateNameSize - 8;
}

size_t privateDataAt (const juce::MemoryBlock& state)
{
    return sizeFieldAt (state) - (size_t) littleEndianAt (state, sizeFieldAt (state), 8);
}

// The state with other bytes in place of the engine's blob or the private data, sizes fitting.
juce::MemoryBlock vst3State (const juce::MemoryBlock& blob, const juce::MemoryBlock& privateData)
{
    juce::MemoryOutputStream out;
    out.write (blob.getData(), blob.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 ((juce::int64) privateData.getSize());
    out.write (privateDataName, privateNameSize);
    return out.getMemoryBlock();
}

juce::MemoryBlock engineBlobIn (const juce::MemoryBlock& state)
{
    return cut (state, privateDataAt (state) - 8);
}

juce::MemoryBlock privateDataIn (const juce::MemoryBlock& state)
{
    return juce::MemoryBlock (static_cast<const char*> (state.getData()) + privateDataAt (state), sizeFieldAt (state) - privateDataAt (state));
}

// Private data of the wrapper's kind with what a reader is told, written as JUCE's streams write.
juce::MemoryBlock privateTree (const std::function<void (juce::MemoryOutputStream&)>& body)
{
    juce::MemoryOutputStream out;
    out.writeString (privateDataName);
    body (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock treeWithBypassValue (int numBytes, int marker)
{
    return privateTree ([=] (juce::MemoryOutputStream& out) {
        out.writeCompressedInt (1);
        out.writeString ("Bypass");
        out.writeCompressedInt (numBytes);
        out.writeByte ((char) marker);
    });
}

juce::MemoryBlock nestedTree (int depth)
{
    return privateTree ([=] (juce::MemoryOutputStream& out) {
        out.writeCompressedInt (0);
        for (int level = 0; level < depth; ++level)
        {
            out.writeCompressedInt (1);
            out.writeString ("a");
            out.writeCompressedInt (0);
        }
        out.writeCompressedInt (0);
    });
}

const DamageRow vst3Rows[] {
    { "Undamaged", [] (const auto& good) { return good; }, false },
    // The byte the testers flipped: the private size's sixth byte.
    { "PrivateSizeBitFlippedAtLengthMinus18",
      [] (const auto& good) {
          auto damaged = good;
          static_cast<char*> (damaged.getData())[good.getSize() - 18] ^= 0x10;
          return damaged;
      },
      true },
    { "PrivateSizeBeyondTheState", [] (const auto& good) { return withLittleEndian (good, sizeFieldAt (good), good.getSize(), 8); }, true },
    { "PrivateSizeTopBitSet",
      [] (const auto& good) { return withLittleEndian (good, sizeFieldAt (good), littleEndianAt (good, sizeFieldAt (good), 8) | (1ull << 63), 8); },
      true },
    { "PrivateSizeOneShort",
      [] (const auto& good) { return withLittleEndian (good, sizeFieldAt (good), littleEndianAt (good, sizeFieldAt (good), 8) - 1, 8); },
      true },
    { "PrivateSizeZero", [] (const auto& good) { return withLittleEndian (good, sizeFieldAt (good), 0, 8); }, true },
    { "PrivateTreeWithTwoBillionChildren",
      [] (const auto& good) {
          return vst3State (engineBlobIn (good), privateTree ([] (auto& out) {
                                out.writeCompressedInt (0);
                                out.writeCompressedInt (0x7fffffff);
                            }));
      },
      true },
    { "PrivateTreeWithABinaryValueOfTwoGigabytes", [] (const auto& good) { return vst3State (engineBlobIn (good), treeWithBypassValue (0x7fffffff, 8)); }, true },
    { "PrivateTreeWithAStringValueOfOneGigabyte", [] (const auto& good) { return vst3State (engineBlobIn (good), treeWithBypassValue (0x40000000, 5)); }, true },
    { "PrivateTreeNestedDeeperThanAnyStack", [] (const auto& good) { return vst3State (engineBlobIn (good), nestedTree (200000)); }, true },
    { "PrivateTreeCutShort",
      [] (const auto& good) {
          const auto tree = privateDataIn (good);
          return vst3State (engineBlobIn (good), cut (tree, tree.getSize() - 3));
      },
      true },
    { "EngineLengthBeyondItsBlob",
      [] (const auto& good) {
          return vst3State (withLittleEndian (engineBlobIn (good), 4, littleEndianAt (good, 4, 4) + 1000, 4), privateDataIn (good));
      },
      true },
    { "EngineTextCutInHalf",
      [] (const auto& good) {
          const auto text = textOf (engineBlobIn (good)).substr (8);
          return vst3State (engineBlob (text.substr (0, text.size() / 2)), privateDataIn (good));
      },
      true },
    { "AnotherProgramsDocument", [] (const auto& good) { return vst3State (engineBlob ("<OtherSynth_State Volume=\"1\"/>"), privateDataIn (good)); }, true },
    { "WholeStateCutInHalf", [] (const auto& good) { return cut (good, good.getSize() / 2); }, true },
    { "RandomBytes", [] (const auto&) { return randomBytes (3, 4096); }, true },
};

//==============================================================================
// The LV2 state string: the byte count, a dot, the bytes in JUCE's base-64 form.
std::string withCount (const std::string& text, const std::string& count)
{
    return count + text.substr (text.find ('.'));
}

juce::MemoryBlock decoded (const std::string& text)
{
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (text);
    return bytes;
}

juce::MemoryBlock encoded (const juce::MemoryBlock& blob)
{
    return bytesOf (blob.toBase64Encoding().toStdString());
}

std::string countOf (const std::string& text)
{
    return text.substr (0, text.find ('.'));
}

const DamageRow lv2Rows[] {
    { "Undamaged", [] (const auto& good) { return good; }, false },
    // The counts the testers found: JUCE's reader asked for that many bytes.
    { "NegativeCount", [] (const auto& good) { return bytesOf (withCount (textOf (good), "-1")); }, true },
    { "CountBeyondTheIntRange", [] (const auto& good) { return bytesOf (withCount (textOf (good), "3000000000")); }, true },
    { "CountOfTwoBillion", [] (const auto& good) { return bytesOf (withCount (textOf (good), "2000000000")); }, true },
    { "CountOneMore", [] (const auto& good) { return bytesOf (withCount (textOf (good), std::to_string (std::stoll (countOf (textOf (good))) + 1))); }, true },
    { "CountOneLess", [] (const auto& good) { return bytesOf (withCount (textOf (good), std::to_string (std::stoll (countOf (textOf (good))) - 1))); }, true },
    { "CountWithASign", [] (const auto& good) { return bytesOf (withCount (textOf (good), "+" + countOf (textOf (good)))); }, true },
    { "TextCutShort", [] (const auto& good) { return cut (good, good.getSize() - 5); }, true },
    { "EngineLengthBeyondItsBlob",
      [] (const auto& good) {
          const auto blob = decoded (textOf (good));
          return encoded (withLittleEndian (blob, 4, littleEndianAt (blob, 4, 4) + 1000, 4));
      },
      true },
    { "EngineTextCutInHalf",
      [] (const auto& good) {
          const auto text = textOf (decoded (textOf (good))).substr (8);
          return encoded (engineBlob (text.substr (0, text.size() / 2)));
      },
      true },
    { "AnotherProgramsDocument", [] (const auto&) { return encoded (engineBlob ("<OtherSynth_State Volume=\"1\"/>")); }, true },
};

//==============================================================================
struct ComponentFinder final : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    Steinberg::Vst::IComponent* component = nullptr;
};

Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    ComponentFinder finder;
    plugin.getExtensions (finder);
    return finder.component;
}

// What a host passes to setState and gets from getState.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    Steinberg::MemoryStream stream;
    componentOf (plugin)->getState (&stream);
    return juce::MemoryBlock (stream.getData(), (size_t) stream.getSize());
}

Steinberg::tresult setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    juce::MemoryBlock copy (state);
    Steinberg::MemoryStream stream (copy.getData(), (Steinberg::TSize) copy.getSize());
    return componentOf (plugin)->setState (&stream);
}

// An instance and its run; created and prepared as a host does.
struct Hosted
{
    explicit Hosted (Format format) : plugin (createZarn (format, sampleRate, blockSize))
    {
        if (plugin != nullptr)
            run = std::make_unique<HostedRun> (*plugin, sampleRate, blockSize);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedRun> run;
};

// A state that sounds unlike the defaults, edited as automation would.
void edit (Hosted& hosted)
{
    for (auto* parameter : hosted.plugin->getParameters())
        if (const auto name = parameter->getName (64); name == "Tune_1" || name == "Frequency_1")
            parameter->setValueNotifyingHost (name == "Tune_1" ? 0.75f : 0.3f);
    hosted.run->render (settleSeconds, false);
}

std::string engineStateText (Format format, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    EngineBlobPlace place;
    const auto document = openEngineState (format, state, place);
    return document != nullptr ? document->toString().toStdString() : "(no engine state)";
}

// Both play a note from silence, the same to the sample.
void expectSameNote (Hosted& a, Hosted& b, const char* when)
{
    a.run->render (settleSeconds, false);
    b.run->render (settleSeconds, false);
    const auto fromA = a.run->render (noteSeconds, true);
    const auto fromB = b.run->render (noteSeconds, true);

    EXPECT_GT (rms (fromA, 0), audibleRms) << when;
    EXPECT_EQ (firstNonFinite (fromA), -1) << when;
    EXPECT_LE (difference (fromA, fromB).maximum, 1.0e-5) << when;
}

// The host's own restore: its state document, with the wrapper's state string in it.
class Lv2HostState
{
public:
    explicit Lv2HostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        stateString = findWrapperState (Format::lv2, state, place).toStdString();
    }

    const std::string& getStateString() const { return stateString; }

    void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& stateStringToUse) const
    {
        const auto turtle = place.before + juce::String (textOf (stateStringToUse)) + place.after;
        plugin.setStateInformation (turtle.toRawUTF8(), (int) turtle.getNumBytesAsUTF8());
    }

private:
    EngineBlobPlace place;
    std::string stateString;
};

//==============================================================================
class DamagedVst3State : public ::testing::TestWithParam<DamageRow>
{
};

TEST_P (DamagedVst3State, IsRefusedOrAppliedWhole)
{
    const auto& row = GetParam();
    Hosted source (Format::vst3), target (Format::vst3), twin (Format::vst3);
    ASSERT_TRUE (source.plugin != nullptr && target.plugin != nullptr && twin.plugin != nullptr);
    ASSERT_NE (componentOf (*target.plugin), nullptr);
    edit (source);
    const auto good = componentState (*source.plugin);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (good.getData()) + good.getSize() - privateNameSize, privateDataName, privateNameSize), 0)
        << "the state ends with the wrapper's private data";

    const auto answer = setComponentState (*target.plugin, row.damage (good));
    EXPECT_EQ (answer, row.refused ? Steinberg::kResultFalse : Steinberg::kResultOk);
    if (! row.refused)
    {
        ASSERT_EQ (setComponentState (*twin.plugin, good), Steinberg::kResultOk);
    }

    EXPECT_EQ (engineStateText (Format::vst3, *target.plugin), engineStateText (Format::vst3, *twin.plugin));
    expectSameNote (target, twin, "after the damaged state");

    ASSERT_EQ (setComponentState (*target.plugin, good), Steinberg::kResultOk) << "a good state afterwards";
    ASSERT_EQ (setComponentState (*twin.plugin, good), Steinberg::kResultOk);
    EXPECT_EQ (engineStateText (Format::vst3, *target.plugin), engineStateText (Format::vst3, *source.plugin));
    expectSameNote (target, twin, "after a good state");
}

INSTANTIATE_TEST_SUITE_P (Rows, DamagedVst3State, ::testing::ValuesIn (vst3Rows), rowName);

class DamagedLv2State : public ::testing::TestWithParam<DamageRow>
{
};

TEST_P (DamagedLv2State, IsRefusedOrAppliedWhole)
{
    const auto& row = GetParam();
    Hosted source (Format::lv2), target (Format::lv2), twin (Format::lv2);
    ASSERT_TRUE (source.plugin != nullptr && target.plugin != nullptr && twin.plugin != nullptr);
    edit (source);
    const Lv2HostState host (*source.plugin);
    const auto good = bytesOf (host.getStateString());
    ASSERT_NE (host.getStateString().find ('.'), std::string::npos) << "a state string in the host's state";

    host.restore (*target.plugin, row.damage (good));
    if (! row.refused)
        host.restore (*twin.plugin, good);
    target.run->runOneBlock();
    twin.run->runOneBlock();

    EXPECT_EQ (engineStateText (Format::lv2, *target.plugin), engineStateText (Format::lv2, *twin.plugin));
    expectSameNote (target, twin, "after the damaged state");

    host.restore (*target.plugin, good);
    host.restore (*twin.plugin, good);
    EXPECT_EQ (engineStateText (Format::lv2, *target.plugin), engineStateText (Format::lv2, *source.plugin));
    expectSameNote (target, twin, "after a good state");
}

INSTANTIATE_TEST_SUITE_P (Rows, DamagedLv2State, ::testing::ValuesIn (lv2Rows), rowName);

} // namespace
