// Group moves: one knob moves every linked member with a controller by the same step
// scaled by its ratio, within the range where at least one member can still move.

#include "support/LinkTestRig.h"

#include "NamedRows.h"

#include <cfloat>
#include <limits>

namespace
{

// One index of a group: its knob's ratio and start value. With hasController false, it gets only a
// processor value and no knob.
struct Member
{
    int index;
    float ratio;
    float value;
    bool hasController = true;
};

// One group-move case: the members and links, index 0's drag with or without propagation, then the
// expected knob and parameter values. A knob may overshoot past 1 while its parameter is clamped
// to 0..1.
struct MoveRow
{
    const char* name;
    std::vector<Member> members;
    std::vector<std::pair<int, int>> links;
    std::vector<float> drag; // setValue targets of index 0's knob, in order
    bool propagate;
    std::vector<std::pair<int, float>> controllerValues;
    std::vector<std::pair<int, float>> parameterValues;
};

// First row: A dragged from 0.9 to 1.2 steps +0.3, so B follows from 0.1 to 0.4 while A's
// parameter stops at 1.0. In GroupWithEveryMemberAtTheTopStops, A has 0.1 of room and B 0.05, so
// the step stops at 0.1: A's knob reaches 1.0 and B's 1.05, both parameters 1.0. In
// NegativeRatioMovesAgainst, +0.2 on A moves B from 0.5 to 0.3.
const MoveRow moveRows[] = {
    { "PairOvershootsAtTheTopAndTheOtherFollows",
      { { 0, 1.0f, 0.9f }, { 1, 1.0f, 0.1f } }, { { 0, 1 } }, { 1.2f }, true,
      { { 0, 1.2f }, { 1, 0.4f } }, { { 0, 1.0f }, { 1, 0.4f } } },
    { "PairDraggedBackInTheSameDragRegainsItsSpacing",
      { { 0, 1.0f, 0.9f }, { 1, 1.0f, 0.1f } }, { { 0, 1 } }, { 1.2f, 0.9f }, true,
      { { 0, 0.9f }, { 1, 0.1f } }, { { 0, 0.9f }, { 1, 0.1f } } },
    { "NegativeRatioMovesAgainst",
      { { 0, 1.0f, 0.5f }, { 1, -1.0f, 0.5f } }, { { 0, 1 } }, { 0.7f }, true,
      { { 0, 0.7f }, { 1, 0.3f } }, { { 0, 0.7f }, { 1, 0.3f } } },
    { "HalfRatioMovesHalfAsFar",
      { { 0, 1.0f, 0.2f }, { 1, 0.5f, 0.2f } }, { { 0, 1 } }, { 0.6f }, true,
      { { 0, 0.6f }, { 1, 0.4f } }, { { 0, 0.6f }, { 1, 0.4f } } },
    { "MoverWithRatioZeroMovesAlone",
      { { 0, 0.0f, 0.5f }, { 1, 1.0f, 0.5f } }, { { 0, 1 } }, { 0.7f }, true,
      { { 0, 0.7f }, { 1, 0.5f } }, { { 0, 0.7f }, { 1, 0.5f } } },
    { "MemberWithRatioZeroStays",
      { { 0, 1.0f, 0.5f }, { 1, 0.0f, 0.5f } }, { { 0, 1 } }, { 0.7f }, true,
      { { 0, 0.7f }, { 1, 0.5f } }, { { 0, 0.7f }, { 1, 0.5f } } },
    // Counted as a member, B's room below 1 would let A's knob run on to 1.5.
    { "IndexWithoutControllerNeitherMovesNorWidensTheRange",
      { { 0, 1.0f, 0.9f }, { 1, 1.0f, 0.1f, false } }, { { 0, 1 } }, { 1.5f }, true,
      { { 0, 1.0f } }, { { 0, 1.0f }, { 1, 0.1f } } },
    { "ChainMovesTheFarEnd",
      { { 0, 1.0f, 0.2f }, { 1, 1.0f, 0.2f }, { 2, 1.0f, 0.2f } }, { { 0, 1 }, { 1, 2 } }, { 0.5f }, true,
      { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f } }, { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f } } },
    { "CycleMovesEachMemberOnce",
      { { 0, 1.0f, 0.2f }, { 1, 1.0f, 0.2f }, { 2, 1.0f, 0.2f } }, { { 0, 1 }, { 1, 2 }, { 0, 2 } }, { 0.5f }, true,
      { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f } }, { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f } } },
    { "WithoutPropagationOnlyTheMoverMoves",
      { { 0, 1.0f, 0.5f }, { 1, 1.0f, 0.5f } }, { { 0, 1 } }, { 0.7f }, false,
      { { 0, 0.7f }, { 1, 0.5f } }, { { 0, 0.7f }, { 1, 0.5f } } },
    { "GroupWithEveryMemberAtTheTopStops",
      { { 0, 1.0f, 0.9f }, { 1, 1.0f, 0.95f } }, { { 0, 1 } }, { 1.5f }, true,
      { { 0, 1.0f }, { 1, 1.05f } }, { { 0, 1.0f }, { 1, 1.0f } } },
    { "UnlinkedKnobStaysInRange",
      { { 0, 1.0f, 0.5f } }, {}, { 1.4f }, true,
      { { 0, 1.0f } }, { { 0, 1.0f } } },
};

