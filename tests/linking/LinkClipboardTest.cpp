// Copy and paste of values and link ratios between link items through the panel's clipboard.

#include "linking/ParameterSet.h"

#include "LinkTestRig.h"
#include "NamedRows.h"

namespace
{

// Every ParameterSet made by this fixture shares the one NamedDataBlock. A copy from one set is
// therefore exactly what another set's canPaste and paste read.
class ClipboardTest : public LinkTest
{
protected:
    // Controllers on every index, values and ratios distinct per index.
    void addControllers (std::initializer_list<int> indices)
    {
        // For example, index 3 gets value 0.03 and ratio -0.7, and index 12 gets 0.12 and ratio
        // 0.2.
        for (const auto index : indices)
            addController (index, 0.01f * (float) index, 0.1f * (float) index - 1.0f);
    }

    std::unique_ptr<ParameterSet> makeSet (const juce::String& type, std::vector<int> indices)
    {
        return std::make_unique<ParameterSet> (clipboard, manager, type, std::move (indices));
    }

    // Reads the block in place, four bytes at a time, with InputStream's little-endian readFloat.
    // A tail shorter than four bytes is dropped.
    std::vector<float> clipboardFloats() const
    {
        std::vector<float> floats;
        juce::MemoryInputStream in (clipboard.data, false);
        while (in.getNumBytesRemaining() >= 4)
            floats.push_back (in.readFloat());
        return floats;
    }

