#pragma once

// A resource provider over a constant table, as a generator writes it into a source file:
//
//   const ResourceTableEntry entries[] = { { "IMAGE", "BACKGROUND", backgroundPng, sizeof backgroundPng }, ... };
//   const ResourceTable table (entries);
//
// Types and names are found ignoring the case of ASCII letters (other bytes must match),
// so "MessageBackground" finds "MESSAGEBACKGROUND". The first matching entry wins. The
// table and the bytes are not copied: they must outlive the provider.

#include "gui/resources/ResourceProvider.h"

namespace Quellmark::Resources
{

struct ResourceTableEntry
{
    const char* type;
    const char* name;
    const void* data;
    size_t size;
};

class ResourceTable : public ResourceProvider
{
public:
    ResourceTable (const ResourceTableEntry* entriesToUse, size_t count) noexcept;

    template <size_t tableSize>
    explicit ResourceTable (const ResourceTableEntry (&table)[tableSize]) noexcept
        : ResourceTable (table, tableSize)
    {
    }

    ResourceBytes find (const juce::String& type, const juce::String& name) const override;

    // UTF-8 texts equal when A..Z and a..z are taken as the same letters.
    static bool equalsIgnoringAsciiCase (const char* a, const char* b) noexcept;

private:
    const ResourceTableEntry* const entries;
    const size_t numEntries;
};

} // namespace Quellmark::Resources
