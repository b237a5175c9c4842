/*
 * Keeps one decoded image per requested name and opens streams over the current provider's bytes.
 * Layouts are applied by ComponentLayoutLoader, which is given this manager.
 */
#include "gui/resources/ResourceManager.h"

#include "gui/layout/ComponentLayoutLoader.h"
#include "gui/resources/ResourceProvider.h"

namespace Quellmark::Resources
{

ResourceManager::~ResourceManager()
{
    clearCaches();
}

juce::Image& ResourceManager::getImage (const juce::String& name)
{
    // A hit also covers names cached earlier as a null image.
    if (const auto cached = images.find (name); cached != images.end())
        return *cached->second;

    // Checked after the cache lookup, and an empty name is never cached; every caller gets the
    // same static null image.
    if (name.isEmpty())
    {
        static juce::Image nullImage;
        return nullImage;
    }

    auto image = std::make_unique<juce::Image>();
    // When the resource is missing or cannot be decoded, the image stays null and is still cached,
    // so the lookup is not repeated.
    if (auto stream = openResourceStream (name, "IMAGE"))
        *image = juce::ImageFileFormat::loadFrom (*stream);

    return *images.emplace (name, std::move (image)).first->second;
}

void ResourceManager::clearCaches()
{
    images.clear();
}

bool ResourceManager::loadComponentLayout (juce::Component* parent, const juce::String& layoutName)
{
    if (parent == nullptr)
        return false;
    return ComponentLayoutLoader (*this).apply (*parent, layoutName);
}

std::unique_ptr<juce::MemoryInputStream> ResourceManager::getBinaryResource (const juce::String& name)
{
    return openResourceStream (name, "BINARY");
}

std::unique_ptr<juce::MemoryInputStream> ResourceManager::openResourceStream (const juce::String& name, const juce::String& type)
{
    const auto bytes = ResourceProvider::getCurrent().find (type, name);
    if (bytes.data == nullptr)
        return nullptr;
    // false tells the stream not to copy the bytes, so it must not outlive the provider.
    return std::make_unique<juce::MemoryInputStream> (bytes.data, bytes.size, false);
}

juce::Component* ResourceManager::findChildByName (const juce::Component* parent, const juce::String& name)
{
    if (parent == nullptr)
        return nullptr;

    // Children are searched in index order, so the first match wins.
    for (auto* child : parent->getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

} // namespace Quellmark::Resources
