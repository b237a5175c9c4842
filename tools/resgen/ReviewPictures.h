#pragma once

// Pictures for a person to look at, written next to the build's other review pictures:
// a contact sheet of every image (strips as sample frames) and one picture per layout
// record with its entries as labelled boxes over the images it names.

#include "ArtTypeface.h"
#include "ResourceList.h"

namespace Zarn::Resgen::ReviewPictures
{

juce::Image paintContactSheet (const ResourceList& resources, const ArtTypeface& typeface);
juce::Image paintLayout (const Resource& record, const ResourceList& resources, const ArtTypeface& typeface);

} // namespace Zarn::Resgen::ReviewPictures
