// The preset model's members that make, reach or let go of the browser's components: the
// browser, its rows and the rename editor are the editor's, so the model's own files need
// none of their headers.

#include "presets/PresetManager.h"

#include "gui/presets/PresetTreeComponent.h"
#include "gui/presets/PresetTreeItemComponent.h"
#include "gui/presets/RenameEditorTarget.h"
#include "gui/widgets/KeyHold.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileRepresentingItem.h"
#include "presets/tree/PresetTreeItemBase.h"
#include "presets/tree/PresetTreeRootItem.h"

namespace Quellmark::Misc
{

PresetManager::~PresetManager()
{
    client.presetManager.store (nullptr, std::memory_order_release);
    markPoll.reset();
    stopListeningToButtons();

    // A browser that outlives the manager keeps no view of the trees that go now.
    if (auto* browser = treeComponent.getComponent())
        browser->releaseTrees();

    // Favourites first: their entries refer to the file items.
    favorites.reset();
    root.reset();
}

PresetManager::PresetTreeComponent* PresetManager::getPresetTreeComponent()
{
    if (treeComponent == nullptr)
    {
        treeComponent = new PresetTreeComponent (*this);
        if (getCurrentItem() != nullptr)
            treeComponent->postCommandMessage (PresetTreeComponent::revealCurrentItemCommand);
    }
    return treeComponent.getComponent();
}

std::shared_ptr<void> PresetManager::keepKeysForNameEditor()
{
    if (auto* browser = treeComponent.getComponent(); browser != nullptr && browser->isShowing())
        return Quellmark::GUI::KeyHold::start (*browser);

    // Inside the panel, whose key handling the hold's parents then are.
    if (auto* label = nameLabel.get(); label != nullptr && label->isShowing() && label->getParentComponent() != nullptr)
        return Quellmark::GUI::KeyHold::start (*label->getParentComponent());

    return {};
}

// The label follows, and the browser highlights the new current row.
void PresetManager::currentItemChanged()
{
    refreshControlsSoon();

    if (auto* browser = treeComponent.getComponent())
        browser->postCommandMessage (PresetTreeComponent::revealCurrentItemCommand);
}

//==============================================================================
void PresetManager::PresetTreeItemBase::itemSelectionChanged (bool isNowSelected)
{
    auto* manager = getPresetManager();
    if (isNowSelected && manager != nullptr && manager->getCurrentItem() != this)
        if (auto* browser = manager->treeComponent.getComponent())
            browser->postCommandMessage (PresetTreeComponent::revealCurrentItemCommand);
}

std::unique_ptr<juce::Component> PresetManager::PresetTreeItemBase::createItemComponent()
{
    auto row = std::make_unique<PresetTreeComponent::ItemComponent> (*this);
    itemComponent = row.get();
    return row;
}

//==============================================================================
void PresetManager::FileRepresentingItem::openNameEditor()
{
    auto* manager = getPresetManager();
    if (manager == nullptr || readOnly)
        return;

    // Now that the tree has laid the item out, it can be scrolled to.
    if (auto* view = getOwnerView())
        view->scrollToKeepItemVisible (this);

    dismissNameEditor();

    if (auto* row = dynamic_cast<PresetTreeComponent::ItemComponent*> (getItemComponent()); row != nullptr && isRowShowing())
        nameEditor = RenameEditorTarget::open (*this, *row, row->getNameArea());
    else if (auto* label = manager->getPresetNameLabel())
        nameEditor = RenameEditorTarget::open (*this, *label, {});
}

bool PresetManager::FileRepresentingItem::isNameEditorOpen() const noexcept
{
    return nameEditor != nullptr && nameEditor->isOpen();
}

void PresetManager::FileRepresentingItem::dismissNameEditor()
{
    if (auto* target = nameEditor.get())
        target->dismiss();
}

} // namespace Quellmark::Misc
