#pragma once

// Writes the product's resource table as a C++ source: one constant byte array per
// resource and the ResourceTable over them, returned by getProductResources().

#include "ResourceList.h"

namespace Zarn::Resgen
{

juce::String writeResourceTableSource (const ResourceList& resources);

} // namespace Zarn::Resgen
