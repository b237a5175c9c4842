#pragma once

// The editor's access to the resources compiled into the binary: PNG images ("IMAGE"),
// data blocks ("BINARY", the typeface) and layout records ("COMPONENT", applied by
// loadComponentLayout). Names are found ignoring ASCII case; the bytes come from
// ResourceProvider::getCurrent() and are never copied.
//
// Images are decoded once per name and kept until clearCaches or destruction. The cache
// is keyed by the name as the caller spelled it, so two spellings of one resource make two
// entries. A missing or undecodable image is cached as a null image, so it is looked up once.
//
// One instance is shared by all users of the process; hold it through SharedResourceManager.
// Message thread only: nothing here is locked.

#include "gui/layout/LayoutContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <map>
#include <memory>

namespace Quellmark::Resources
{

class ResourceManager
{
public:
    // A child of the wanted name exists with a type that does not fit.
    struct ResourceDataException : std::exception
    {
        const char* what() const noexcept override { return "a child of that name has another type"; }
    };

    ResourceManager() = default; // touches no resource
    ~ResourceManager();

    // The cached image of IMAGE resource name, decoded on first use; a null image (not
    // cached) for an empty name. The reference stays valid until clearCaches or destruction;
    // a copy of the image stays valid for as long as it is held.
    juce::Image& getImage (const juce::String& name);

    // Releases every cached image.
    void clearCaches();

    int getNumCachedImages() const noexcept { return (int) images.size(); }

    // Applies the COMPONENT record layoutName to parent (see ComponentLayoutLoader): true
    // when it was found and applied to its end.
    bool loadComponentLayout (juce::Component* parent, const juce::String& layoutName);

    // A stream over BINARY resource name, or null.
    static std::unique_ptr<juce::MemoryInputStream> getBinaryResource (const juce::String& name);

    // A stream over the resource's bytes (not copied), or null when there is none.
    static std::unique_ptr<juce::MemoryInputStream> openResourceStream (const juce::String& name, const juce::String& type);

    // The direct child of parent with that name (compared with case), the lowest index
    // first; null for a null parent or when there is none.
    static juce::Component* findChildByName (const juce::Component* parent, const juce::String& name);

    // The named direct child when it is a T (or derived from one; any type when T is
    // juce::Component), brought to the front without focus. Otherwise a new T named name,
    // made visible and added on top: parent does not own it, its owner deletes it (a
    // LayoutContainer does, see LayoutContainer::deleteCreatedByLayout).
    // Throws ResourceDataException when the named child is not a T.
    template <typename T>
    static T* getOrCreateChild (juce::Component* parent, const juce::String& name);

private:
    template <typename T>
    static std::unique_ptr<T> createChild();

    std::map<juce::String, std::unique_ptr<juce::Image>> images;

    JUCE_DECLARE_NON_COPYABLE (ResourceManager)
};

template <typename T>
T* ResourceManager::getOrCreateChild (juce::Component* parent, const juce::String& name)
{
    if (parent == nullptr)
        return nullptr;

    if (auto* existing = findChildByName (parent, name))
    {
        auto* child = dynamic_cast<T*> (existing);
        if (child == nullptr)
            throw ResourceDataException();

        child->toFront (false);
        return child;
    }

    auto child = createChild<T>();
    child->setName (name);
    LayoutContainer::markAsCreatedByLayout (*child);
    parent->addAndMakeVisible (*child, -1);
    return child.release();
}

template <typename T>
std::unique_ptr<T> ResourceManager::createChild()
{
    if constexpr (std::is_same_v<T, juce::TabbedComponent>)
        return std::make_unique<T> (juce::TabbedButtonBar::TabsAtTop); // the layout entry sets the orientation
    else
        return std::make_unique<T>();
}

} // namespace Quellmark::Resources
