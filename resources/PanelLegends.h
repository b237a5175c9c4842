#pragma once

// The words the main panel's background prints, each in the box it stands in: the caps
// fill the box's height and stand on its bottom edge; a word wider than its box is drawn
// condensed to fit. resgen draws them from here, and the legibility test measures the
// drawn image in the same boxes. Plain data, no JUCE.

#include "resources/PanelGeometry.h"

namespace Zarn::PanelGeometry
{

enum class LegendStyle
{
    legend,       // grey word over a control
    caption,      // light section caption between rules
    light,        // light word, no rules
    deviceName    // the device's name in its colour
};

struct Legend
{
    std::string text;
    Box box;
    LegendStyle style = LegendStyle::legend;
    bool leftAligned = false;
    int device = -1;   // the device whose row it belongs to, -1 for none
};

// Cap height of the panel's legends, in pixels.
constexpr int legendCapHeight = 7;

const std::vector<Legend>& panelLegends();

} // namespace Zarn::PanelGeometry
