#include "presets/tree/PresetTreeItemBase.h"

#include "presets/tree/PresetTreeRootItem.h"

namespace Quellmark::Misc
{
namespace
{
using Item = PresetManager::PresetTreeItemBase;

juce::TreeViewItem& getTreeRoot (juce::TreeViewItem& item)
{
    auto* top = &item;
    while (top->getParentItem() != nullptr)
        top = top->getParentItem();
    return *top;
}

// Every item below the parent in tree order: each folder before what it holds.
void collectInTreeOrder (juce::TreeViewItem& parent, juce::Array<Item*>& items)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
    {
        if (auto* item = dynamic_cast<Item*> (parent.getSubItem (i)))
        {
            items.add (item);
            collectInTreeOrder (*item, items);
        }
    }
}

// Tries the presets from position first on, one step at a time in the direction, around
// the whole tree once; the first that loads ends it. Each preset is tried once at most,
// so a tree without a loadable preset ends too.
void openFirstLoadable (const juce::Array<Item*>& items, int first, int step, const Item* exclude)
{
    const int count = items.size();
    for (int n = 0; n < count; ++n)
    {
        auto* candidate = items[((first + n * step) % count + count) % count];
        if (candidate != exclude && candidate->isPresetFile() && candidate->openPreset (false))
            return;
    }
}
} // namespace

PresetManager::PresetTreeItemBase::PresetTreeItemBase()
{
    setLinesDrawnForSubItems (false);
}

PresetManager::PresetTreeItemBase::~PresetTreeItemBase() = default;

PresetManager* PresetManager::PresetTreeItemBase::getPresetManager() const noexcept
{
    for (auto* parent = getParentItem(); parent != nullptr; parent = parent->getParentItem())
        if (auto* rootItem = dynamic_cast<PresetTreeRootItem*> (parent))
            return &rootItem->getOwner();

    return nullptr;
}

bool PresetManager::PresetTreeItemBase::openPreset (bool)
{
    return false;
}

void PresetManager::PresetTreeItemBase::openAdjacentPreset (bool backwards)
{
    juce::Array<Item*> items;
    collectInTreeOrder (getTreeRoot (*this), items);

    const int step = backwards ? -1 : 1;
    openFirstLoadable (items, items.indexOf (this) + step, step, this);
}

void PresetManager::PresetTreeItemBase::openFirstPresetInside()
{
    juce::Array<Item*> items;
    collectInTreeOrder (getTreeRoot (*this), items);

    openFirstLoadable (items, items.indexOf (this), 1, nullptr);
}

void PresetManager::PresetTreeItemBase::itemOpennessChanged (bool)
{
    if (auto* manager = getPresetManager())
        manager->refreshControlsSoon();
}

int PresetManager::PresetTreeItemBase::getItemHeight() const
{
    auto* manager = getPresetManager();
    return manager != nullptr ? manager->getItemHeight() : 20;
}

// Like juce::Component::isShowing, but a browser that is not on the screen (yet) counts
// as shown when all of it is visible.
bool PresetManager::PresetTreeItemBase::isRowShowing() const
{
    auto* row = getItemComponent();
    if (row == nullptr)
        return false;

    for (auto* component = row; component != nullptr; component = component->getParentComponent())
        if (! component->isVisible())
            return false;

    return true;
}

bool PresetManager::PresetTreeItemBase::contains (const juce::TreeViewItem& item) const noexcept
{
    for (auto* i = &item; i != nullptr; i = i->getParentItem())
        if (i == this)
            return true;

    return false;
}

} // namespace Quellmark::Misc
