/*
 * Implements a browser row: it builds its button from the item, turns mouse presses into menu,
 * open or drag actions, paints the name and highlight, and accepts drops from other rows. The
 * three mouse handlers share dragStarted and movedPastDragThreshold, which are reset on each press
 * and release, so mouseUp alone decides whether the press was a click. itemDropped runs the same
 * checks as isInterestedInDragSource before it moves anything.
 */
#include "gui/presets/PresetTreeItemComponent.h"

#include "presets/tree/DirectoryItem.h"
#include "gui/presets/PresetTreeItemButton.h"

namespace Quellmark::Misc
{

using ItemComponent = PresetManager::PresetTreeComponent::ItemComponent;

ItemComponent::ItemComponent (PresetTreeItemBase& itemToShow)
    : item (&itemToShow)
{
    // Folders get an open/close button that this row listens to, presets with a favourite value
    // get a star, and items with neither have no button, so their name starts at the left edge.
    if (itemToShow.mightContainSubItems())
    {
        button = std::make_unique<ItemButton> (ItemButton::folderButton, *this);
        button->addListener (this);
    }
    else if (auto* favourite = itemToShow.getFavoriteValue())
    {
        // The star switches the flag that the file and its favourite entries share.
        button = std::make_unique<ItemButton> (ItemButton::favoriteStar, *this);
        button->setClickingTogglesState (true);
        // The star's toggle state refers to the shared Value, so a favourite set elsewhere updates
        // the star too.
        button->getToggleStateValue().referTo (*favourite);
    }

    if (button != nullptr)
        addAndMakeVisible (*button);
}

ItemComponent::~ItemComponent()
{
    if (button != nullptr)
        button->removeListener (this);
}

juce::Rectangle<int> ItemComponent::getNameArea() const
{
    // The button is a square of the row's height at the left; for example, a 17 px row loses 17
    // px.
    return getLocalBounds().withTrimmedLeft (button != nullptr ? getHeight() : 0);
}

//==============================================================================
bool ItemComponent::opensMenu (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

bool ItemComponent::isPlainLeftButton (const juce::ModifierKeys& mods) noexcept
{
    return mods.isLeftButtonDown() && ! mods.isRightButtonDown() && ! mods.isMiddleButtonDown()
           && ! mods.isAnyModifierKeyDown();
}

bool ItemComponent::isPastDragThreshold (const juce::MouseEvent& e) noexcept
{
    // Measured from the press point. For example, a move of 3 px right and 3 px down is about 4.24
    // px, which reaches the 4 px threshold.
    return e.position.getDistanceFrom (e.mouseDownPosition) >= dragThreshold;
}

void ItemComponent::mouseDown (const juce::MouseEvent& e)
{
    // Reset at every press, so each press starts undecided.
    dragStarted = false;
    movedPastDragThreshold = false;

    // The menu opens on the press. The release then opens nothing, because the right button or
    // Ctrl fails isPlainLeftButton.
    if (opensMenu (e.mods))
        if (auto* itemToShow = item.get())
            itemToShow->showPopupMenu();
}

void ItemComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Once past the threshold, the press stays a drag even when it comes back.
    movedPastDragThreshold = movedPastDragThreshold || isPastDragThreshold (e);

    auto* itemToMove = item.get();
    // Starts at most one drag per press, and only for a plain left drag of a movable item. For
    // example, a Ctrl drag or an item that is not movable does nothing.
    if (dragStarted || ! movedPastDragThreshold || ! isPlainLeftButton (e.mods) || itemToMove == nullptr || ! itemToMove->isMovable())
        return;

    // Not to other windows: a drop stays inside this browser, also with two plug-in
    // instances open side by side.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // false keeps the drag out of other windows, and the empty image lets JUCE make the drag
        // image from a snapshot of this row.
        container->startDragging (dragDescription, this, juce::ScaledImage(), false);
        dragStarted = true;
    }
}

void ItemComponent::mouseUp (const juce::MouseEvent& e)
{
    // Decided before the flags are reset. The last threshold test catches a release that lands far
    // away even when no mouseDrag reported the move.
    const bool opens = ! dragStarted && ! movedPastDragThreshold && ! isPastDragThreshold (e) && isPlainLeftButton (e.mods);
    dragStarted = false;
    movedPastDragThreshold = false;

    if (opens)
        if (auto* itemToOpen = item.get())
            itemToOpen->open();
}

