// What the mended VST3 and LV2 wrappers ask of a host's saved state before they apply any of
// it: the VST3 state's parts against the bytes there are, the LV2 state string read strictly,
// and the engine's blob inside either.

#include "plugin/Lv2StateText.h"
#include "plugin/WrapperStateChecks.h"

#include "common/StateBlob.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace Quellmark::Plugin;

namespace
{
juce::MemoryBlock engineBlobOf (const char* xmlText)
{
    juce::MemoryBlock blob;
    // The text must be well-formed XML, as each caller's literal is, since the parse result is
    // dereferenced.
    Quellmark::Misc::writeStateBlob (*juce::parseXML (juce::String (xmlText)), blob);
    return blob;
}

juce::MemoryBlock engineState()
{
    // This small engine document, with a voice count and one preset, is the good state every row
    // builds on.
    return engineBlobOf ("<ZARN_Plugin_State NumberOfVoices=\"8\"><ZARN_Preset Version=\"1\" Glide_1=\"0.5\"/></ZARN_Plugin_State>");
}

juce::MemoryBlock privateDataOf (const juce::ValueTree& tree)
{
    // The ValueTree's binary stream form is the private data part of a VST3 state.
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock bypassData()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", false, nullptr);
    return privateDataOf (tree);
}

// As JUCE's VST3 wrapper writes a state: the engine's blob, 8 zero bytes, the private data,
// its size (which a row may give otherwise) and the name.
juce::MemoryBlock vst3State (const juce::MemoryBlock& blob, const juce::MemoryBlock& privateData, juce::int64 sizeAdded = 0,
                             juce::int64 padding = 0)
{
    juce::MemoryOutputStream out;
    out.write (blob.getData(), blob.getSize());
    // padding is written where the 8 zero bytes go; a row passes 1 to make them non-zero.
    out.writeInt64 (padding);
    out.write (privateData.getData(), privateData.getSize());
    // sizeAdded shifts the declared size from the true one. 1 and -1 miss by a byte, and the
    // engine blob's size + 8 covers everything before the size field.
    out.writeInt64 ((juce::int64) privateData.getSize() + sizeAdded);
    out.write ("JUCEPrivateData", 15);
    return out.getMemoryBlock();
}

struct Vst3Row
{
    const char* name;
    // The state is built per test, so each test gets its own bytes.
    std::function<juce::MemoryBlock()> state;
    // Whether isRestorableVst3State is expected to accept the state.
    bool restorable;
};

void PrintTo (const Vst3Row& row, std::ostream* os)
{
    *os << row.name;
}

// Three rows must be accepted: the state as written, the state without private data, and a preset
// document in the engine's blob. Each other row breaks one part's size, content or presence and
// must be refused.
const Vst3Row vst3Rows[] {
    { "AsTheWrapperWritesIt", [] { return vst3State (engineState(), bypassData()); }, true },
    { "WithoutPrivateData", [] { return vst3State (engineState(), {}); }, true },
    { "EngineBlobAlone", [] { return engineState(); }, false },
    { "PresetDataInPlaceOfAState", [] { return vst3State (engineBlobOf ("<ZARN_Preset Version=\"1\"/>"), bypassData()); }, true },
    { "PrivateSizeOneMore", [] { return vst3State (engineState(), bypassData(), 1); }, false },
    { "PrivateSizeOneLess", [] { return vst3State (engineState(), bypassData(), -1); }, false },
    { "PrivateSizeOfTheWholeState", [] { return vst3State (engineState(), bypassData(), (juce::int64) engineState().getSize() + 8); }, false },
    { "PrivateSizeBeyondTheState", [] { return vst3State (engineState(), bypassData(), (juce::int64) engineState().getSize() + 9); }, false },
    { "PrivateSizeTopBitSet", [] { return vst3State (engineState(), bypassData(), std::numeric_limits<juce::int64>::min()); }, false },
    { "PaddingNotZero", [] { return vst3State (engineState(), bypassData(), 0, 1); }, false },
    { "PrivateDataDamaged",
      [] {
          auto data = bypassData();
          static_cast<char*> (data.getData())[16] = 100; // the property count
          return vst3State (engineState(), data);
      },
      false },
    { "NoEngineBlob", [] { return vst3State ({}, bypassData()); }, false },
    { "AnotherProgramsDocument", [] { return vst3State (engineBlobOf ("<OtherSynth_State/>"), bypassData()); }, false },
    { "EngineBlobCutShort", [] { return vst3State (juce::MemoryBlock (engineState().getData(), engineState().getSize() - 20), bypassData()); }, false },
    { "NameOnly", [] { return juce::MemoryBlock ("JUCEPrivateData", 15); }, false },
};

class Vst3StateCheck : public ::testing::TestWithParam<Vst3Row>
{
};
} // namespace

TEST_P (Vst3StateCheck, TakesOnlyStatesWhosePartsFitAndRead)
{
    // state() is called once, giving this test a fresh block.
    const auto state = GetParam().state();
    EXPECT_EQ (isRestorableVst3State (state.getData(), state.getSize()), GetParam().restorable);
}

INSTANTIATE_TEST_SUITE_P (Rows, Vst3StateCheck, ::testing::ValuesIn (vst3Rows), [] (const auto& info) { return std::string (info.param.name); });

TEST (Vst3StateCheck, RefusesEveryCutOfAState)
{
    const auto state = vst3State (engineState(), bypassData());
    // Every prefix short of the whole state, from 0 bytes up, must be refused. ASSERT stops at the
    // first accepted cut, so the log names one size.
    for (size_t size = 0; size < state.getSize(); ++size)
        ASSERT_FALSE (isRestorableVst3State (state.getData(), size)) << "cut at " << size;
    // A null pointer with a non-zero size must be refused too.
    EXPECT_FALSE (isRestorableVst3State (nullptr, 100));
}

