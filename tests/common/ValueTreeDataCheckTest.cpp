// The check that stands between a host's saved bytes and JUCE's ValueTree reader: whatever
// JUCE writes passes, and every count, size or nesting the reader would trust beyond the
// bytes there are is refused.

#include "common/checks/ValueTreeDataCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using Quellmark::Misc::isReadableValueTreeData;
using Quellmark::Misc::maxValueTreeDepth;

namespace
{
// JUCE's own writer produces the reference bytes that the check must accept.
juce::MemoryBlock written (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

bool isReadable (const juce::MemoryBlock& bytes)
{
    return isReadableValueTreeData (bytes.getData(), bytes.getSize());
}

// A chain of trees, each the only child of the one above.
juce::ValueTree nested (int levels)
{
    // The loop starts at 1, so nested(n) holds exactly n trees, the root included; nested(1) is
    // the root alone.
    juce::ValueTree root ("Level");
    auto parent = root;
    for (int level = 1; level < levels; ++level)
    {
        juce::ValueTree child ("Level");
        parent.appendChild (child, nullptr);
        parent = child;
    }
    return root;
}

juce::var nestedArray (int levels)
{
    // The value 1 is wrapped once per level, e.g. nestedArray(2) is [[1]], and nestedArray(0) is a
    // plain int.
    juce::var value (1);
    for (int level = 0; level < levels; ++level)
        value = juce::Array<juce::var> { value };
    return value;
}

// A tree with every kind of value var writes, some children, and random content.
juce::ValueTree randomTree (juce::Random& random, int depth)
{
    juce::ValueTree tree ("T" + juce::String (random.nextInt (100)));
    // Counts p down from n - 1 to 0, giving 0 to 4 properties with distinct names.
    for (int p = random.nextInt (5); --p >= 0;)
    {
        const juce::Identifier name ("p" + juce::String (p));
        // Nine cases over 0 to 8; the default case gives an empty string, while case 7 gives a
        // void var.
        switch (random.nextInt (9))
        {
            case 0: tree.setProperty (name, random.nextInt(), nullptr); break;
            case 1: tree.setProperty (name, random.nextInt64(), nullptr); break;
            case 2: tree.setProperty (name, random.nextDouble(), nullptr); break;
            case 3: tree.setProperty (name, random.nextBool(), nullptr); break;
            case 4: tree.setProperty (name, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9x"), random.nextInt (40)), nullptr); break;
            case 5:
            {
                // 0 to 49 random bytes, so an empty block is tried too.
                juce::MemoryBlock block ((size_t) random.nextInt (50));
                random.fillBitsRandomly (block.getData(), block.getSize());
                tree.setProperty (name, block, nullptr);
                break;
            }
            case 6: tree.setProperty (name, juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr); break;
            case 7: tree.setProperty (name, juce::var(), nullptr); break;
            default: tree.setProperty (name, juce::String(), nullptr); break;
        }
    }
    // Children are added only below depth 4, so a tree has at most five levels, each with 0 to 3
    // children.
    if (depth < 4)
        for (int c = random.nextInt (4); --c >= 0;)
            tree.appendChild (randomTree (random, depth + 1), nullptr);
    return tree;
}
} // namespace

// What JUCE writes, the VST3 wrapper's private data first, is read and means what it meant.
TEST (ValueTreeDataCheck, PassesWhatJuceWrites)
{
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    EXPECT_TRUE (isReadable (written (privateData)));
    // nested(maxValueTreeDepth + 1) is the deepest chain accepted; ChildrenNestedTooDeep writes
    // one level more and is refused.
    EXPECT_TRUE (isReadable (written (nested (maxValueTreeDepth + 1)))) << "the deepest nesting passed";

    juce::ValueTree arrays ("Arrays");
    // Arrays maxValueTreeDepth deep pass; ArrayNestedTooDeep adds one level and fails.
    arrays.setProperty ("deepest", nestedArray (maxValueTreeDepth), nullptr);
    EXPECT_TRUE (isReadable (written (arrays)));

    juce::Random random (11);
    for (int i = 0; i < 300; ++i)
    {
        const auto tree = randomTree (random, 0);
        const auto bytes = written (tree);
        ASSERT_TRUE (isReadable (bytes)) << tree.toXmlString();
        // Passing the check alone is not enough: reading the bytes must give a tree equivalent to
        // the one written.
        ASSERT_TRUE (juce::ValueTree::readFromData (bytes.getData(), bytes.getSize()).isEquivalentTo (tree));
    }
}

// The reader needs every byte of a tree: no prefix of one is a tree, and bytes after it are
// no part of it.
TEST (ValueTreeDataCheck, RefusesEveryCutAndAnythingAfterTheEnd)
{
    juce::Random random (5);
    for (int i = 0; i < 20; ++i)
    {
        auto bytes = written (randomTree (random, 0));
        // Every shorter size, from 0 up to one byte short, must be refused.
        for (size_t size = 0; size < bytes.getSize(); ++size)
            ASSERT_FALSE (isReadableValueTreeData (bytes.getData(), size)) << "cut at " << size << " of " << bytes.getSize();

        // A single zero byte after a complete tree is enough to refuse it.
        bytes.append ("\0", 1);
        EXPECT_FALSE (isReadable (bytes));
    }
    EXPECT_FALSE (isReadableValueTreeData (nullptr, 10));
}

namespace
{
struct HostileRow
{
    const char* name;
    std::function<void (juce::MemoryOutputStream&)> write;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so failures show the row's name rather
// than its bytes.
void PrintTo (const HostileRow& row, std::ostream* os)
{
    *os << row.name;
}

// A tree "T" with one property "p" whose value the row writes, and no children.
std::function<void (juce::MemoryOutputStream&)> withValue (std::function<void (juce::MemoryOutputStream&)> value)
{
    // Writes type "T", a property count of 1, the name "p", the row's value and a child count of
    // 0.
    return [value] (juce::MemoryOutputStream& out) {
        out.writeString ("T");
        out.writeCompressedInt (1);
        out.writeString ("p");
        value (out);
        out.writeCompressedInt (0);
    };
}

// Each level adds a child count of 1 and a tree "T" with no properties, and a final 0 closes the
// innermost tree; e.g. levels 2 writes "T", 0, 1, "T", 0, 0.
void nestedChildren (juce::MemoryOutputStream& out, int levels)
{
    out.writeString ("T");
    out.writeCompressedInt (0);
    for (int level = 1; level < levels; ++level)
    {
        out.writeCompressedInt (1);
        out.writeString ("T");
        out.writeCompressedInt (0);
    }
    out.writeCompressedInt (0);
}

const HostileRow hostileRows[] {
    { "TwoBillionChildren",
      [] (auto& out) {
          out.writeString ("T");
          out.writeCompressedInt (0);
          // A child count near 2^31 with no child bytes after it.
          out.writeCompressedInt (0x7fffffff);
      } },
    { "MoreChildrenThanBytesLeft",
      [] (auto& out) {
          out.writeString ("T");
          out.writeCompressedInt (0);
          // Claims 3 children but writes only one.
          out.writeCompressedInt (3);
          out.writeString ("C");
          out.writeCompressedInt (0);
          out.writeCompressedInt (0);
      } },
    { "TwoBillionProperties",
      [] (auto& out) {
          out.writeString ("T");
          out.writeCompressedInt (0x7fffffff);
      } },
    { "NegativePropertyCount",
      [] (auto& out) {
          out.writeString ("T");
          // Written as a compressed int, so the reader gets a property count below zero.
          out.writeCompressedInt (-1);
          out.writeCompressedInt (0);
      } },
    { "CounterOfFiveBytes",
      [] (auto& out) {
          out.writeString ("T");
          // Written by hand in the property count's place, with a leading byte of 5 followed by
          // five bytes.
          out.writeByte (5);
          out.write ("\1\0\0\0\0", 5);
          out.writeCompressedInt (0);
      } },
    { "BinaryOfTwoGigabytes",
      withValue ([] (auto& out) {
          // A size near 2^31, with only the one type byte present.
          out.writeCompressedInt (0x7fffffff);
          out.writeByte (8);
      }) },
    { "StringLongerThanTheData",
      withValue ([] (auto& out) {
          // The size says 50 bytes, but only the type byte and 4 more follow.
          out.writeCompressedInt (50);
          out.writeByte (5);
          out.write ("abc", 4);
      }) },
    { "StringWithoutItsZero",
      withValue ([] (auto& out) {
          // A size of 4 covers the type byte and "abc", with no room for a closing zero.
          out.writeCompressedInt (4);
          out.writeByte (5);
          out.write ("abc", 3);
      }) },
    { "StringOfOverlongUtf8",
      withValue ([] (auto& out) {
          // Three bytes including the closing zero, so the length fits and only the encoding is at
          // fault.
          out.writeCompressedInt (4);
          out.writeByte (5);
          out.write ("\xc0\xaf", 3);
      }) },
    { "ArrayOfTwoBillion",
      withValue ([] (auto& out) {
          // A size of 6 is one type byte plus the 5 bytes of the compressed count, so the count
          // claims elements that are not there.
          out.writeCompressedInt (6);
          out.writeByte (7);
          out.writeCompressedInt (0x7fffffff);
      }) },
    { "ArrayNestedTooDeep",
      withValue ([] (auto& out) {
          // var's own writer adds the size and type itself, and the result is copied into out
          // whole.
          juce::MemoryOutputStream value;
          nestedArray (maxValueTreeDepth + 1).writeToStream (value);
          out << value;
      }) },
    { "IntOfThreeBytes",
      withValue ([] (auto& out) {
          // A size of 4 leaves 3 data bytes after the type byte.
          out.writeCompressedInt (4);
          out.writeByte (1);
          out.write ("\1\2\3", 3);
      }) },
    { "UnknownKindOfValue",
      withValue ([] (auto& out) {
          // A type byte the reader has no case for, with 2 data bytes after it.
          out.writeCompressedInt (3);
          out.writeByte (42);
          out.write ("ab", 2);
      }) },
    { "EmptyPropertyName",
      [] (auto& out) {
          out.writeString ("T");
          out.writeCompressedInt (1);
          out.writeString ("");
          out.writeCompressedInt (0);
          out.writeCompressedInt (0);
      } },
    { "EmptyType",
      [] (auto& out) {
          out.writeString ("");
          out.writeCompressedInt (0);
          out.writeCompressedInt (0);
      } },
    { "ChildrenNestedTooDeep", [] (auto& out) { nestedChildren (out, maxValueTreeDepth + 2); } },
    { "ChildrenNestedBeyondAnyStack", [] (auto& out) { nestedChildren (out, 300000); } },
};

class HostileValueTreeData : public ::testing::TestWithParam<HostileRow>
{
};
} // namespace

TEST_P (HostileValueTreeData, IsRefused)
{
    juce::MemoryOutputStream out;
    GetParam().write (out);
    EXPECT_FALSE (isReadable (out.getMemoryBlock()));
}

// Each instance is named after its row, so the names must stay valid test identifiers.
INSTANTIATE_TEST_SUITE_P (Rows, HostileValueTreeData, ::testing::ValuesIn (hostileRows),
                          [] (const auto& info) { return std::string (info.param.name); });
