#pragma once

// A review picture of the main panel as the editor will compose it: the images at the
// places of the layout record, knobs and LEDs at assorted values, the masks tinted with
// the editor's colours and sample value texts. Only for looking at; the editor draws the
// real thing.

#include "ArtTypeface.h"
#include "ResourceList.h"

namespace Zarn::Resgen
{

juce::Image paintPanelPreview (const ResourceList& resources, const ArtTypeface& typeface);

} // namespace Zarn::Resgen
