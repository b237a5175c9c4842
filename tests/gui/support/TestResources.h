#pragma once

// A resource table of the test's own, put in use for the fixture's lifetime in place of the
// product's. Images are PNG-encoded from juce::Images, layout records come from
// ComponentLayoutWriter. Every lookup is counted by the type and name as asked.

#include "gui/layout/ComponentLayoutWriter.h"
#include "gui/resources/ResourceTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

class TestResources final : public Quellmark::Resources::ResourceProvider
{
public:
    TestResources() = default;

    void add (const juce::String& type, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto& storedType = texts.emplace_back (type.toStdString());
        const auto& storedName = texts.emplace_back (name.toStdString());
        const auto& storedBytes = blocks.emplace_back (bytes);
        entries.push_back ({ storedType.c_str(), storedName.c_str(), storedBytes.getData(), storedBytes.getSize() });
    }

    void addImage (const juce::String& name, const juce::Image& image)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        add ("IMAGE", name, png.getMemoryBlock());
    }

    void addRecord (const juce::String& name, const Quellmark::Resources::ComponentLayoutWriter& writer)
    {
        add ("COMPONENT", name, writer.getRecord());
    }

    Quellmark::Resources::ResourceBytes find (const juce::String& type, const juce::String& name) const override
    {
        ++lookups[{ type, name }];
        return Quellmark::Resources::ResourceTable (entries.data(), entries.size()).find (type, name);
    }

    int getNumLookups (const juce::String& type, const juce::String& name) const
    {
        const auto found = lookups.find ({ type, name });
        return found != lookups.end() ? found->second : 0;
    }

    int getNumLookups() const
    {
        auto total = 0;
        for (const auto& [key, count] : lookups)
            total += count;
        return total;
    }

    // The stored bytes of an entry, to tell a view of them from a copy.
    const void* getBytesOf (const juce::String& name) const
    {
        for (const auto& entry : entries)
            if (name == entry.name)
                return entry.data;
        return nullptr;
    }

private:
    std::deque<std::string> texts;
    std::deque<juce::MemoryBlock> blocks;
    std::vector<Quellmark::Resources::ResourceTableEntry> entries;
    mutable std::map<std::pair<juce::String, juce::String>, int> lookups;
    const ScopedOverride inUse { *this };
};

inline juce::Image makeFilledImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

} // namespace
