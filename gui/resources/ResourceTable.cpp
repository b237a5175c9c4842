/*
 * Finds a resource by a linear search over the table, comparing type and then name, so the first
 * matching entry wins.
 */
#include "gui/resources/ResourceTable.h"

namespace Quellmark::Resources
{

ResourceTable::ResourceTable (const ResourceTableEntry* entriesToUse, size_t count) noexcept
    : entries (entriesToUse), numEntries (entriesToUse != nullptr ? count : 0)
{
}

ResourceBytes ResourceTable::find (const juce::String& type, const juce::String& name) const
{
    const auto* typeText = type.toRawUTF8();
    const auto* nameText = name.toRawUTF8();

    for (size_t index = 0; index < numEntries; ++index)
    {
        const auto& entry = entries[index];
        if (equalsIgnoringAsciiCase (entry.type, typeText) && equalsIgnoringAsciiCase (entry.name, nameText))
            return { entry.data, entry.size };
    }
    return {};
}

bool ResourceTable::equalsIgnoringAsciiCase (const char* a, const char* b) noexcept
{
    // Only a..z are folded; the bytes of multi-byte UTF-8 characters lie outside that range and
    // must match exactly.
    const auto fold = [] (char c) { return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c; };

    for (;; ++a, ++b)
    {
        if (fold (*a) != fold (*b))
            return false;
        // Reached only when both characters were equal, so a zero here means both texts ended
        // together; for example "Ab" against "AB" matches at 'b' and 'B' and then ends.
        if (*a == 0)
            return true;
    }
}

} // namespace Quellmark::Resources
