/*
 * A file-static pointer holds the innermost override. Each ScopedOverride saves the pointer it
 * replaces and puts it back when destroyed, which makes the overrides a stack.
 */
#include "gui/resources/ResourceProvider.h"

#include "gui/resources/ProductResources.h"

namespace Quellmark::Resources
{

namespace
{
const ResourceProvider* overridingProvider = nullptr;
}

const ResourceProvider& ResourceProvider::getCurrent() noexcept
{
    // Null means no override is live.
    return overridingProvider != nullptr ? *overridingProvider : getProductResources();
}

ResourceProvider::ScopedOverride::ScopedOverride (const ResourceProvider& provider) noexcept
    : previous (overridingProvider)
{
    overridingProvider = &provider;
}

ResourceProvider::ScopedOverride::~ScopedOverride()
{
    overridingProvider = previous;
}

} // namespace Quellmark::Resources
