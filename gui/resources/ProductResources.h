#pragma once

#include "gui/resources/ResourceProvider.h"

namespace Quellmark::Resources
{

// The images, layout records and typeface compiled into the binary.
const ResourceProvider& getProductResources() noexcept;

} // namespace Quellmark::Resources
