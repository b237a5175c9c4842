/*
 * Picks device colours for text that stand out from the row plate's top colour. The test is the
 * contrast ratio built from sRGB relative luminance, which must reach 4.6:1.
 */
#include "Palette.h"

#include <cmath>

namespace Zarn::Resgen::Palette
{

namespace
{

double relativeLuminance (juce::Colour colour)
{
    const auto linear = [] (juce::uint8 component)
    {
        const auto c = component / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

} // namespace

juce::Colour deviceText (int index)
{
    const auto ground = relativeLuminance (rowPlateTop) + 0.05;
    auto colour = device (index);
    // Each pass brightens the original colour by a further 0.05 rather than brightening the last
    // result, so the steps add up instead of compounding. The loop ends at the first amount whose
    // contrast ratio (L + 0.05) / (ground + 0.05) reaches 4.6.
    for (auto amount = 0.05f; (relativeLuminance (colour) + 0.05) / ground < 4.6; amount += 0.05f)
        colour = device (index).brighter (amount);
    return colour;
}

} // namespace Zarn::Resgen::Palette
