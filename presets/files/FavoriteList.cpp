/*
 * Keeps the favourites root in step with the starred presets and with its part of the favourites
 * XML. loadFavorites turns every star off, then looks up each stored id in a PresetPathIndex of
 * the owner's preset tree and stars each file it finds. storeChanges edits the XML list from sets
 * of added and removed ids. While loadFavorites stars files, the loadingOrder field holds a
 * LoadingOrder that addEntryFor sorts by; otherwise it uses a fresh PresetTreeOrder.
 */
#include "presets/files/FavoriteList.h"

#include "presets/tree/FavoriteItem.h"
#include "presets/tree/FileItem.h"
#include "presets/tree/PresetPathIndex.h"
#include "presets/tree/PresetTreeOrder.h"

#include <unordered_map>
#include <vector>

namespace Quellmark::Misc
{
namespace
{
// Tag names match without regard to case, so "preset" counts as "Preset"; the attribute values
// checked in isDefaultPresetList must match exactly.
bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

bool isDefaultPresetList (const juce::XmlElement& element)
{
    return hasTag (element, "FAVLIST")
           && element.getStringAttribute ("name") == "Default"
           && element.getStringAttribute ("type") == "Presets";
}
} // namespace

// PresetTreeOrder, remembering the names it made. Only while no entry is deleted: a new
// entry could take a deleted one's address.
class PresetManager::FavoriteList::LoadingOrder
{
public:
    int compareElements (juce::TreeViewItem* first, juce::TreeViewItem* second)
    {
        return PresetTreeOrder::compare (*first, nameOf (*first), *second, nameOf (*second));
    }

private:
    // The first comparison that meets an item computes getUniqueName and stores it under the
    // item's address. Later ones return the stored string, whose reference stays valid because
    // std::unordered_map does not move its elements when it grows.
    const juce::String& nameOf (juce::TreeViewItem& item)
    {
        auto [place, isNew] = names.try_emplace (&item);
        if (isNew)
            place->second = item.getUniqueName();
        return place->second;
    }

    std::unordered_map<const juce::TreeViewItem*, juce::String> names;
};

PresetManager::FavoriteList::FavoriteList (PresetManager& ownerToUse, const juce::String& uniqueName)
    : PresetTreeRootItem (ownerToUse, uniqueName)
{
}

PresetManager::FavoriteList::~FavoriteList() = default;

void PresetManager::FavoriteList::loadFavorites (const juce::XmlElement& root)
{
    // Stars change only this list, so the preset tree stays as indexed.
    const PresetPathIndex presets (getOwner().getRootItem());

    for (const auto* list : root.getChildIterator())
    {
        if (! isDefaultPresetList (*list))
            continue;

        // The files are gathered before any is unstarred, so the walk over sub-items by index does
        // not depend on what setFavorite does to this list.
        std::vector<FileItem*> favoriteFiles;
        for (int i = 0; i < getNumSubItems(); ++i)
            favoriteFiles.push_back (&static_cast<FavoriteItem*> (getSubItem (i))->getFileItem());
        for (auto* file : favoriteFiles)
            file->setFavorite (false);

        loadingOrder = std::make_unique<LoadingOrder>();
        for (const auto* preset : list->getChildIterator())
            if (hasTag (*preset, "Preset"))
                if (auto* file = presets.find (preset->getStringAttribute ("id")); file != nullptr && ! file->hasUnreadablePath())
                    file->setFavorite (true);
        loadingOrder.reset();
    }
}

void PresetManager::FavoriteList::storeChanges (juce::XmlElement& root, const std::set<juce::String>& added,
                                                 const std::set<juce::String>& removed)
{
    juce::XmlElement* list = nullptr;
    for (auto* child : root.getChildIterator())
        if (isDefaultPresetList (*child))
        {
            list = child;
            break;
        }

    if (list == nullptr)
    {
        list = root.createNewChildElement ("FAVLIST");
        list->setAttribute ("name", "Default");
        list->setAttribute ("type", "Presets");
    }

    // Starts from every added id and drops each one already listed. For example, added {a, b} and
    // removed {c} over a list holding a and c removes c, keeps a and appends only b.
    auto toAdd = added;
    for (auto* preset = list->getFirstChildElement(); preset != nullptr;)
    {
        // The next element is taken before the current one may be removed and deleted.
        auto* next = preset->getNextElement();
        if (hasTag (*preset, "Preset"))
        {
            const auto id = preset->getStringAttribute ("id");
            if (removed.count (id) > 0)
                list->removeChildElement (preset, true);
            else
                toAdd.erase (id);
        }
        preset = next;
    }

    for (const auto& id : toAdd)
        list->createNewChildElement ("Preset")->setAttribute ("id", id);
}

juce::StringArray PresetManager::FavoriteList::getPresetPaths() const
{
    juce::StringArray paths;
    for (int i = 0; i < getNumSubItems(); ++i)
        paths.add (static_cast<FavoriteItem*> (getSubItem (i))->getPresetPath());
    return paths;
}

std::set<juce::String> PresetManager::FavoriteList::getPresetPathSet() const
{
    std::set<juce::String> paths;
    for (int i = 0; i < getNumSubItems(); ++i)
        paths.insert (static_cast<FavoriteItem*> (getSubItem (i))->getPresetPath());
    return paths;
}

void PresetManager::FavoriteList::addEntryFor (FileItem& item)
{
    if (loadingOrder != nullptr)
        return addSubItemSorted (*loadingOrder, new FavoriteItem (item));

    PresetTreeOrder order;
    addSubItemSorted (order, new FavoriteItem (item));
}

void PresetManager::FavoriteList::removeEntriesFor (FileItem& item, bool fileStays)
{
    auto& manager = getOwner();

    // Walks from the end, so removing entry i leaves the indices still to visit unchanged; every
    // entry for the item goes, duplicates included.
    for (int i = getNumSubItems(); --i >= 0;)
    {
        auto* entry = static_cast<FavoriteItem*> (getSubItem (i));
        if (&entry->getFileItem() != &item)
            continue;

        if (manager.getCurrentItem() == entry)
        {
            if (! fileStays)
                manager.forgetCurrentItem();
            else if (! item.openPreset (false))
            {
                // When reopening the file item fails, the owner's current item is still pointed at
                // the file item rather than left on the entry about to be deleted, and the change
                // is announced.
                manager.currentItem = &item; // the sound stays; so does the mark
                manager.currentItemChanged();
            }
        }

        removeSubItem (i, true);
    }

    manager.refreshControlsSoon();
}

} // namespace Quellmark::Misc
