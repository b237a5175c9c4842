/*
 * Checks how MidiMappingTable sends controller, channel pressure, pitch bend, RPN and NRPN
 * messages to parameter slots. The fixture builds a ParameterTable in which every setter made by
 * its factory appends that slot's index to a shared SetterOrder, so a test can see which slots
 * were written and in what order. map() builds mappings that the fixture owns and files them in
 * the table. Values are checked as raw 14-bit numbers over fullScale. Further tests cover the
 * packing of lookup keys and what a message does while the table is busy on another thread.
 */
#include "engine/midi/MidiMappingTable.h"
#include "engine/parameters/ParameterTable.h"

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace
{

using Quellmark::Parameter::MidiMapping;
using juce::MidiMessage;

// This is the 14-bit top, 2^14 - 1. A 7-bit value v reaches it as v * 129, so 127 * 129 = 16383
// lands exactly on 1.0.
constexpr float fullScale = 16383.0f;

// Records which records' setters ran, in order.
struct SetterOrder
{
    // Holds the indices of the slots whose setters ran, in call order, and is shared by every
    // setter the fixture's factory makes.
    std::vector<int> indices;

    // The table calls this when a slot's value is set; it ignores the value and logs only its
    // slot's index.
    struct Setter final : Quellmark::Parameter::SetValueFunctor
    {
        Setter (SetterOrder& o, int i) : order (o), index (i) {}
        void call (float) override { order.indices.push_back (index); }
        SetterOrder& order;
        int index;
    };
};

class MidiMappingTableTest : public ::testing::Test
{
protected:
    // Builds a mapping on slot target and keeps ownership in owned, so the mapping outlives the
    // table's use of it. It then files the mapping and returns it for later remove calls. The
    // maximum defaults to the full 14-bit range.
    MidiMapping* map (int type, int number, int channel, int target, unsigned int maximum = MidiMapping::fourteenBitMaximum)
    {
        owned.push_back (std::make_unique<MidiMapping> (type, number, channel, maximum, parameters.getSlot (target)));
        table.addMapping (owned.back().get());
        return owned.back().get();
    }

    float value (int index) const { return parameters.getSlot (index)->getValue(); }

    bool controller (int channel, int number, int value)
    {
        return table.processMidiMessage (MidiMessage::controllerEvent (channel, number, value));
    }

    SetterOrder order;
    // order is declared above, so the setters' reference points to a member that is already built.
    ParameterTable parameters { [this] (int index) { return std::make_unique<SetterOrder::Setter> (order, index); } };
    MidiMappingTable table;
    // Declared last, so the mappings are destroyed before the table and the slots they point into.
    std::vector<std::unique_ptr<MidiMapping>> owned;
};

// A message on channel 3 matches both the channel-3 mapping and the any-channel one (channel 0),
// but only the exact one runs. Channel 4 has no exact mapping, so the any-channel one takes it.
TEST_F (MidiMappingTableTest, ExactChannelWinsOverAnyChannelNeverBoth)
{
    map (MidiMapping::controller, 10, 3, 0);
    map (MidiMapping::controller, 10, 0, 1);

    EXPECT_TRUE (controller (3, 10, 127));
    EXPECT_EQ (value (0), 1.0f);
    EXPECT_EQ (value (1), 0.0f);

    EXPECT_TRUE (controller (4, 10, 127));
    EXPECT_EQ (value (1), 1.0f);
    EXPECT_EQ (order.indices, (std::vector<int> { 0, 1 }));
}

TEST_F (MidiMappingTableTest, MappingsUnderOneKeyRunInTheOrderTheyWereAdded)
{
    // These are added in neither ascending nor descending order, so any sorting of the run would
    // show in order.indices.
    map (MidiMapping::controller, 64, 0, 98);
    map (MidiMapping::controller, 64, 0, 63);
    map (MidiMapping::controller, 64, 0, 5);

    EXPECT_TRUE (controller (1, 64, 127));
    EXPECT_EQ (order.indices, (std::vector<int> { 98, 63, 5 }));
    EXPECT_TRUE (parameters.getAndClearChangedFlag (63)) << "the editor sees MIDI changes";
}

TEST_F (MidiMappingTableTest, AddingTwiceFilesOnceAndRemovedMappingsStopActing)
{
    auto* mapping = map (MidiMapping::controller, 7, 0, 2);
    // A second add of the same pointer and an add of nullptr must still leave one entry, shown by
    // a single setter call.
    table.addMapping (mapping);
    table.addMapping (nullptr);

    EXPECT_TRUE (controller (1, 7, 127));
    EXPECT_EQ (order.indices.size(), 1u);

    table.removeMapping (mapping);
    // Removing a mapping that is already removed is accepted. Afterwards the message finds
    // nothing, returns false and leaves the slot at the 1.0 the first message wrote.
    table.removeMapping (mapping);
    EXPECT_FALSE (controller (1, 7, 0));
    EXPECT_EQ (value (2), 1.0f);
}

struct RawRow
{
    const char* name;
    int type;
    unsigned int maximum;
    MidiMessage message;
    float expected;
};

class MidiMappingRawValues : public MidiMappingTableTest, public ::testing::WithParamInterface<RawRow>
{
};

TEST_P (MidiMappingRawValues, NormaliseAgainstTheMappingsMaximum)
{
    const auto& row = GetParam();
    // Number 0 and channel 0 match every row, since the rows use controller 0 or messages without
    // a number.
    map (row.type, 0, 0, 7, row.maximum);

    EXPECT_TRUE (table.processMidiMessage (row.message));
    EXPECT_FLOAT_EQ (value (7), row.expected);
}

// Controller and pressure 64 become 64 * 129 = 8256 of 16383. Pitch bend is already 14-bit, so the
// centre 8192 stays 8192. A maximum of 0 makes a switch: 63 gives 0 and 64 gives 1.
INSTANTIATE_TEST_SUITE_P (
    Messages,
    MidiMappingRawValues,
    ::testing::Values (
        RawRow { "ControllerZero", MidiMapping::controller, 16383, MidiMessage::controllerEvent (1, 0, 0), 0.0f },
        RawRow { "ControllerHalf", MidiMapping::controller, 16383, MidiMessage::controllerEvent (1, 0, 64), 64 * 129 / fullScale },
        RawRow { "ControllerFull", MidiMapping::controller, 16383, MidiMessage::controllerEvent (1, 0, 127), 1.0f },
        RawRow { "PressureHalf", MidiMapping::channelPressure, 16383, MidiMessage::channelPressureChange (2, 64), 64 * 129 / fullScale },
        RawRow { "PitchBendCentre", MidiMapping::pitchBend, 16383, MidiMessage::pitchWheel (3, 8192), 8192 / fullScale },
        RawRow { "PitchBendTop", MidiMapping::pitchBend, 16383, MidiMessage::pitchWheel (3, 16383), 1.0f },
        RawRow { "SwitchBelowHalf", MidiMapping::controller, 0, MidiMessage::controllerEvent (1, 0, 63), 0.0f },
        RawRow { "SwitchFromHalf", MidiMapping::controller, 0, MidiMessage::controllerEvent (1, 0, 64), 1.0f },
        // Above the maximum stays at the top rather than wrapping to 0.
        RawRow { "AboveSmallMaximum", MidiMapping::controller, 127, MidiMessage::controllerEvent (1, 0, 127), 1.0f }),
    rowName);

TEST_F (MidiMappingTableTest, NrpnAndRpnDataEntryWriteFourteenBitValues)
{
    // NRPN 130 is 1 * 128 + 2, selected below by controller 99 = 1 then 98 = 2 on channel 2. RPN
    // 0x81 is 1 * 128 + 1 on any channel.
    map (MidiMapping::nrpn, 130, 2, 10);
    map (MidiMapping::rpn, 0x81, 0, 11);

    // Selecting a parameter moves no slot, so these calls return false.
    EXPECT_FALSE (controller (2, 99, 1));
    EXPECT_FALSE (controller (2, 98, 2));
    // Data entry MSB 100 writes 100 * 129 = 12900. The LSB 5 then keeps the top seven bits, 100 *
    // 128 = 12800, and puts 5 under them, giving 12805.
    EXPECT_TRUE (controller (2, 6, 100));
    EXPECT_FLOAT_EQ (value (10), 12900 / fullScale);
    EXPECT_TRUE (controller (2, 38, 5));
    EXPECT_FLOAT_EQ (value (10), 12805 / fullScale);

    // Each channel keeps its own selection; an any-channel mapping takes the RPN.
    EXPECT_FALSE (controller (5, 101, 1));
    EXPECT_FALSE (controller (5, 100, 1));
    // Controllers 101 and 100 have selected RPN 1/1 on channel 5. Its data entry reaches the
    // any-channel RPN mapping, while channel 2's NRPN slot keeps 12805.
    EXPECT_TRUE (controller (5, 6, 127));
    EXPECT_FLOAT_EQ (value (11), 1.0f);
    EXPECT_FLOAT_EQ (value (10), 12805 / fullScale);

    // Data entry with nothing mapped for the selection takes nothing.
    EXPECT_FALSE (controller (5, 98, 3));
    // After controller 98 the selection on channel 5 no longer matches the RPN mapping, and no
    // NRPN is mapped there, so data entry returns false.
    EXPECT_FALSE (controller (5, 6, 1));
}

struct StepRow
{
    const char* name;
    float start;
    int controller;
    float expected;
};

class MidiMappingSteps : public MidiMappingTableTest, public ::testing::WithParamInterface<StepRow>
{
};

TEST_P (MidiMappingSteps, StartFromThePresentValueAndStopAtTheEnds)
{
    const auto& row = GetParam();
    // This is NRPN 1 on any channel, selected by controller 99 = 0 and 98 = 1. Controller 96 steps
    // up and 97 steps down, each by 129 of 16383.
    map (MidiMapping::nrpn, 1, 0, 3);
    // The step starts from this stored value: 0.5 * 16383 = 8191.5 is taken as 8192, giving 8192 +
    // 129 up or 8192 - 129 down.
    parameters.getSlot (3)->setValue (row.start);

    EXPECT_FALSE (controller (1, 99, 0));
    EXPECT_FALSE (controller (1, 98, 1));
    EXPECT_TRUE (controller (1, row.controller, 0));
    EXPECT_FLOAT_EQ (value (3), row.expected);
}

// Steps clamp at 0 and 16383: 16300 + 129 would pass the top, and 100 - 129 would pass the bottom.
// Stored values 3.0 and 1e30 start from 16383, and -2 starts from 0.
INSTANTIATE_TEST_SUITE_P (
    IncrementAndDecrement,
    MidiMappingSteps,
    ::testing::Values (
        StepRow { "UpFromMiddle", 0.5f, 96, (8192 + 129) / fullScale },
        StepRow { "DownFromMiddle", 0.5f, 97, (8192 - 129) / fullScale },
        StepRow { "UpAtTopStaysAtTop", 1.0f, 96, 1.0f },
        StepRow { "UpNearTopStopsAtTop", 16300 / fullScale, 96, 1.0f },
        StepRow { "DownAtBottomStaysAtBottom", 0.0f, 97, 0.0f },
        StepRow { "DownNearBottomStopsAtBottom", 100 / fullScale, 97, 0.0f },
        // Stored values are unclamped; a step starts from the nearest end.
        StepRow { "UpFromAboveRange", 3.0f, 96, 1.0f },
        StepRow { "DownFromAboveRange", 1.0e30f, 97, (16383 - 129) / fullScale },
        StepRow { "UpFromBelowRange", -2.0f, 96, 129 / fullScale }),
    rowName);

TEST_F (MidiMappingTableTest, FineDataEntryAfterAStepAtTheTopStaysInRange)
{
    map (MidiMapping::nrpn, 1, 0, 3);
    parameters.getSlot (3)->setValue (1.0f);

    controller (1, 99, 0);
    controller (1, 98, 1);
    EXPECT_TRUE (controller (1, 96, 0));
    EXPECT_TRUE (controller (1, 38, 5));
    // The step at the top leaves 16383. Fine data entry keeps its top seven bits, 16383 & 0x3F80 =
    // 16256, and adds 5, giving 16261, not a value past 16383.
    EXPECT_FLOAT_EQ (value (3), ((16383 & 0x3F80) + 5) / fullScale);
}

TEST_F (MidiMappingTableTest, MappedControllersAreNeverDataEntry)
{
    map (MidiMapping::controller, 6, 0, 5);
    map (MidiMapping::nrpn, 130, 0, 10);

    controller (1, 99, 1);
    controller (1, 98, 2);
    // Controller 6 is mapped directly, so it moves slot 5 even with NRPN 130 selected on channel
    // 1, and the NRPN slot stays at 0.
    EXPECT_TRUE (controller (1, 6, 127));
    EXPECT_EQ (value (5), 1.0f);
    EXPECT_EQ (value (10), 0.0f);
}

TEST_F (MidiMappingTableTest, IgnoresMessagesOtherThanControllersPressureAndPitchBend)
{
    map (MidiMapping::controller, 60, 0, 1);
    map (MidiMapping::channelPressure, 0, 0, 2);

    // Note on and off, polyphonic aftertouch, program change, clock and SysEx must each return
    // false, even with controller 60 and pressure mapped.
    const MidiMessage others[] = { MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                   MidiMessage::noteOff (1, 60),
                                   MidiMessage::aftertouchChange (1, 60, 100),
                                   MidiMessage::programChange (1, 60),
                                   MidiMessage::midiClock(),
                                   MidiMessage::createSysExMessage ("\x01\x02", 2) };

    for (const auto& message : others)
        EXPECT_FALSE (table.processMidiMessage (message)) << message.getDescription();

    EXPECT_TRUE (order.indices.empty());
}

TEST_F (MidiMappingTableTest, ABusyTableSkipsTheMessage)
{
    // A setter that holds the table (it runs under the lock) until released.
    struct BlockingSetter final : Quellmark::Parameter::SetValueFunctor
    {
        // The table calls this with its lock held. The setter parks that thread until the test
        // sets released.
        void call (float) override
        {
            std::unique_lock<std::mutex> lock (mutex);
            entered = true;
            changed.notify_all();
            // Waits with the mutex unlocked, so the test thread can take it to read entered and
            // later set released.
            changed.wait (lock, [this] { return released; });
        }

        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false;
    };

    auto blocking = std::make_unique<BlockingSetter>();
    auto& gate = *blocking;
    // This slot lives outside the fixture's ParameterTable, so its setter is the blocking one
    // rather than the index logger.
    ParameterSlot blocker ("Blocker", 0.0f, nullptr, std::move (blocking));
    MidiMapping blockerMapping (MidiMapping::controller, 1, 0, MidiMapping::fourteenBitMaximum, &blocker);
    table.addMapping (&blockerMapping);
    map (MidiMapping::controller, 2, 0, 4);

    // Controller 1 reaches the blocker on a second thread, which stays inside the table until
    // released.
    std::thread audio ([this] { controller (1, 1, 127); });
    {
        std::unique_lock<std::mutex> lock (gate.mutex);
        // Only once entered is set is the other thread known to be inside the table.
        gate.changed.wait (lock, [&gate] { return gate.entered; });
    }

    // While the other thread holds the table, this message is skipped: it returns false and writes
    // nothing.
    EXPECT_FALSE (controller (1, 2, 127));
    EXPECT_EQ (value (4), 0.0f);

    {
        const std::lock_guard<std::mutex> lock (gate.mutex);
        gate.released = true;
    }
    // Notifies after the lock is dropped. The waiting setter rechecks released under the mutex, so
    // the wake-up cannot be lost.
    gate.changed.notify_all();
    audio.join();

    EXPECT_TRUE (controller (1, 2, 127));
    EXPECT_EQ (value (4), 1.0f);
    // Removed because blockerMapping dies at the end of this body, while the table lives on in the
    // fixture.
    table.removeMapping (&blockerMapping);
}

struct KeyRow
{
    const char* name;
    int type, number, channel;
    MidiMappingTable::Key expected;
};

using MidiMappingKeys = ::testing::TestWithParam<KeyRow>;

// getKey shifts the channel left by 24 and the type by 16, and leaves the number unshifted. Any
// rejected input gives key 0.
TEST_P (MidiMappingKeys, PackChannelTypeAndNumber)
{
    const auto& row = GetParam();
    EXPECT_EQ (MidiMappingTable::getKey (row.type, row.number, row.channel), row.expected);
}

// Pressure and pitch bend drop the number. Channel 0 and channel 17 both pack as the any-channel
// key. RPN 16383 is accepted, while controller 128, NRPN 16384, number -1 and type 6 give 0.
INSTANTIATE_TEST_SUITE_P (
    Keys,
    MidiMappingKeys,
    ::testing::Values (
        KeyRow { "Controller", 1, 7, 3, (3u << 24) | (1u << 16) | 7u },
        KeyRow { "ControllerTooHigh", 1, 128, 3, 0u },
        KeyRow { "PressureIgnoresNumber", 2, 99, 16, (16u << 24) | (2u << 16) },
        KeyRow { "PitchBendAnyChannel", 3, 5, 0, 3u << 16 },
        KeyRow { "RpnTop", 4, 16383, 1, (1u << 24) | (4u << 16) | 16383u },
        KeyRow { "NrpnTooHigh", 5, 16384, 1, 0u },
        KeyRow { "NegativeNumber", 1, -1, 1, 0u },
        KeyRow { "UnknownType", 6, 0, 1, 0u },
        KeyRow { "ChannelAbove16IsAny", 1, 7, 17, (1u << 16) | 7u }),
    rowName);

} // namespace