void ItemComponent::buttonClicked (juce::Button*)
{
    // Only folder buttons have this row as a listener, so this toggles the folder open or closed;
    // the button then repaints to show the new state.
    if (auto* folder = item.get())
        folder->setOpen (! folder->isOpen());

    button->repaint();
}

//==============================================================================
void ItemComponent::paint (juce::Graphics& g)
{
    auto* itemToDraw = item.get();
    if (itemToDraw == nullptr)
        return;

    // A drop target is highlighted in the same colours as a selected row.
    const bool highlighted = itemToDraw->isSelected() || dragTarget;
    if (highlighted)
        g.fillAll (findColour (juce::TreeView::selectedItemBackgroundColourId, true));

    g.setColour (findColour (highlighted ? highlightedTextColourId : textColourId, true));
    // Uses the look-and-feel's default typeface at 90% of the row height, for example 15.3 px for
    // a 17 px row.
    g.setFont (juce::Font (getLookAndFeel().getTypefaceForFont (juce::Font())).withHeight (0.9f * (float) getHeight()));

    // Leaves a 2 px gap after the square button.
    const int textX = button != nullptr ? getHeight() + 2 : 0;
    g.drawText (itemToDraw->getUniqueName(), textX, 0, getWidth() - textX, getHeight(), juce::Justification::centredLeft, true);

    auto* manager = itemToDraw->getPresetManager();
    // Marks folders only, and only the one the manager reports as its active user folder.
    if (manager != nullptr && ! itemToDraw->isPresetFile() && itemToDraw == manager->getActiveUserFolder())
        if (auto* drawing = getTreeLookAndFeel())
            drawing->drawActiveFolderMarker (g, getLocalBounds());
}

void ItemComponent::resized()
{
    // A square at the left, matching getNameArea and the text offset in paint.
    if (button != nullptr)
        button->setBounds (0, 0, getHeight(), getHeight());
}

PresetManager::PresetTreeComponent::LookAndFeel* ItemComponent::getTreeLookAndFeel() const
{
    auto* browser = findParentComponentOfClass<PresetTreeComponent>();
    return browser != nullptr ? browser->getTreeLookAndFeel() : nullptr;
}

juce::String ItemComponent::getTooltip()
{
    auto* itemToShow = item.get();
    return itemToShow != nullptr ? itemToShow->getUniqueName() : juce::String();
}

//==============================================================================
PresetManager::PresetTreeItemBase* ItemComponent::getDraggedItem (const SourceDetails& details)
{
    auto* sourceRow = dynamic_cast<ItemComponent*> (details.sourceComponent.get());
    return sourceRow != nullptr ? sourceRow->getItem() : nullptr;
}

bool ItemComponent::isInterestedInDragSource (const SourceDetails& details)
{
    auto* target = item.get();
    auto* dragged = getDraggedItem (details);

    // Refuses drags that did not start at a row or carry another description, drops onto presets,
    // and drops onto an item that is gone.
    if (details.description.toString() != dragDescription || target == nullptr || dragged == nullptr || target->isPresetFile())
        return false;

    // Refuses a move into the folder the item already sits in, into itself, or into one of its own
    // sub-folders, before the target is asked.
    if (target == dragged->getParentItem() || dragged->contains (*target))
        return false;

    return target->canAcceptItem (*dragged);
}

void ItemComponent::itemDragEnter (const SourceDetails&)
{
    setDragTarget (true);
}

void ItemComponent::itemDragMove (const SourceDetails&)
{
}

void ItemComponent::itemDragExit (const SourceDetails&)
{
    setDragTarget (false);
}

void ItemComponent::itemDropped (const SourceDetails& details)
{
    setDragTarget (false);

    // Checked again so the drop does only what the same checks allow. Once they pass, both the
    // item and the dragged item are non-null.
    if (isInterestedInDragSource (details))
        item->acceptItem (*getDraggedItem (details));
}

void ItemComponent::setDragTarget (bool isTarget)
{
    dragTarget = isTarget;
    // Repaints so that paint shows or clears the drop-target highlight.
    repaint();
}

} // namespace Quellmark::Misc
