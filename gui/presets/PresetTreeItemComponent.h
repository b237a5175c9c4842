#pragma once

// One row of the browser: the item's name, a folder open/close button or a favourite star,
// and what the mouse does with the item.
//
// - A plain left click (released where it was pressed) opens the item: a preset is loaded,
//   a writable folder becomes the save target. The release after a right click or
//   Ctrl-click (which open the item menu), a middle click or a click that moved past the
//   drag threshold open nothing.
// - A drag past the threshold moves a movable item: it can be dropped onto another row of
//   the same browser, never into another window.
//
// The row refers to its item weakly, as the tree view may keep it a moment longer.

#include "gui/presets/PresetTreeComponent.h"

#include <memory>

namespace Quellmark::Misc
{

class PresetManager::PresetTreeComponent::ItemComponent : public juce::Component,
                                                         public juce::DragAndDropTarget,
                                                         public juce::TooltipClient,
                                                         private juce::Button::Listener
{
public:
    class ItemButton;

    explicit ItemComponent (PresetTreeItemBase& item);
    ~ItemComponent() override;

    PresetTreeItemBase* getItem() const noexcept { return item.get(); }
    ItemButton* getButton() const noexcept { return button.get(); }
    // The row without its button: where the name is and where the name editor goes.
    juce::Rectangle<int> getNameArea() const;

    // What a drag from another row carries.
    static constexpr const char* dragDescription = "PresetTreeItem";
    // JUCE's own: a press that moves this far counts as a drag.
    static constexpr float dragThreshold = 4.0f;

    // Right button or Ctrl: the item menu.
    static bool opensMenu (const juce::ModifierKeys& mods) noexcept;
    // The left button alone, no other button and no modifier key.
    static bool isPlainLeftButton (const juce::ModifierKeys& mods) noexcept;
    static bool isPastDragThreshold (const juce::MouseEvent& e) noexcept;

    // The dragged item when the drag came from a row, else null.
    static PresetTreeItemBase* getDraggedItem (const SourceDetails& details);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // A folder row takes a preset or folder dragged from another row, when the folder can
    // hold it: not a preset row, not the item's own folder, not the item or a folder inside it.
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    bool isDragTarget() const noexcept { return dragTarget; }
    juce::String getTooltip() override;

private:
    void buttonClicked (juce::Button* clicked) override;
    void setDragTarget (bool isTarget);
    LookAndFeel* getTreeLookAndFeel() const;

    juce::WeakReference<PresetTreeItemBase> item;
    bool dragTarget = false;
    bool dragStarted = false;
    bool movedPastDragThreshold = false;
    std::unique_ptr<ItemButton> button;

    JUCE_DECLARE_NON_COPYABLE (ItemComponent)
};

} // namespace Quellmark::Misc
