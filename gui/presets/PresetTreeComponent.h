#pragma once

// The preset browser: from top to bottom a header image, the favourites tree, a divider the
// user drags, a second header image and the preset tree. Each row is an ItemComponent (the
// item's name, a folder button or a favourite star; clicks, the item menu, drag and drop).
// The buttons and the save-target marker are drawn through the LookAndFeel interface the
// owner supplies.
//
// Made by PresetManager::getPresetTreeComponent and owned by whoever adds it as a child; the
// trees themselves belong to the manager and outlive the browser. The browser reveals the
// current preset on its command message 0, which the manager posts.
//
// Message thread only.

#include "presets/PresetManager.h"

#include <memory>

namespace Quellmark::Misc
{

class PresetManager::PresetTreeComponent : public juce::Component,
                                           public juce::DragAndDropContainer
{
public:
    class ItemComponent;

    // How the browser draws what is not text. All three draw into the given area.
    class LookAndFeel
    {
    public:
        virtual ~LookAndFeel() = default;
        // isEmpty: the folder has no sub-items.
        virtual void drawFolderButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isOpen, bool isEmpty, bool isMouseOver) = 0;
        // Over the whole row of the folder that Save writes into.
        virtual void drawActiveFolderMarker (juce::Graphics&, const juce::Rectangle<int>& area) = 0;
        virtual void drawFavoriteButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isFavorite, bool isMouseOver) = 0;
    };

    // A tree view whose keys go to the browser first, so that cursor keys move through the
    // presets rather than the rows.
    class PresetTreeView : public juce::TreeView
    {
    public:
        explicit PresetTreeView (const juce::String& name);
        bool keyPressed (const juce::KeyPress& key) override;
    };

    // The divider between the two trees; dragging it lays the browser out again.
    class ResizerBar : public juce::StretchableLayoutResizerBar
    {
    public:
        ResizerBar (juce::StretchableLayoutManager& layoutToDrive, PresetTreeComponent& browserToLayOut);
        void hasBeenMoved() override;

    private:
        PresetTreeComponent& browser;
    };

    // Colour ids of the row texts (set on this component, found from the rows upwards). The
    // background of a selected or drop-target row is juce::TreeView::selectedItemBackgroundColourId.
    enum ColourIds
    {
        textColourId = 0,
        highlightedTextColourId = 1
    };

    // The one command message: select and reveal exactly the current preset's row.
    static constexpr int revealCurrentItemCommand = 0;

    // Layout sizes: the divider's height and the least height of each tree.
    static constexpr int dividerHeight = 7;
    static constexpr int minimumTreeHeight = 1;
    static constexpr int scrollBarThickness = 12;
    static constexpr int itemHeight = 17;

    explicit PresetTreeComponent (PresetManager& owner);
    ~PresetTreeComponent() override;

    PresetManager& getPresetManager() const noexcept { return owner; }
    PresetTreeView& getFavoriteTree() noexcept { return favoriteTree; }
    PresetTreeView& getPresetTree() noexcept { return presetTree; }
    ResizerBar& getResizerBar() noexcept { return resizerBar; }

    // The browser owns the drawing interface from now on; null draws no buttons or marker.
    void setTreeLookAndFeel (LookAndFeel* newLookAndFeel);
    LookAndFeel* getTreeLookAndFeel() const noexcept { return treeLookAndFeel.get(); }

    // The headers get the images' heights.
    void setHeaderImages (const juce::Image& favoritesHeader, const juce::Image& presetsHeader);
    void setScrollBarThickness();
    void setItemHeight();

    // Cursor keys without Shift, Ctrl or Alt: up or left opens the previous preset, down or
    // right the next one. Consumed even without a current preset; other keys are not.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    enum class Navigation
    {
        none,
        previous,
        next
    };
    static Navigation getNavigation (const juce::KeyPress& key) noexcept;

    // The manager goes first: the views let go of its trees.
    void releaseTrees();

private:
    void layOutChildren();
    void revealCurrentItem();

    PresetManager& owner;
    std::unique_ptr<LookAndFeel> treeLookAndFeel;
    PresetTreeView favoriteTree { "FavoriteTree" }, presetTree { "PresetTree" };
    juce::ImageComponent favoriteHeader { "FavoriteHeader" }, presetHeader { "PresetHeader" };
    juce::StretchableLayoutManager layout;
    ResizerBar resizerBar { layout, *this };

    JUCE_DECLARE_NON_COPYABLE (PresetTreeComponent)
};

} // namespace Quellmark::Misc
