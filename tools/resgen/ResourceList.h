#pragma once

// The resources resgen makes, in the order of the product's table: PNG images, layout
// records and the typeface, each under its table name (upper case, as the editor's lookup
// ignores case) and a file name for the copies written for inspection.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Zarn::Resgen
{

struct Resource
{
    juce::String type;     // "IMAGE", "COMPONENT", "BINARY"
    juce::String name;     // as callers spell it, e.g. "KnobTAVO"
    juce::MemoryBlock bytes;

    juce::String getTableName() const { return name.toUpperCase(); }
    juce::String getFileName() const;
};

class ResourceList
{
public:
    // Encodes the image with JUCE's PNG writer: RGB images stay opaque RGB, ARGB keep alpha.
    void addImage (const juce::String& name, const juce::Image& image);
    void add (const juce::String& type, const juce::String& name, juce::MemoryBlock bytes);

    const std::vector<Resource>& getResources() const noexcept { return resources; }
    const Resource* find (const juce::String& type, const juce::String& name) const;

    // The images decoded again, in table order (for the review pictures).
    std::vector<std::pair<juce::String, juce::Image>> decodeImages() const;

private:
    std::vector<Resource> resources;
};

} // namespace Zarn::Resgen
