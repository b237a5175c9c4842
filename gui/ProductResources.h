#pragma once

#include "gui/ResourceProvider.h"

namespace Quellmark::Resources
{

// The images, layout records and typeface compiled into the binary.
const ResourceProvider& getProductResources() noexcept;

} // namespace Quellmark::Resources