class LinkGroup : public LinkTest
{
protected:
    // A member with a controller gets a knob with its ratio. One without gets only a quiet
    // processor value, so it exists as a parameter but not as a knob. Links are made after every
    // member is set up.
    void build (const std::vector<Member>& members, const std::vector<std::pair<int, int>>& links)
    {
        for (const auto& member : members)
        {
            if (member.hasController)
                addController (member.index, member.value, member.ratio);
            else
                processor.setQuietly (member.index, member.value);
        }

        for (const auto& [a, b] : links)
            manager.link (a, b);
    }
};

class LinkGroupMoveTest : public LinkGroup, public ::testing::WithParamInterface<MoveRow>
{
};

TEST_P (LinkGroupMoveTest, MovesTheGroupByTheRatios)
{
    const auto& row = GetParam();
    build (row.members, row.links);
    // Index 0 is the mover in every row, so each row gives it a controller.
    auto& mover = controllerOf (0);

    // The whole drag sits in one gesture, so a later target in the same drag can take back an
    // overshoot, as the second row does.
    mover.beginGesture();
    for (const auto target : row.drag)
        mover.setValue (target, row.propagate);
    mover.endGesture();

    // Only listed indices are checked, so an index without a knob is checked through its parameter
    // alone.
    for (const auto& [index, value] : row.controllerValues)
        EXPECT_NEAR (controllerOf (index).getValue(), value, 1e-6f) << "controller " << index;
    for (const auto& [index, value] : row.parameterValues)
        EXPECT_NEAR (processor.getParameterValue (index), value, 1e-6f) << "parameter " << index;
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkGroupMoveTest, ::testing::ValuesIn (moveRows), rowName);

TEST_F (LinkGroup, EveryMovedMemberReachesTheHostOnceInsideTheGroupsGesture)
{
    auto& a = addController (0, 0.2f);
    addController (1, 0.2f);
    addController (2, 0.2f);
    manager.link (0, 1);
    manager.link (1, 2);
    // The three links form a cycle, yet each member must reach the host once per event kind.
    manager.link (0, 2);

    a.beginGesture();
    a.setValue (0.5f, true);
    a.endGesture();

    // All begins come first, then one value each, then all ends, each in index order.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 0", "begin 1", "begin 2",
                                                        "value 0 0.50", "value 1 0.50", "value 2 0.50",
                                                        "end 0", "end 1", "end 2" }));
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ (controllerOf (index).updates, 1) << index;
}

