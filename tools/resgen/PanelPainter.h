#pragma once

// The main panel's background and the images laid over it: the panel with its device
// rows, section legends and value windows (optionally with the knobs' coronas, the rings
// on which a knob shows its link ratio), the section plates of the header, the dividers,
// the shadow over the keyboard and the preset browser's background and divider.

#include "ArtTypeface.h"

#include "resources/PanelLegends.h"

namespace Zarn::Resgen
{

class PanelPainter
{
public:
    explicit PanelPainter (const ArtTypeface& typefaceToUse) : typeface (typefaceToUse) {}

    juce::Image paintBackground (bool withRings) const;   // 1195 x 656, opaque
    juce::Image paintSectionBackground() const;           // 245 x 28
    juce::Image paintDivider() const;                     // 1 x 20
    juce::Image paintKeyboardOverlay() const;             // 1195 x 94, mostly clear
    juce::Image paintPresetBrowserBackground() const;     // 230 x 750, opaque
    juce::Image paintPresetTreeDivider() const;           // 230 x 7

private:
    void paintPlates (juce::Graphics& g) const;
    void paintHeader (juce::Graphics& g) const;
    void paintMacroRow (juce::Graphics& g) const;
    void paintDeviceRow (juce::Graphics& g, int device) const;
    void paintValueWindows (juce::Graphics& g) const;
    void paintRing (juce::Graphics& g, juce::Rectangle<int> knob) const;
    void paintLegends (juce::Graphics& g) const;
    void paintWord (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, bool leftAligned) const;
    void paintSectionRules (juce::Graphics& g, const PanelGeometry::Legend& caption) const;

    const ArtTypeface& typeface;
};

} // namespace Zarn::Resgen
