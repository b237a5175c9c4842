#pragma once

// The alpha masks that the editor tints at run time: opaque RGB images, white shapes on
// black (the red component is the coverage). Each is no larger than the bounds its widget
// gets, and drawn at the widget's top-left corner or centred in it.

#include "ArtTypeface.h"

namespace Zarn::Resgen::MaskPainter
{

// The names of the masks, in the order of the product's table.
const juce::StringArray& getMaskNames();

// The mask of that name; a null image for an unknown name.
juce::Image paintMask (const juce::String& name, const ArtTypeface& typeface);

} // namespace Zarn::Resgen::MaskPainter
