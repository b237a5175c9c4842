#include "gui/ProductResources.h"

#include "gui/ResourceTable.h"

namespace Quellmark::Resources
{

// Empty until the artwork generator writes the product's table.
const ResourceProvider& getProductResources() noexcept
{
    static const ResourceTable table (nullptr, 0);
    return table;
}

} // namespace Quellmark::Resources
