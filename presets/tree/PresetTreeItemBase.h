#pragma once

// What every row of both preset trees can do: open (load a preset, or make a folder the
// save target), move through the presets in tree order, and answer the browser's
// questions about dragging.

#include "presets/PresetManager.h"

namespace Quellmark::Misc
{

class PresetManager::PresetTreeItemBase : public juce::TreeViewItem
{
public:
    PresetTreeItemBase();
    ~PresetTreeItemBase() override;

    // The manager of the tree the item is in; null while the item is in none.
    PresetManager* getPresetManager() const noexcept;

    virtual bool isPresetFile() const = 0;
    // A preset is loaded and becomes current; a writable folder becomes the save target.
    virtual void open() = 0;
    // Loads the preset and makes it current; false (and nothing changed) when that fails.
    // Only a failure to read the file is reported, and only when asked to.
    virtual bool openPreset (bool reportFailure);

    // The item menu, for a right click or Ctrl-click on the row; none by default.
    virtual void showPopupMenu() {}

    virtual bool isMovable() const { return false; }
    virtual bool canAcceptItem (const PresetTreeItemBase&) const { return false; }
    virtual void acceptItem (PresetTreeItemBase&) {}
    // The favourite flag of a preset (shared by a file and its entries), else null.
    virtual juce::Value* getFavoriteValue() { return nullptr; }

    // Opens the next (or previous) preset of the same tree in tree order, passing over
    // empty folders and wrapping around at the ends; presets that fail to load are passed
    // over silently. Nothing happens when no other preset loads.
    void openAdjacentPreset (bool backwards);
    // Opens the first preset at or after this item in tree order.
    void openFirstPresetInside();

    bool mightContainSubItems() override { return ! isPresetFile(); }
    // The engine's state keeps which folders are open, so the manager hears of it.
    void itemOpennessChanged (bool isNowOpen) override;
    bool canBeSelected() const override { return isPresetFile(); }
    // Only the current preset stays highlighted: the tree view also selects a row that is
    // clicked beside its name (where the row's own clicks do not reach), and that is undone.
    void itemSelectionChanged (bool isNowSelected) override;
    int getItemHeight() const override;
    // The browser's row, which handles its own clicks, menu and drag and drop.
    std::unique_ptr<juce::Component> createItemComponent() override;

    // The row made last, while the tree view keeps it.
    juce::Component* getItemComponent() const noexcept { return itemComponent.get(); }
    // The row exists and nothing above it up to its window is hidden.
    bool isRowShowing() const;

    // The item itself or one of its sub-items, at any depth.
    bool contains (const juce::TreeViewItem& item) const noexcept;

private:
    juce::WeakReference<juce::Component> itemComponent;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetTreeItemBase)
    JUCE_DECLARE_NON_COPYABLE (PresetTreeItemBase)
};

} // namespace Quellmark::Misc
