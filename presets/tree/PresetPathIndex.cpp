#include "presets/tree/PresetPathIndex.h"

#include "presets/tree/FileItem.h"
#include "presets/tree/PresetTreeItemBase.h"

namespace Quellmark::Misc
{
namespace
{
// The step an item adds to its parent's identifier path, as TreeViewItem builds it: a "/"
// inside a name stands as "\".
juce::String pathOf (const juce::TreeViewItem& item, const juce::String& parentPath)
{
    return parentPath + "/" + item.getUniqueName().replaceCharacter ('/', '\\');
}
} // namespace

PresetPathIndex::PresetPathIndex (const juce::TreeViewItem& root)
{
    addBelow (root, pathOf (root, {}));
}

// In tree order, so the first file of a path is the one kept.
void PresetPathIndex::addBelow (const juce::TreeViewItem& parent, const juce::String& parentPath)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
    {
        auto* item = dynamic_cast<PresetManager::PresetTreeItemBase*> (parent.getSubItem (i));
        if (item == nullptr)
            continue;

        const auto path = pathOf (*item, parentPath);
        if (item->isPresetFile())
            files.emplace (path, dynamic_cast<PresetManager::FileItem*> (item));
        else
            addBelow (*item, path);
    }
}

PresetManager::FileItem* PresetPathIndex::find (const juce::String& path) const
{
    const auto found = files.find (path);
    return found != files.end() ? found->second : nullptr;
}

} // namespace Quellmark::Misc
