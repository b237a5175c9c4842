#pragma once

// Every image of the editor, drawn and added to the resource list in the order of the
// product's table: backgrounds, filmstrips, alpha masks, then buttons, icons and logos.

#include "ArtTypeface.h"
#include "ResourceList.h"

namespace Zarn::Resgen
{

void addAllImages (ResourceList& resources, const ArtTypeface& typeface);

} // namespace Zarn::Resgen
