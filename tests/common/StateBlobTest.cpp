/*
 * Tests the state blob format and its number text. writeStateBlob replaces a block's contents with
 * a 4-byte magic, a little-endian 32-bit text length, the XML text and a closing zero.
 * formatStateNumber writes a double as "%.20g" would in the C locale, and readStateNumber reads
 * numbers as JUCE does but saturates huge exponents. readStateBlob gives an element back for a
 * complete, well-formed blob and nullptr in each broken case tried here.
 */
#include "common/StateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace Quellmark::Misc;

namespace
{
juce::MemoryBlock blobOf (const char* xmlText)
{
    juce::MemoryBlock block;
    // parseXML is dereferenced unchecked, so every literal passed in must be valid XML.
    writeStateBlob (*juce::parseXML (juce::String (xmlText)), block);
    return block;
}
} // namespace

TEST (StateBlob, LayoutIsMagicLengthTextAndZero)
{
    juce::XmlElement root ("ZARN_Preset");
    root.setAttribute ("Version", 1);
    root.setAttribute ("Glide_1", formatStateNumber (0.5));
    root.setAttribute ("Tune_1", formatStateNumber ((double) 0.1f));
    root.createNewChildElement ("PARAMETERLINKING");

    juce::MemoryBlock block;
    // Filled in advance so the size check below proves the block is replaced, not appended to: 8
    // header bytes, then the text, then one zero.
    block.append ("old content", 11);
    writeStateBlob (root, block);

    // Attributes keep their insertion order, and the empty child is written in short form, with no
    // declaration and no line breaks.
    const juce::String expected ("<ZARN_Preset Version=\"1\" Glide_1=\"0.5\" Tune_1=\"0.10000000149011611938\"><PARAMETERLINKING/></ZARN_Preset>");
    ASSERT_EQ (block.getSize(), 8 + (size_t) expected.length() + 1) << "the old content is replaced";
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    // Checked byte by byte so the test holds on either byte order.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length counts the text only, not the closing zero; the text is ASCII, so characters
    // equal bytes.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) expected.length());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 8, expected.length()), expected);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (StateBlob, NumbersAreLocaleFreeWithTwentyDigits)
{
    struct Row
    {
        double value;
        const char* text;
    };
    // Whole numbers drop the decimal point as %g does, 0.1f shows the float's exact binary value
    // to 20 digits, and very small values use exponent form.
    const Row rows[] = {
        { 0.5, "0.5" },
        { 0.0, "0" },
        { 1.0, "1" },
        { (double) 0.1f, "0.10000000149011611938" },
        { -60.0, "-60" },
        { 1e-30, "1.0000000000000000833e-30" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (formatStateNumber (row.value), juce::String (row.text)) << row.text;

    // The same text as C's "%.20g" in the C locale, for any float widened to double.
    juce::Random random (7);
    for (int i = 0; i < 1000; ++i)
    {
        const float value = (random.nextFloat() - 0.5f) * std::pow (10.0f, (float) random.nextInt ({ -20, 20 }));
        char expected[64];
        std::snprintf (expected, sizeof expected, "%.20g", (double) value);
        ASSERT_EQ (formatStateNumber (value), juce::String (expected));
    }
}

TEST (StateBlob, NumbersAreReadAsJuceReadsThemButNoExponentWraps)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char* text;
        double expected;
    };
    // Leading spaces and trailing junk are skipped, extra zeros in an exponent are harmless, text
    // with no number reads as 0, and parsing stops at a second dot, giving 1.2.
    const Row rows[] = {
        { "0.5", 0.5 },
        { " -60xyz", -60.0 },
        { "+2.5e3", 2500.0 },
        { "1e-30", 1e-30 },
        { "1e0000000000000000005", 1e5 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "1e999", inf },
        // Summed in a 32-bit int these exponents wrap to 1, -1 and about -2e9.
        { "1e4294967297", inf },
        { "-1e4294967297", -inf },
        { "1e-4294967297", 0.0 },
        { "2.5E99999999999999999999", inf },
        { "1.2.3e4294967297", 1.2 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (readStateNumber (row.text), row.expected) << row.text;
}

TEST (StateBlob, ReaderAcceptsOnlyWellFormedBlobs)
{
    // The round trip works: what writeStateBlob writes, readStateBlob reads back.
    const auto good = blobOf ("<A x=\"1\"/>");
    auto parsed = readStateBlob (good.getData(), good.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getTagName(), "A");

    // The same document through JUCE's own wrapper reads back too.
    juce::MemoryBlock fromJuce;
    juce::AudioProcessor::copyXmlToBinary (*parsed, fromJuce);
    EXPECT_NE (readStateBlob (fromJuce.getData(), fromJuce.getSize()), nullptr);

    const auto* bytes = static_cast<const char*> (good.getData());
    // 8 bytes is a header alone, with no room for text or the closing zero.
    EXPECT_EQ (readStateBlob (bytes, 8), nullptr) << "8 bytes hold no text";
    EXPECT_EQ (readStateBlob (nullptr, 20), nullptr);

    juce::MemoryBlock badMagic (good);
    // Only the first magic byte differs.
    static_cast<char*> (badMagic.getData())[0] = 0x55;
    EXPECT_EQ (readStateBlob (badMagic.getData(), badMagic.getSize()), nullptr);

    // A length beyond the bytes there are is a blob cut short, even where the text before its
    // end would parse.
    const auto beyondTheData = (juce::int32) good.getSize() - 7;
    for (const juce::int32 length : { 0, -5, beyondTheData, 100000, std::numeric_limits<juce::int32>::max() })
    {
        juce::MemoryBlock badLength (good);
        // Stored little-endian whatever the machine's byte order, as the reader expects.
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (static_cast<char*> (badLength.getData()) + 4, &littleEndian, 4);
        EXPECT_EQ (readStateBlob (badLength.getData(), badLength.getSize()), nullptr) << length;
    }

    juce::MemoryBlock notXml;
    juce::MemoryOutputStream out (notXml, false);
    // The header is right and the length matches the 8 bytes that follow, but those bytes are not
    // XML, and no closing zero is written.
    out.writeInt ((int) stateBlobMagic);
    out.writeInt (8);
    out.write ("not xml!", 8);
    out.flush();
    EXPECT_EQ (readStateBlob (notXml.getData(), notXml.getSize()), nullptr);
}

// Texts JUCE's parser mishandles (reads past the end, or never returns) are refused before
// it sees them; a leading declaration and text after a 0 byte are fine.
TEST (StateBlob, ReaderRefusesTextTheParserCannotTake)
{
    struct Row
    {
        const char* name;
        std::string text;
        bool readable;
    };
    const Row rows[] = {
        { "plain", "<Z a=\"1\"/>", true },
        { "declaration first", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Z/>", true },
        { "text after a zero byte", std::string ("<Z/>\0<?p?>", 10), true },
        { "lead byte at the end", "<Z>\xff", false },
        { "broken sequence inside", "<Z a=\"\xe2\x82\"/>", false },
        { "instruction before text", "<Z><?p?>d</Z>", false },
        { "instruction after text", "<Z>d<?x?>e</Z>", false },
    };

    for (const auto& row : rows)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        // Each row is framed like a real blob: magic, the text's size, the text and a zero, so
        // only the text decides whether it is refused.
        out.writeInt ((int) stateBlobMagic);
        out.writeInt ((int) row.text.size());
        out.write (row.text.data(), row.text.size());
        out.writeByte (0);
        out.flush();
        EXPECT_EQ (readStateBlob (blob.getData(), blob.getSize()) != nullptr, row.readable) << row.name;
    }
}
