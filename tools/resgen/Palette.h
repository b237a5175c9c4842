#pragma once

// The colours of the artwork. The device colours are the editor's own (keyboard, split
// point slider, selected radio buttons); everything else is a dark panel with light
// legends, so that the coloured parts carry the meaning.

#include "resources/PanelGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace Zarn::Resgen::Palette
{

inline juce::Colour device (int index)
{
    return juce::Colour (PanelGeometry::devices[index].colour);
}

// A device's colour for text on a device row: brightened until it stands out from the row
// by WCAG's 4.5:1 (MERU's green, DOLI's pink and ZARN's blue are too dark as they are).
juce::Colour deviceText (int index);

const juce::Colour macro { 0xffc8cbd0 };        // the macro knobs' value arc

const juce::Colour panel { 0xff222427 };        // the panel between the rows
const juce::Colour header { 0xff18191b };       // the top strip
const juce::Colour rowPlate { 0xff2d3034 };     // a device row, the macro row
const juce::Colour rowPlateTop { 0xff34383d };
const juce::Colour plateEdgeLight { 0xff43474d };
const juce::Colour plateEdgeDark { 0xff111214 };
const juce::Colour well { 0xff141517 };          // recessed parts: meter slot, keyboard lip
const juce::Colour choiceWell { 0xff0c0d0e };    // behind the choices, dark enough for their unlit grey
const juce::Colour legend { 0xffb9bdc3 };        // knob legends
const juce::Colour caption { 0xffe2e4e7 };       // section captions
const juce::Colour rule { 0xff4b4f56 };          // caption rules
const juce::Colour valueWindow { 0xffb4bfae };   // behind the black value texts
const juce::Colour valueWindowEdge { 0xff0d0e0f };
const juce::Colour toolPlate { 0xff8e939a };     // behind the dark view buttons
const juce::Colour browser { 0xffc3c7cc };       // preset browser, black texts
const juce::Colour paper { 0xffdcdfe2 };         // message boxes, black texts
const juce::Colour ink { 0xff1b1c1e };

} // namespace Zarn::Resgen::Palette
