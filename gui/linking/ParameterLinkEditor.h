#pragma once

// The graphical editor of parameter links. It is no component of its own: it listens to the
// mouse events of the editor panel and all its children and draws an overlay over the panel
// (the panel calls paintOverlay from paintOverChildren).
//
// The panel registers link items, single parameters and named groups, each with a
// rectangle in the panel's coordinates, and arranges the single items in columns. Dragging
// one item onto another of as many parameters links them pairwise; in link mode a click
// near a line cuts that link and resting the mouse for 700 ms highlights the group under
// it; a right-click opens a menu to link or free a column, free parameters, rename a macro,
// and copy and paste values and ratios.
//
// The overlay's lines are drawn in the panel's colour 1000, which an AlphaFader holds at full
// alpha in link mode; outside it they show for a menu or a drag and then fade out in half a
// second. Mouse positions of children are taken into the panel's coordinates.
//
// Message thread only. The panel and the manager must outlive the editor.

#include "gui/widgets/AlphaFader.h"
#include "gui/widgets/InplaceTextEditor.h"
#include "gui/linking/LinkItem.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ParameterLinkEditor : public juce::MouseListener,
                            public juce::Timer,
                            public Quellmark::GUI::InplaceTextEditor::Target
{
public:
    enum ColourIds
    {
        linkColourId = 1000,      // link lines
        dropColourId = 1001,      // drop targets and the rubber band
        highlightColourId = 1002, // highlighted links
    };

    static constexpr int restInterval = 700; // ms before a group under the mouse lights up
    static constexpr float nearLinkDistance = 5.0f;
    static constexpr float lineThickness = 5.0f;

    enum MenuIds { linkColumnId = 1, freeColumnId, freeParameterId, renameId, copyValueId, copyCoronaId, copyBothId, pasteId };

    // Where the editor puts its windows: the menu and the floating label of a drag. Tests
    // put their own in place to run without a display.
    class Popups
    {
    public:
        virtual ~Popups() = default;
        // Shows the menu; onResult hears the chosen id (0 for none), at most once.
        virtual void showMenu (const juce::PopupMenu& menu, std::function<void (int)> onResult);
        // Puts the label on the desktop as a window that takes no clicks and no keys.
        virtual void showDragLabel (juce::Component& label);
    };

    // The cut cursor's hot spot is (5, 8) of its image.
    ParameterLinkEditor (juce::Component& panel, ParameterLinkManager& manager, const juce::Image& cutCursorImage);
    ~ParameterLinkEditor() override;

    void setPopups (std::unique_ptr<Popups> newPopups);

    void addParameterItem (juce::Rectangle<int> bounds, const juce::String& text, int index, juce::Colour colour, bool renamable,
                           std::unique_ptr<ParameterSet> set);
    void addGroupItem (juce::Rectangle<int> bounds, const juce::String& title, std::vector<int> indices, std::unique_ptr<ParameterSet> set);
    // One more column of single items (the first call makes column 0).
    void setColumns (const std::vector<int>& indices);

    // Link mode holds the overlay at full alpha; leaving it hides the overlay at once.
    void setLinkMode (bool on);
    bool isLinkMode() const noexcept { return fader.hold; }

    void paintOverlay (juce::Graphics& g);
    // Takes the manager's links again (after links changed elsewhere, a preset load).
    void refreshConnections();
    // Chains each index of the column to the next; nothing for a negative column.
    void linkColumn (int column);

    // The right-click menu of an item, with the entries that apply and their enabled flags.
    juce::PopupMenu createMenu (const LinkItem& item) const;

    //==========================================================================
    // The geometry and logic of the editor, free of any component.
    static float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b);
    // start, and everything linked to it through the links, transitively.
    static std::set<int> closureOf (std::set<int> start, const std::vector<std::pair<int, int>>& links);
    // Whether dropping source on target links anything.
    static bool canDrop (const LinkItem& source, const LinkItem* target);

    //==========================================================================
    const std::vector<std::unique_ptr<LinkItem>>& getItems() const noexcept { return items; }
    const std::set<int>& getHighlight() const noexcept { return highlight; }
    AlphaFader& getFader() noexcept { return fader; }
    bool isDragging() const noexcept { return dragging; }
    bool isDropValid() const noexcept { return dropValid; }
    const LinkItem* getRenamingItem() const noexcept { return renamingItem; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    void setUpEditor (juce::TextEditor&) override;
    juce::String getInitialText() override;
    void textEntered (const juce::String& text) override;
    void editorClosed() override;

private:
    enum HoverState { overNothing, overItem, nearLink };

    juce::Point<int> toPanel (const juce::MouseEvent& e) const;
    void hoverAt (juce::Point<int> position);
    LinkItem* itemAt (juce::Point<int> position) const;
    const LinkItem* singleItemOf (int index) const;
    bool lineOf (const std::pair<int, int>& link, juce::Line<float>& line) const;
    bool hasLinks (int index) const;
    void updateCursor();

    void showFully();
    void fadeOut();

    void showMenuFor (LinkItem& item);
    void menuItemChosen (LinkItem& item, int result);
    void startRenaming (LinkItem& item);
    void startDrag (LinkItem& source, const juce::MouseEvent& e);
    void followDrag (const juce::MouseEvent& e);
    void endDrag (const juce::MouseEvent& e);

    void paintItems (juce::Graphics& g);
    void paintLinks (juce::Graphics& g);

    ParameterLinkManager* manager;
    juce::Component* panel;
    HoverState hoverState = overNothing;
    LinkItem* hoveredItem = nullptr;
    LinkItem* renamingItem = nullptr;
    std::pair<int, int> hoveredLink { -1, -1 };
    juce::MouseCursor cutCursor;
    std::unique_ptr<juce::ImageComponent> dragImage;
    bool highlightShown = false;
    AlphaFader fader;
    bool dragging = false;
    bool dropValid = false;
    juce::Point<int> dragStart, dragEnd;
    LinkItem* dragSource = nullptr;
    std::map<int, LinkItem*> itemsByIndex;
    std::vector<std::pair<int, int>> links;
    std::vector<std::unique_ptr<LinkItem>> items;
    std::set<int> highlight;
    std::vector<std::vector<int>> columns;

    std::unique_ptr<Popups> popups;
    // The rename editor lies over this child of the panel; deleting it deletes the editor
    // at once, so the editor never outlives this.
    std::unique_ptr<juce::Component> renameHost;
    bool beingDestroyed = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterLinkEditor)
    JUCE_DECLARE_NON_COPYABLE (ParameterLinkEditor)
};