    NamedDataBlock clipboard;
};

TEST_F (ClipboardTest, TheBlockIsNamedAfterTypeAndContentAndHoldsLittleEndianFloatsIndexByIndex)
{
    addControllers ({ 2, 3 });
    auto device = makeSet ("Device", { 2, 3, 92 }); // 92 cannot be linked: its ratio reads 1
    processor.setQuietly (92, 0.75f);

    device->copy (ParameterSet::both);

    EXPECT_EQ (clipboard.name, "Device_B");
    // Both kinds over three indices write a value, then a ratio, per index: 3 × 2 × 4 = 24 bytes.
    // Index 92's ratio goes in as 1.
    ASSERT_EQ (clipboard.data.getSize(), 24u);
    EXPECT_EQ (clipboard.data[0], (char) 0x0a) << "0.02f is 0x3ca3d70a, lowest byte first";
    EXPECT_EQ (clipboardFloats(), (std::vector<float> { 0.02f, -0.8f, 0.03f, -0.7f, 0.75f, 1.0f }));

    device->copy (ParameterSet::coronas);
    EXPECT_EQ (clipboard.name, "Device_C");
    EXPECT_EQ (clipboardFloats(), (std::vector<float> { -0.8f, -0.7f, 1.0f })) << "the block shrinks to what was written";

    device->copy (ParameterSet::values);
    EXPECT_EQ (clipboard.name, "Device_V");
    EXPECT_EQ (clipboardFloats(), (std::vector<float> { 0.02f, 0.03f, 0.75f }));

    device->copy (3);
    EXPECT_EQ (clipboard.name, "Device_V") << "an unknown kind copies nothing";
}

TEST_F (ClipboardTest, ValueAndCoronaOfOneDeviceGroupPasteOntoAnotherIndexByIndex)
{
    addControllers ({ 1, 2, 3, 11, 12, 13 });
    manager.link (1, 2);
    manager.link (11, 12); // no group moves: every member gets exactly its own value
    auto first = makeSet ("Device", { 1, 2, 3 });
    auto second = makeSet ("Device", { 11, 12, 13 });

    first->copy (ParameterSet::both);
    ASSERT_TRUE (second->canPaste());
    // Each target takes the value and ratio found at the same position in the source: 11 from 1,
    // 12 from 2, 13 from 3.
    second->paste();

    for (const auto offset : { 1, 2, 3 })
    {
        EXPECT_FLOAT_EQ (processor.getParameterValue (10 + offset), processor.getParameterValue (offset)) << offset;
        EXPECT_FLOAT_EQ (manager.getRatio (10 + offset), manager.getRatio (offset)) << offset;
    }
}

TEST_F (ClipboardTest, DeviceDataDoNotPasteOntoASection)
{
    addControllers ({ 1, 2, 21, 22 });
    auto device = makeSet ("Device", { 1, 2 });
    auto vco = makeSet ("VCO", { 21, 22 });

    device->copy (ParameterSet::both);
    // The block is named after the copying set's type "Device", so the VCO set refuses it. Calling
    // paste anyway must also leave 21 at 0.21 and 22's ratio at 1.2.
    EXPECT_FALSE (vco->canPaste());
    vco->paste();

    EXPECT_FLOAT_EQ (processor.getParameterValue (21), 0.21f);
    EXPECT_FLOAT_EQ (manager.getRatio (22), 1.2f);
}

// One row per kind, saying whether the single parameter's value, its ratio, or both are expected
// on every member of the group.
struct SingleOntoGroupRow
{
    const char* name;
    int what;
    bool valuesSet, ratiosSet;
};

const SingleOntoGroupRow singleRows[] = {
    { "Value", ParameterSet::values, true, false },
    { "Corona", ParameterSet::coronas, false, true },
    { "ValueAndCorona", ParameterSet::both, true, true },
};

struct SingleOntoGroup : ClipboardTest, ::testing::WithParamInterface<SingleOntoGroupRow>
{
};

TEST_P (SingleOntoGroup, SetsEveryMember)
{
    const auto& row = GetParam();
    addControllers ({ 5, 31, 32, 33 });
    // A set over index 5 alone, holding value 0.05 and ratio -0.5, which group members take where
    // the row says so.
    ParameterSet single (clipboard, manager, 5);
    auto group = makeSet ("VCF", { 31, 32, 33 });

    single.copy (row.what);
    // The block carries the single-parameter name plus the kind's suffix, not the VCF type. Even
    // so, the group accepts it.
    EXPECT_EQ (clipboard.name, "SingleParameter" + ParameterSet::suffixFor (row.what));
    ASSERT_TRUE (group->canPaste());
    group->paste();

    for (const auto index : { 31, 32, 33 })
    {
        // A part the kind does not carry stays at its start value; for example, 31 keeps value
        // 0.31 and ratio 2.1.
        EXPECT_FLOAT_EQ (processor.getParameterValue (index), row.valuesSet ? 0.05f : 0.01f * (float) index) << index;
        EXPECT_FLOAT_EQ (manager.getRatio (index), row.ratiosSet ? -0.5f : 0.1f * (float) index - 1.0f) << index;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, SingleOntoGroup, ::testing::ValuesIn (singleRows), rowName);

// Whether an index has a ratio must not change the block's layout: a set whose unlinkable
// member sits elsewhere than in the source would otherwise read a ratio as a value.
TEST_F (ClipboardTest, APasteNeverTakesARatioForAValue)
{
    addControllers ({ 5, 6, 7 });
    auto source = makeSet ("Device", { 5, 6 });
    // Index 92 has no controller, while 7 has one. The block still holds a value-ratio pair per
    // position, so 92 takes 5's value 0.05, and 7 takes 6's value 0.06 and ratio -0.4.
    auto target = makeSet ("Device", { 92, 7 });

    source->copy (ParameterSet::both);
    target->paste();

    EXPECT_FLOAT_EQ (processor.getParameterValue (92), 0.05f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (7), 0.06f);
    EXPECT_FLOAT_EQ (manager.getRatio (7), -0.4f);
}

struct ForeignBlockRow
{
    const char* name;
    const char* blockName;
    int floats;
};

// These blocks don't fit a three-index Device set. Some have a float count matching neither three
// values nor three pairs, one has a missing or unknown kind suffix, and "DeviceGroup" shares the
// Device prefix without being that type.
const ForeignBlockRow foreignRows[] = {
    { "TooShort", "Device_V", 2 },
    { "TooLong", "Device_V", 4 },
    { "TooShortForBoth", "Device_B", 3 },
    { "SingleOfTwoFloatsAsValues", "SingleParameter_V", 2 },
    { "EmptySingle", "SingleParameter_B", 0 },
    { "NoKindSuffix", "Device", 3 },
    { "UnknownSuffix", "Device_X", 3 },
    { "AnotherType", "DeviceGroup_V", 3 },
};

struct ForeignBlock : ClipboardTest, ::testing::WithParamInterface<ForeignBlockRow>
{
};

TEST_P (ForeignBlock, PastesNothing)
{
    const auto& row = GetParam();
    addControllers ({ 1, 2, 3 });
    auto device = makeSet ("Device", { 1, 2, 3 });
    {
        // Writes 0.5 floats, which differ from every start value (0.01 to 0.03) and ratio (-0.9 to
        // -0.7) of the fixture, so any paste would show.
        auto out = clipboard.createOutputStream (0, row.blockName);
        for (int i = 0; i < row.floats; ++i)
            out->writeFloat (0.5f);
    }

    device->paste();

    for (const auto index : { 1, 2, 3 })
    {
        EXPECT_FLOAT_EQ (processor.getParameterValue (index), 0.01f * (float) index) << index;
        EXPECT_FLOAT_EQ (manager.getRatio (index), 0.1f * (float) index - 1.0f) << index;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, ForeignBlock, ::testing::ValuesIn (foreignRows), rowName);

TEST_F (ClipboardTest, APastedValueIsOneHostGesturePerParameterAndMovesNoGroup)
{
    addControllers ({ 1, 2, 11, 12 });
    manager.link (11, 12);
    // Index 11 is linked to 12, yet pasting onto 11 sets only 11. Index 12 keeps 0.12, and the
    // host sees one begin and one end for 11 only.
    ParameterSet from (clipboard, manager, 1), onto (clipboard, manager, 11);

    from.copy (ParameterSet::values);
    onto.paste();

    EXPECT_FLOAT_EQ (processor.getParameterValue (11), 0.01f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (12), 0.12f);
    EXPECT_EQ (host.count ("begin 11"), 1);
    EXPECT_EQ (host.count ("end 11"), 1);
}

} // namespace
