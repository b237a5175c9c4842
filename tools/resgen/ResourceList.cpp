/*
 * Keeps resources in insertion order, PNG-encoding images on the way in and decoding them again
 * for review pictures; lookups match the type exactly and the name ignoring case.
 */
#include "ResourceList.h"

namespace Zarn::Resgen
{

juce::String Resource::getFileName() const
{
    if (type == "IMAGE")
        return name + ".png";
    if (type == "COMPONENT")
        return name + ".layout";
    // Any type other than the two above is written as a raw .bin file.
    return name + ".bin";
}

void ResourceList::addImage (const juce::String& name, const juce::Image& image)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    add ("IMAGE", name, png.getMemoryBlock());
}

void ResourceList::add (const juce::String& type, const juce::String& name, juce::MemoryBlock bytes)
{
    // Checked only in debug builds; a release build keeps a duplicate, and find then returns the
    // first one added.
    jassert (find (type, name) == nullptr);
    resources.push_back ({ type, name, std::move (bytes) });
}

const Resource* ResourceList::find (const juce::String& type, const juce::String& name) const
{
    for (const auto& resource : resources)
        if (resource.type == type && resource.name.equalsIgnoreCase (name))
            return &resource;
    return nullptr;
}

std::vector<std::pair<juce::String, juce::Image>> ResourceList::decodeImages() const
{
    std::vector<std::pair<juce::String, juce::Image>> images;
    for (const auto& resource : resources)
        if (resource.type == "IMAGE")
            images.emplace_back (resource.name, juce::ImageFileFormat::loadFrom (resource.bytes.getData(), resource.bytes.getSize()));
    return images;
}

} // namespace Zarn::Resgen
