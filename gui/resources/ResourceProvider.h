#pragma once

// Where the resource manager's bytes come from. The product reads the table compiled into
// its binary (getProductResources); a test installs a provider of its own for as long as a
// ScopedOverride lives.
//
// Message thread only, like the resource manager.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Quellmark::Resources
{

// Bytes of one resource: read-only, valid and unchanged while their provider lives.
struct ResourceBytes
{
    const void* data = nullptr; // null: no such resource
    size_t size = 0;
};

class ResourceProvider
{
public:
    virtual ~ResourceProvider() = default;

    // The resource of a type ("IMAGE", "BINARY", "COMPONENT") and a name.
    virtual ResourceBytes find (const juce::String& type, const juce::String& name) const = 0;

    // The provider in use: the innermost live ScopedOverride's, else the product's table.
    static const ResourceProvider& getCurrent() noexcept;

    // Puts a provider in use until it is destroyed; the provider must outlive it. Overrides
    // nest and must end in the reverse order.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (const ResourceProvider& provider) noexcept;
        ~ScopedOverride();

    private:
        const ResourceProvider* const previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

} // namespace Quellmark::Resources
