#pragma once

// The small images: the preset browser's stars and folders and the button that opens it,
// the CPU warnings, the link-cutting cursor, the two logos of the panel's header and the
// program's icon for desktop menus.

#include "ArtTypeface.h"

namespace Zarn::Resgen
{

class IconPainter
{
public:
    explicit IconPainter (const ArtTypeface& typefaceToUse) : typeface (typefaceToUse) {}

    juce::Image paintFavouriteStar (bool favourite, bool mouseOver) const;   // 15 x 15
    juce::Image paintFolder (bool open) const;                               // 15 x 13
    juce::Image paintBrowserButton (bool opens, bool mouseOver) const;       // 14 x 14
    juce::Image paintCpuWarning (bool overload) const;                       // 52 x 42
    juce::Image paintCutLinkCursor() const;                                  // 24 x 24, cutting point (5, 8)

    juce::Image paintProductLogo() const;                                    // 89 x 38, light on the dark panel
    juce::Image paintMakerLogo (bool onPaper) const;                         // 131 x 33, or 100 x 29 dark on paper
    juce::Image paintEngineLogo() const;                                     // 80 x 36, dark on paper
    juce::Image paintProgramIcon() const;                                    // 128 x 128, the desktop menu's

    // The maker's mark, a ring with a tail, filling area.
    static void drawMakerMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    // The product's name with the four device colours under it.
    void drawProductWordmark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

private:
    const ArtTypeface& typeface;
};

} // namespace Zarn::Resgen
