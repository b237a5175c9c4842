/*
 * Builds the preset browser from two tree views over the manager's favourites list and root item,
 * two header images and a divider, all stacked by one StretchableLayoutManager. Keys reach the
 * browser through the views, and cursor keys ask the current item to open its neighbour. A posted
 * revealCurrentItemCommand clears both selections, selects the current item, opens its parents and
 * scrolls to it. Resizing reveals the current item too. releaseTrees detaches both views; it runs
 * from this destructor and from the manager's, whichever comes first.
 */
#include "gui/presets/PresetTreeComponent.h"

#include "presets/files/FavoriteList.h"
#include "presets/tree/PresetTreeItemBase.h"
#include "presets/tree/PresetTreeRootItem.h"

namespace Quellmark::Misc
{
namespace
{
// Indices into the layout. layOutChildren passes the children in this same order, so a change here
// must be made there as well.
enum LayoutItem
{
    favoriteHeaderItem,
    favoriteTreeItem,
    dividerItem,
    presetHeaderItem,
    presetTreeItem
};

// Pins an item to exactly height pixels, since the minimum, maximum and preferred sizes are all
// the same.
void setFixedHeight (juce::StretchableLayoutManager& layout, int item, int height)
{
    layout.setItemLayout (item, height, height, height);
}
} // namespace

PresetManager::PresetTreeComponent::PresetTreeView::PresetTreeView (const juce::String& name)
    : juce::TreeView (name)
{
}

bool PresetManager::PresetTreeComponent::PresetTreeView::keyPressed (const juce::KeyPress& key)
{
    // With a parent, its answer is final: a key the browser declines is not handled by TreeView
    // either, so the view never moves its row selection by key.
    if (auto* browser = getParentComponent())
        return browser->keyPressed (key);

    return juce::TreeView::keyPressed (key);
}

// The bar drives the dividerItem slot of the shared layout; false makes it a horizontal bar that
// is dragged up and down.
PresetManager::PresetTreeComponent::ResizerBar::ResizerBar (juce::StretchableLayoutManager& layoutToDrive, PresetTreeComponent& browserToLayOut)
    : juce::StretchableLayoutResizerBar (&layoutToDrive, dividerItem, false),
      browser (browserToLayOut)
{
}

// Calls layOutChildren rather than resized, so dragging the divider does not reveal and scroll to
// the current preset.
void PresetManager::PresetTreeComponent::ResizerBar::hasBeenMoved()
{
    browser.layOutChildren();
}

//==============================================================================
PresetManager::PresetTreeComponent::PresetTreeComponent (PresetManager& ownerToUse)
    : owner (ownerToUse)
{
    // The views only point at the manager's items and do not own them; releaseTrees detaches them.
    favoriteTree.setRootItem (&owner.getFavoriteList());
    presetTree.setRootItem (&owner.getRootItem());

    for (auto* tree : { &favoriteTree, &presetTree })
    {
        tree->setRootItemVisible (false);
        tree->setOpenCloseButtonsVisible (false);
    }

    for (auto* child : std::initializer_list<juce::Component*> { &favoriteTree, &presetTree, &resizerBar, &favoriteHeader, &presetHeader })
        addAndMakeVisible (child);

    // Negative sizes are shares of the whole: the trees split what the rest leaves.
    setFixedHeight (layout, favoriteHeaderItem, 0);
    // At least minimumTreeHeight, at most the whole height (-1.0), preferring half (-0.5). For
    // example, in a 400 px browser each tree prefers 200 px, and the layout fits both around the
    // divider and headers.
    layout.setItemLayout (favoriteTreeItem, minimumTreeHeight, -1.0, -0.5);
    setFixedHeight (layout, dividerItem, dividerHeight);
    // Headers take no space until setHeaderImages gives them the images' heights.
    setFixedHeight (layout, presetHeaderItem, 0);
    layout.setItemLayout (presetTreeItem, minimumTreeHeight, -1.0, -0.5);

    // Rows look these colours up with findColour (id, true), which walks up the parents to this
    // component.
    setColour (textColourId, juce::Colours::white);
    setColour (highlightedTextColourId, juce::Colours::black);
}

PresetManager::PresetTreeComponent::~PresetTreeComponent()
{
    // If the manager's destructor already detached the trees, this only sets null roots once more.
    releaseTrees();
}

void PresetManager::PresetTreeComponent::releaseTrees()
{
    favoriteTree.setRootItem (nullptr);
    presetTree.setRootItem (nullptr);
}

//==============================================================================
void PresetManager::PresetTreeComponent::setTreeLookAndFeel (LookAndFeel* newLookAndFeel)
{
    // Takes ownership and deletes the previous interface. Rows and buttons fetch it when they
    // paint, so a repaint is needed for them to pick it up.
    treeLookAndFeel.reset (newLookAndFeel);
    repaint();
}

void PresetManager::PresetTreeComponent::setHeaderImages (const juce::Image& favoritesHeader, const juce::Image& presetsHeader)
{
    favoriteHeader.setImage (favoritesHeader);
    presetHeader.setImage (presetsHeader);
    // resized then applies the new heights and reveals the current item.
    setFixedHeight (layout, favoriteHeaderItem, favoritesHeader.getHeight());
    setFixedHeight (layout, presetHeaderItem, presetsHeader.getHeight());
    resized();
}

void PresetManager::PresetTreeComponent::setScrollBarThickness()
{
    favoriteTree.getViewport()->setScrollBarThickness (scrollBarThickness);
    presetTree.getViewport()->setScrollBarThickness (scrollBarThickness);
}

void PresetManager::PresetTreeComponent::setItemHeight()
{
    // Sets the manager's row height; treeHasChanged on both roots then makes the views measure
    // their rows again.
    owner.setItemHeight (itemHeight);
    owner.getFavoriteList().treeHasChanged();
    owner.getRootItem().treeHasChanged();
}

//==============================================================================
PresetManager::PresetTreeComponent::Navigation PresetManager::PresetTreeComponent::getNavigation (const juce::KeyPress& key) noexcept
{
    const auto modifiers = key.getModifiers();
    // Any of these modifiers leaves the key alone; for example, Shift+Down returns none.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return Navigation::none;

    // JUCE's key codes are not constant expressions, so no switch.
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        return Navigation::previous;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        return Navigation::next;
    return Navigation::none;
}

bool PresetManager::PresetTreeComponent::keyPressed (const juce::KeyPress& key)
{
    const auto navigation = getNavigation (key);
    if (navigation == Navigation::none)
        return false;

    // Without a current item the key is still consumed, so the view does not move its selection
    // either.
    if (auto* current = owner.getCurrentItem())
        current->openAdjacentPreset (navigation == Navigation::previous);

    return true;
}

void PresetManager::PresetTreeComponent::resized()
{
    // Reveal runs after layout, so scrolling uses the trees' new sizes.
    layOutChildren();
    revealCurrentItem();
}

void PresetManager::PresetTreeComponent::layOutChildren()
{
    juce::Component* children[] = { &favoriteHeader, &favoriteTree, &resizerBar, &presetHeader, &presetTree };
    // The two trues stack the children vertically and give each one the full width.
    layout.layOutComponents (children, juce::numElementsInArray (children), 0, 0, getWidth(), getHeight(), true, true);
}

void PresetManager::PresetTreeComponent::handleCommandMessage (int commandId)
{
    if (commandId != revealCurrentItemCommand)
        return;

    // Clearing both views leaves the current row as the only selection, whichever tree holds it.
    // Selecting the current item posts no further command, because itemSelectionChanged posts only
    // for other items.
    favoriteTree.clearSelectedItems();
    presetTree.clearSelectedItems();

    if (auto* current = owner.getCurrentItem(); current != nullptr && current->canBeSelected() && ! current->isSelected())
        current->setSelected (true, false);

    revealCurrentItem();
}

void PresetManager::PresetTreeComponent::revealCurrentItem()
{
    auto* current = owner.getCurrentItem();
    if (current == nullptr)
        return;

    // Opens every ancestor so the row exists in the view before it is scrolled to.
    for (auto* parent = current->getParentItem(); parent != nullptr; parent = parent->getParentItem())
        parent->setOpen (true);

    // getOwnerView is null when the item is in no view, for example after releaseTrees.
    if (auto* view = current->getOwnerView())
        view->scrollToKeepItemVisible (current);
}

} // namespace Quellmark::Misc
