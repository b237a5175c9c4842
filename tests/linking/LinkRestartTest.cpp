// Links across a restart, end to end: the four devices' Frequency tied to the first macro
// (one of them against it) outlive the engine in its saved state, and in the engine that
// restores it the macro's knob moves all four again, through the host parameters.

#include "support/LinkTestRig.h"

#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

namespace
{

// Index of the first macro in the parameter table; the group the test builds is centred on it.
constexpr int macro1 = ParameterTable::firstMacroIndex;

// Table index of a device's Frequency parameter. Devices are counted from 1, as every loop over
// AudioEngine::numDevices here runs from 1 to numDevices inclusive.
int frequencyOf (int device)
{
    return ParameterTable::deviceParameterIndex (device, ParameterTable::frequency);
}

// The one device whose Frequency gets ratio -1, so it moves opposite to the macro while the others
// follow it.
constexpr int againstDevice = 3;

class LinkRestart : public ::testing::Test
{
protected:
    std::unique_ptr<AudioEngine> makeEngine()
    {
        // Each call increments numEngines first, so the engines in one test get separate settings
        // folders (settings1, then settings2). The restored engine therefore gets its links only
        // from the saved state.
        return std::make_unique<AudioEngine> (scratchLocations (scratch / ("settings" + juce::String (++numEngines))));
    }

    // One knob per member of the group, as the editor shows them.
    static std::vector<std::unique_ptr<TestController>> makeKnobs (AudioEngine& engine)
    {
        std::vector<std::unique_ptr<TestController>> knobs;
        // The macro's knob goes first; the test reaches it later through knobs.front().
        knobs.push_back (std::make_unique<TestController> (engine.getLinkManager(), macro1));
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            knobs.push_back (std::make_unique<TestController> (engine.getLinkManager(), frequencyOf (device)));
        return knobs;
    }

    // Declared first, so it is constructed before and destroyed after the scratch folder and any
    // engine or controller the test makes.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnLinkRestartTest" };
    int numEngines = 0;
};

TEST_F (LinkRestart, TheMacroMovesTheFourFrequenciesAfterARestart)
{
    // Both outlive the inner block. The first engine and its knobs are destroyed before the
    // restoring engine is built, so the restore has only this state to go on.
    juce::MemoryBlock state;
    std::vector<std::pair<int, int>> groups;
    {
        const auto engine = makeEngine();
        auto& links = engine->getLinkManager();
        const auto knobs = makeKnobs (*engine);
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            links.link (macro1, frequencyOf (device));
        // With ratio -1 the macro's move is mirrored for this device: +0.25 on the macro becomes
        // -0.25 here, as checked below.
        links.setRatio (frequencyOf (againstDevice), -1.0f);
        links.setLinkName (macro1, "Brightness");

        // Captured before saving, so the restored engine's connections can be compared to exactly
        // what the first engine held.
        groups = links.getConnections();
        engine->getStateInformation (state);
    }

    const auto engine = makeEngine();
    engine->setStateInformation (state.getData(), (int) state.getSize());
    auto& links = engine->getLinkManager();

    ASSERT_EQ (links.getConnections(), groups);
    // Four connections, one per Frequency linked to the macro in the loop above.
    ASSERT_EQ (groups.size(), 4u);
    for (int device = 1; device <= AudioEngine::numDevices; ++device)
        EXPECT_EQ (links.getRatio (frequencyOf (device)), device == againstDevice ? -1.0f : 1.0f) << "device " << device;
    EXPECT_EQ (links.getRatio (macro1), 1.0f);
    EXPECT_EQ (links.getLinkName (macro1), "Brightness");
    // Only the first macro was renamed; the second must still carry its default name after the
    // restore.
    EXPECT_EQ (links.getLinkName (macro1 + 1), "MAKRO 2");

    HostLog host;
    engine->addListener (&host);
    host.events.clear(); // a new listener is first told every value
    const auto knobs = makeKnobs (*engine);
    auto& macro = *knobs.front();
    // The starting points for the trace below: the macro at 0 and every Frequency at 0.5.
    ASSERT_EQ (engine->getParameterValue (macro1), 0.0f);
    ASSERT_EQ (engine->getParameterValue (frequencyOf (1)), 0.5f);

    // A single gesture around the move, so the host must see exactly one begin and one end for
    // each linked Frequency. The macro goes 0 to 0.25, so ratio 1 gives 0.5 + 0.25 = 0.75 and
    // ratio -1 gives 0.5 - 0.25 = 0.25.
    macro.beginGesture();
    macro.setValue (0.25f, true);
    macro.endGesture();

    EXPECT_EQ (engine->getParameterValue (macro1), 0.25f);
    for (int device = 1; device <= AudioEngine::numDevices; ++device)
    {
        const auto index = frequencyOf (device);
        EXPECT_EQ (engine->getParameterValue (index), device == againstDevice ? 0.25f : 0.75f) << "device " << device;
        EXPECT_EQ (host.count ("begin " + std::to_string (index)), 1) << "device " << device;
        EXPECT_EQ (host.count ("value " + std::to_string (index) + (device == againstDevice ? " 0.25" : " 0.75")), 1) << "device " << device;
        EXPECT_EQ (host.count ("end " + std::to_string (index)), 1) << "device " << device;
    }
    EXPECT_TRUE (engine->isPresetChanged()) << "moving the macro is an edit";
    // host is declared after engine and is destroyed first, so it is unregistered here before the
    // engine could reach it.
    engine->removeListener (&host);
}

} // namespace