//==============================================================================
namespace
{
std::vector<unsigned char> randomBytes (juce::Random& random, size_t size)
{
    // The fixed seeds passed to juce::Random make these bytes the same on every run.
    std::vector<unsigned char> bytes (size);
    for (auto& byte : bytes)
        byte = (unsigned char) random.nextInt (256);
    return bytes;
}
} // namespace

// The text is JUCE's, to the character, both ways, for every length of the last group.
TEST (Lv2StateText, IsJucesBase64Form)
{
    juce::Random random (3);
    for (size_t size = 1; size < 200; ++size)
    {
        const auto bytes = randomBytes (random, size);
        // JUCE's own encoder is the reference the text must match exactly.
        const auto fromJuce = juce::MemoryBlock (bytes.data(), size).toBase64Encoding().toStdString();

        ASSERT_EQ (encodeLv2StateText (bytes.data(), size), fromJuce) << size;
        // The wrapper stores the text with its closing 0 and says so in the size.
        const auto decoded = decodeLv2StateText (fromJuce.c_str(), fromJuce.size() + 1);
        ASSERT_TRUE (decoded.has_value()) << fromJuce;
        ASSERT_EQ (*decoded, bytes);
    }
}

namespace
{
struct TextRow
{
    const char* name;
    std::function<std::string (const std::string& good)> damage;
};

void PrintTo (const TextRow& row, std::ostream* os)
{
    *os << row.name;
}

std::string withCount (const std::string& text, const std::string& count)
{
    // Everything before the first '.' is replaced with count. For 30 bytes the good text starts
    // with "30.", so "31" gives "31." followed by the same characters.
    return count + text.substr (text.find ('.'));
}

// Each row changes one thing in a good text of 30 bytes: its count, the dot after it, one
// character, the length, or all of it. Character 10 lies past the "30." prefix, inside the encoded
// text.
const TextRow damagedTexts[] {
    { "NegativeCount", [] (const auto& good) { return withCount (good, "-1"); } },
    { "CountBeyondTheIntRange", [] (const auto& good) { return withCount (good, "3000000000"); } },
    { "CountJustBeyondTheIntRange", [] (const auto& good) { return withCount (good, "2147483648"); } },
    { "CountOfTwentyDigits", [] (const auto& good) { return withCount (good, "99999999999999999999"); } },
    { "CountOneMore", [] (const auto& good) { return withCount (good, "31"); } },
    { "CountOneLess", [] (const auto& good) { return withCount (good, "29"); } },
    { "CountZero", [] (const auto& good) { return withCount (good, "0"); } },
    { "CountWithASign", [] (const auto& good) { return withCount (good, "+30"); } },
    { "CountAfterABlank", [] (const auto& good) { return withCount (good, " 30"); } },
    { "NoCount", [] (const auto& good) { return withCount (good, ""); } },
    { "NoDot", [] (const auto& good) { return "30" + good.substr (good.find ('.') + 1); } },
    { "CharacterOutsideTheAlphabet", [] (const auto& good) { return good.substr (0, 10) + "-" + good.substr (11); } },
    { "OneCharacterShort", [] (const auto& good) { return good.substr (0, good.size() - 1); } },
    { "OneCharacterMore", [] (const auto& good) { return good + "A"; } },
    { "ZeroByteInside", [] (const auto& good) { return good.substr (0, 12) + std::string (1, '\0') + good.substr (13); } },
    { "Empty", [] (const auto&) { return std::string(); } },
};

class DamagedLv2StateText : public ::testing::TestWithParam<TextRow>
{
};
} // namespace

TEST_P (DamagedLv2StateText, IsRefused)
{
    juce::Random random (8);
    // 30 bytes from a fixed seed make the count in the text 30, which the rows assume.
    const auto bytes = randomBytes (random, 30);
    const auto good = encodeLv2StateText (bytes.data(), bytes.size());
    // Here no closing 0 is counted, unlike in IsJucesBase64Form, so the decoder is expected to
    // take the text either way. The good text must read before its damage means anything.
    ASSERT_TRUE (decodeLv2StateText (good.data(), good.size()).has_value());

    const auto damaged = GetParam().damage (good);
    EXPECT_FALSE (decodeLv2StateText (damaged.data(), damaged.size()).has_value()) << damaged;
}

INSTANTIATE_TEST_SUITE_P (Rows, DamagedLv2StateText, ::testing::ValuesIn (damagedTexts), [] (const auto& info) { return std::string (info.param.name); });

// The engine's blob comes out of a good string; a string that reads but holds no state of
// the engine's is refused as well.
TEST (Lv2State, GivesTheEngineBlobOfAGoodStringOnly)
{
    const auto text = encodeLv2StateText (engineState().getData(), engineState().getSize());
    // The size counts the closing 0, as the wrapper stores it.
    const auto blob = readLv2State (text.c_str(), text.size() + 1);
    ASSERT_TRUE (blob.has_value());
    // The blob must come back byte for byte.
    EXPECT_EQ (juce::MemoryBlock (blob->data(), blob->size()), engineState());

    const auto foreign = engineBlobOf ("<OtherSynth_State/>");
    const auto foreignText = encodeLv2StateText (foreign.getData(), foreign.getSize());
    // The foreign document is encoded just as correctly, so only its content can make readLv2State
    // refuse it.
    EXPECT_FALSE (readLv2State (foreignText.c_str(), foreignText.size()).has_value());
}
