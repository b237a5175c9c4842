#include "gui/widgets/HoverTooltips.h"

#include "WidgetProbes.h"

#include <gtest/gtest.h>

namespace
{
using Quellmark::GUI::HoverTooltips;

struct HoverTooltipsTest : ::testing::Test
{
    HoverTooltipsTest()
    {
        watched.setSize (200, 100);
        left.setBounds (0, 0, 100, 100);
        right.setBounds (100, 0, 100, 100);
        watched.addAndMakeVisible (left);
        watched.addAndMakeVisible (right);
    }

    // The pointer at a point of the watched component, as the child under it reports it.
    juce::MouseEvent at (juce::Component& child, juce::Point<float> inWatched)
    {
        const auto local = child.getLocalPoint (&watched, inWatched);
        return makeMouseEvent (child, local, {}, local, false);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component watched, left, right;
    HoverTooltips tooltips { watched };
};

// Off, nothing; on, a tooltip window from the moment the pointer enters until it leaves the
// component, kept while it moves from child to child.
TEST_F (HoverTooltipsTest, ATooltipWindowOnlyWhileOnAndThePointerIsOverTheComponent)
{
    tooltips.mouseEnter (at (left, { 50.0f, 50.0f }));
    EXPECT_EQ (tooltips.getTooltipWindow(), nullptr) << "off";

    tooltips.setEnabled (true);
    EXPECT_EQ (tooltips.getTooltipWindow(), nullptr) << "on, the pointer elsewhere";
    tooltips.mouseEnter (at (left, { 50.0f, 50.0f }));
    EXPECT_NE (tooltips.getTooltipWindow(), nullptr) << "entered";

    tooltips.mouseExit (at (left, { 100.0f, 50.0f }));
    tooltips.mouseEnter (at (right, { 100.0f, 50.0f }));
    EXPECT_NE (tooltips.getTooltipWindow(), nullptr) << "from child to child";

    tooltips.mouseExit (at (right, { 200.0f, 50.0f }));
    EXPECT_EQ (tooltips.getTooltipWindow(), nullptr) << "left";

    tooltips.mouseEnter (at (right, { 150.0f, 50.0f }));
    tooltips.setEnabled (false);
    EXPECT_EQ (tooltips.getTooltipWindow(), nullptr) << "switched off while over it";
}

} // namespace
