/*
 * Paints a row's button through the browser's drawing interface, which it finds at each paint by
 * walking up the parents. A button outside a browser, or in a browser without an interface, draws
 * nothing. The star shows its toggle state, and the folder button asks the row's item whether it
 * is open and has sub-items.
 */
#include "gui/presets/PresetTreeItemButton.h"

#include "presets/tree/PresetTreeItemBase.h"

namespace Quellmark::Misc
{

using ItemButton = PresetManager::PresetTreeComponent::ItemComponent::ItemButton;

ItemButton::ItemButton (Kind kindOfButton, ItemComponent& rowToServe)
    : juce::Button ("FavoriteButton"),
      kind (kindOfButton),
      row (rowToServe)
{
    // The keys stay with the tree, where they move through the presets.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ItemButton::paintButton (juce::Graphics& g, bool isMouseOver, bool)
{
    auto* browser = findParentComponentOfClass<PresetTreeComponent>();
    auto* drawing = browser != nullptr ? browser->getTreeLookAndFeel() : nullptr;
    if (drawing == nullptr)
        return;

    if (kind == favoriteStar)
    {
        drawing->drawFavoriteButton (g, getLocalBounds(), getToggleState(), isMouseOver);
    }
    else if (auto* folder = row.getItem())
    {
        // A row whose item is gone draws no folder button.
        drawing->drawFolderButton (g, getLocalBounds(), folder->isOpen(), folder->getNumSubItems() == 0, isMouseOver);
    }
}

} // namespace Quellmark::Misc
