// Controllers and the link table: gestures, registration, single-parameter changes,
// re-settling after unlinking, ratios and notifications.

#include "support/LinkTestRig.h"

#include <limits>

namespace
{

using LinkController = LinkTest;

// Builds a preset whose PARAMETERLINKING child holds one CONNECTION element, with From and To
// attributes, per pair. readFromXml is fed this shape.
juce::XmlElement linkingWithConnections (std::initializer_list<std::pair<int, int>> connections)
{
    juce::XmlElement preset ("ZARN_Preset");
    auto* linking = preset.createNewChildElement ("PARAMETERLINKING");

    for (const auto& [from, to] : connections)
    {
        auto* connection = linking->createNewChildElement ("CONNECTION");
        connection->setAttribute ("From", from);
        connection->setAttribute ("To", to);
    }

    return preset;
}

//==============================================================================
TEST_F (LinkController, AGestureClosesWhatItOpenedWhenAPresetChangesTheLinksMidDrag)
{
    auto& a = addController (0, 0.5f);
    addController (1, 0.5f);
    addController (2, 0.5f);
    manager.link (0, 1);

    a.beginGesture();
    EXPECT_TRUE (controllerOf (1).isInGesture());
    // Mid-gesture, the preset replaces the link 0–1 with 0–2.
    manager.readFromXml (linkingWithConnections ({ { 0, 2 } }));
    EXPECT_FALSE (controllerOf (2).isInGesture()) << "its gesture was never opened";
    a.endGesture();

    // The end closes exactly what the begin opened, 0 and 1, and never 2, so the host sees only
    // matched pairs.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 0", "begin 1", "end 0", "end 1" }));
    EXPECT_FALSE (controllerOf (1).isInGesture());
}

TEST_F (LinkController, AControllerDestroyedMidGestureClosesItsGesture)
{
    addController (0, 0.5f);
    addController (1, 0.5f);
    manager.link (0, 1);

    controllerOf (0).beginGesture();
    // Erases the controller of index 0, the first one added, while its gesture is open. Its
    // destruction must end the gesture on both linked parameters.
    controllers.erase (controllers.begin());

    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 0", "begin 1", "end 0", "end 1" }));
    EXPECT_FALSE (controllerOf (1).isInGesture());
}

TEST_F (LinkController, OverlappingGesturesOpenAndCloseEachParameterOnce)
{
    auto& a = addController (0, 0.5f);
    auto& b = addController (1, 0.5f);
    manager.link (0, 1);

    a.beginGesture();
    b.beginGesture(); // a wheel turn on B while A is dragged
    b.endGesture();
    EXPECT_TRUE (b.isInGesture()) << "A's drag still holds B";
    a.endGesture();
    a.endGesture(); // one end too many changes nothing

    // Despite two begins and three ends, the host sees each parameter begun and ended once. B's
    // own end does not close a gesture that A's drag still holds.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 0", "begin 1", "end 0", "end 1" }));
}

TEST_F (LinkController, ADestructorWithdrawsOnlyItsOwnRegistration)
{
    addController (4, 0.5f);
    manager.link (4, 5);
    // A controller for index 5 made outside the fixture's list, registered before the one
    // addController makes next.
    auto first = std::make_unique<TestController> (manager, 5);
    auto& second = addController (5, 0.5f); // a new knob for the same index, registered later

    // Destroying the earlier controller must not unregister index 5, because the later controller
    // still holds it.
    first.reset();

    manager.setRatio (5, -1.0f);
    EXPECT_EQ (manager.getRatio (5), -1.0f) << "index 5 still has a controller";
    controllerOf (4).setValue (0.7f, true);
    // Index 5 now has ratio -1, so index 4's step from 0.5 to 0.7 (+0.2) moves it from 0.5 down to
    // 0.3.
    EXPECT_NEAR (second.getValue(), 0.3f, 1e-6f) << "the later knob still moves with its group";
}

TEST_F (LinkController, AKnobFollowsItsParameterExceptDuringItsGroupsGesture)
{
    auto& a = addController (0, 0.5f);
    auto& b = addController (1, 0.5f);
    manager.link (0, 1);

    a.parameterChanged (0, 0.25f);
    // The report for index 1 is ignored because A follows only index 0; updates counts the one
    // change applied.
    a.parameterChanged (1, 0.75f);
    EXPECT_EQ (a.getValue(), 0.25f);
    EXPECT_EQ (a.updates, 1);

    // While B holds the group's gesture, A keeps its own value even when its parameter reports
    // another.
    b.beginGesture();
    a.parameterChanged (0, 0.9f);
    EXPECT_EQ (a.getValue(), 0.25f) << "a group move may hold it beyond its parameter";
    b.endGesture();

    a.parameterChanged (0, 0.9f);
    EXPECT_EQ (a.getValue(), 0.9f);
    // The processor's own value for index 0 is still 0.5, since parameterChanged was called
    // directly and never changed it.
    EXPECT_EQ (a.getText(), "0.50") << "the text is the parameter's";
}

TEST_F (LinkController, SettingOneParameterLeavesItsGroupAlone)
{
    auto& a = addController (0, 0.5f);
    addController (1, 0.5f);
    manager.link (0, 1);

    manager.setParameterValue (0, 0.7f);
    // One parameter set alone still opens and closes a gesture for the whole group. Only index 0's
    // value reaches the host, and index 1 stays 0.5.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 0", "begin 1", "value 0 0.70", "end 0", "end 1" }));
    EXPECT_EQ (a.getValue(), 0.7f);
    EXPECT_EQ (a.updates, 1);
    EXPECT_EQ (processor.getParameterValue (1), 0.5f);
    host.events.clear();

    manager.setParameterValue (3, 0.25f); // no knob: straight through its host parameter
    manager.setParameterValue (92, 0.75f); // no host parameter: the processor only
    // A NaN leaves index 4 at 0 and sends nothing to the host.
    manager.setParameterValue (4, std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ (host.events, (std::vector<std::string> { "value 3 0.25" }));
    EXPECT_EQ (processor.getParameterValue (92), 0.75f);
    EXPECT_EQ (processor.getParameterValue (4), 0.0f);
}

TEST_F (LinkController, UnlinkingAndFreeingSettleOvershotKnobsBackIntoRange)
{
    auto& a = addController (0, 0.9f);
    addController (1, 0.1f);
    addController (2, 0.1f);
    manager.link (0, 1);
    a.setValue (1.2f, true);
    ASSERT_EQ (a.getValue(), 1.2f);

    manager.unlink (0, 1);
    // A was held at 1.2 by the group while B had room. Once unlinked, A settles back to 1.0.
    EXPECT_EQ (a.getValue(), 1.0f);

    manager.link (0, 1);
    manager.link (1, 2);
    a.setValue (1.3f, true);
    ASSERT_NEAR (a.getValue(), 1.3f, 1e-6f);

    // Freeing index 1 drops both of its connections. A, left alone at 1.3, settles to 1.0, and so
    // does its parameter.
    manager.freeParameter (1);
    EXPECT_EQ (a.getValue(), 1.0f);
    EXPECT_TRUE (manager.getConnections().empty());
    EXPECT_EQ (processor.getParameterValue (0), 1.0f);
}

TEST_F (LinkController, RatiosNeedAKnobAndAFiniteValue)
{
    manager.setRatio (3, 0.5f);
    // With no knob on index 3, the ratio is not stored and reads the default 1.
    EXPECT_EQ (manager.getRatio (3), 1.0f) << "no knob for 3";

    addController (3, 0.5f, -2.0f);
    manager.setRatio (3, std::numeric_limits<float>::infinity());
    manager.setRatio (3, std::numeric_limits<float>::quiet_NaN());
    // Infinity and NaN are both refused, keeping the ratio -2 that addController gave.
    EXPECT_EQ (manager.getRatio (3), -2.0f);
}

TEST_F (LinkController, ListenersHearEveryChangeOfTheLinksLastAddedFirst)
{
    struct NamedListener final : ParameterLinkManager::Listener
    {
        NamedListener (std::string nameToUse, std::vector<std::string>& logToUse) : name (std::move (nameToUse)), log (logToUse) {}
        void linksChanged() override { log.push_back (name); }
        std::string name;
        std::vector<std::string>& log;
    };

    addController (3, 0.5f);
    std::vector<std::string> log;
    NamedListener first ("first", log), second ("second", log);
    manager.addListener (&first);
    manager.addListener (&second);
    // Adding first a second time must not register it twice. The one link then logs each listener
    // once, the later-added second before first.
    manager.addListener (&first);

    manager.link (1, 2);
    EXPECT_EQ (log, (std::vector<std::string> { "second", "first" }));

    manager.removeListener (&second);
    log.clear();
    manager.unlink (1, 2);
    manager.freeParameter (1);
    manager.setLinkName (80, "MAKRO 1");
    manager.setRatio (3, 0.5f);
    // Unlinking, freeing, naming and the ratio change each notify once, four in all, and only the
    // remaining listener.
    EXPECT_EQ (log.size(), 4u);

    log.clear();
    // Each call below is expected to leave the table as it was: a self-link, a negative index,
    // unlinkable 92, and a ratio for an index with no knob. So no listener hears of any of them.
    manager.clearLinks();
    manager.link (4, 4);
    manager.link (-1, 4);
    manager.link (4, 92);
    manager.setRatio (5, 0.5f);
    EXPECT_TRUE (log.empty()) << "nothing changed that a listener would have to know";
}

TEST_F (LinkController, ConnectionsComeOnceInAscendingOrderAndOnlyBetweenLinkableIndices)
{
    manager.link (5, 2);
    manager.link (2, 9);
    manager.link (91, 0);
    manager.link (9, 2);
    manager.link (5, 5);
    manager.link (-1, 3);
    manager.link (3, 92);

    // Pairs are kept with the smaller index first, so 5,2 becomes 2,5 and 91,0 becomes 0,91. 9,2
    // repeats 2,9 and is not added twice, and 5,5, -1 and 92 are refused.
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 0, 91 }, { 2, 5 }, { 2, 9 } }));
    EXPECT_EQ (manager.getLinks (2), (std::set<int> { 5, 9 }));
    EXPECT_TRUE (manager.getLinks (92).empty());
}

} // namespace
