// A host reads and writes the links on its own threads while the message thread moves a
// group: the table stays whole, gestures balance and values stay in range. Also run under
// ThreadSanitizer (tools/run-sanitizers.sh).

#include "support/LinkTestRig.h"

#include <thread>

namespace
{

// Three entries and two connections (0-1 and 1-2). A written state then has numLinkableParameters
// PARAMETER children plus either 0 or 2 CONNECTION children, which is what the writer thread
// checks.
const char* const groupedPreset = R"(<ZARN_Preset><PARAMETERLINKING>)"
                                   R"(<PARAMETER Index="0" Ratio="1"/><CONNECTION From="0" To="1"/>)"
                                   R"(<PARAMETER Index="1" Ratio="-1" Name="Against"/><CONNECTION From="1" To="2"/>)"
                                   R"(<PARAMETER Index="2" Ratio="0.5"/></PARAMETERLINKING></ZARN_Preset>)";
// An empty linking element; reading it leaves no connections.
const char* const unlinkedPreset = R"(<ZARN_Preset><PARAMETERLINKING/></ZARN_Preset>)";

using LinkThreads = LinkTest;

TEST_F (LinkThreads, StateCallsOnOtherThreadsRaceGroupMovesCleanly)
{
    // Three controllers at 0.5. Only the knob on index 0 is dragged; the other two move through
    // the links while the reader swaps them in and out.
    auto& knob = addController (0, 0.5f);
    addController (1, 0.5f);
    addController (2, 0.5f);
    CountingListener listener;
    manager.addListener (&listener);
    const auto grouped = juce::parseXML (groupedPreset);
    const auto unlinked = juce::parseXML (unlinkedPreset);
    // The reader alternates between the two presets, so 1000 of the rounds read the grouped one.
    // At two links each that is 2000 notifications, which is why listener.calls is expected to
    // equal rounds.
    constexpr int rounds = 2000;
    std::atomic<bool> go { false };
    // All three threads spin here until go is set, so their loops overlap instead of one running
    // alone.
    const auto waitForGo = [&go] {
        while (! go)
            std::this_thread::yield();
    };

    std::thread reader ([&] {
        waitForGo();
        for (int round = 0; round < rounds; ++round)
            manager.readFromXml (round % 2 == 0 ? *grouped : *unlinked);
    });

    std::atomic<int> torn { 0 };
    std::thread writer ([&] {
        waitForGo();
        for (int round = 0; round < rounds; ++round)
        {
            juce::XmlElement state ("ZARN_Preset");
            manager.writeToXml (state);
            // Children beyond the one entry per linkable parameter are connections. Any count
            // other than 0 or 2 means the write saw a table caught partway through a read.
            const auto connections = state.getChildElement (0)->getNumChildElements() - ParameterLinkManager::numLinkableParameters;
            if (connections != 0 && connections != 2)
                ++torn;
        }
    });

    // The message thread: drags of the knob, each one gesture.
    go = true;
    for (int round = 0; round < rounds; ++round)
    {
        knob.beginGesture();
        for (int step = 0; step <= 10; ++step)
            knob.setValue ((round % 2 == 0 ? 0.1f : -0.1f) * (float) step + 0.5f, true);
        knob.endGesture();
    }

    reader.join();
    writer.join();

    EXPECT_EQ (torn, 0) << "a state written during a read has the old links or the new ones";
    EXPECT_EQ (listener.calls, rounds) << "every grouped read notifies once per link";
    for (int index = 0; index < 3; ++index)
    {
        // Every begin the host saw for an index must have a matching end, despite links being
        // replaced in the middle of gestures.
        EXPECT_EQ (host.count ("begin " + std::to_string (index)), host.count ("end " + std::to_string (index))) << index;
        EXPECT_FALSE (controllerOf (index).isInGesture());
    }
    for (const auto& [index, value] : host.values)
        ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << index;
}

} // namespace