TEST_F (LinkGroup, AMemberPinnedAtItsLimitIsNotSentAgain)
{
    auto& a = addController (0, 0.9f);
    addController (1, 0.1f);
    manager.link (0, 1);

    a.setValue (1.2f, true);
    a.setValue (1.3f, true);

    // The first step of +0.3 pins A's parameter at 1.00 and moves B from 0.1 to 0.4. The next +0.1
    // sends only B's 0.50, because A's parameter stays at 1.00 and is not sent again.
    EXPECT_EQ (host.events, (std::vector<std::string> { "value 0 1.00", "value 1 0.40", "value 1 0.50" }));
}

//==============================================================================
// Extreme but finite ratios, as a file may carry: every value stays finite, and every
// parameter within 0..1.
struct ExtremeRow
{
    const char* name;
    std::vector<Member> members;
};

// Each row sets ratios many orders of magnitude apart, up to FLT_TRUE_MIN against ±FLT_MAX. A step
// scaled from one ratio to another is far outside the float range.
const ExtremeRow extremeRows[] = {
    { "TinyMoverHugeMember", { { 0, 1e-30f, 0.5f }, { 1, 1e30f, 0.5f } } },
    { "HugeMoverTinyMember", { { 0, 1e30f, 0.5f }, { 1, 1e-30f, 0.5f } } },
    { "HugeMembersOfBothSigns", { { 0, 1e-30f, 0.5f }, { 1, -1e30f, 0.5f }, { 2, 1e30f, 0.3f } } },
    { "SmallestRatioAgainstTheLargest", { { 0, FLT_TRUE_MIN, 0.5f }, { 1, FLT_MAX, 0.5f }, { 2, -FLT_MAX, 0.5f } } },
};

class LinkExtremeRatioTest : public LinkGroup, public ::testing::WithParamInterface<ExtremeRow>
{
};

TEST_P (LinkExtremeRatioTest, ValuesStayFinite)
{
    const auto& row = GetParam();
    // Every row links 0–1 and 1–2. In a two-member row, index 2 has no knob and no value set.
    build (row.members, { { 0, 1 }, { 1, 2 } });
    auto& mover = controllerOf (0);

    // Targets include values outside 0..1 and ±1e30, so a step may push members far past their
    // limits before the next target pulls them back.
    for (const auto target : { 0.6f, 0.4f, 0.9f, 0.0f, 3.0f, -2.0f, 0.5f, 1e30f, -1e30f, 0.5f })
    {
        mover.setValue (target, true);

        for (const auto& member : row.members)
        {
            const auto& controller = controllerOf (member.index);
            ASSERT_TRUE (std::isfinite (controller.getValue())) << "controller " << member.index << " after " << target;
            // Beyond the final value, the knob's sawNonFinite flag must also stay false.
            ASSERT_FALSE (controller.sawNonFinite) << member.index;
            const auto parameter = processor.getParameterValue (member.index);
            ASSERT_TRUE (parameter >= 0.0f && parameter <= 1.0f) << "parameter " << member.index << " after " << target;
        }
    }

    // Each value recorded in host.values must lie in 0..1 as well.
    for (const auto& [index, value] : host.values)
        ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "the host heard " << value << " for " << index;
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkExtremeRatioTest, ::testing::ValuesIn (extremeRows), rowName);

TEST_F (LinkGroup, ANonFiniteTargetMovesNothing)
{
    auto& a = addController (0, 0.5f);
    addController (1, 0.5f);
    manager.link (0, 1);

    a.setValue (std::numeric_limits<float>::quiet_NaN(), true);
    a.setValue (std::numeric_limits<float>::infinity(), false);

    // NaN with propagation and infinity without it both leave both knobs at 0.5 and send nothing
    // to the host.
    EXPECT_EQ (a.getValue(), 0.5f);
    EXPECT_EQ (controllerOf (1).getValue(), 0.5f);
    EXPECT_TRUE (host.events.empty());
}

} // namespace
