/*
 * Turns a panel into a link editor. Callers register rectangles for single parameters and groups,
 * and this class, as a mouse listener on the panel, hit-tests them: dragging one item onto another
 * of equal size links them, a click near a link line in link mode cuts it, and a popup-menu click
 * opens a per-item menu. links is a snapshot of the manager's connections that refreshConnections
 * renews after each change; hovering, hit-testing, painting and the rest highlight all read it. An
 * AlphaFader drives the alpha of the link colour: full in link mode and during menus and drags,
 * then fading back afterwards.
 */
#include "gui/linking/ParameterLinkEditor.h"

#include <algorithm>

namespace
{
// Alpha zero; it marks group items and hides the rename editor's background and outlines.
const juce::Colour transparentWhite (0x00ffffff);
// The only characters the rename editor accepts.
const char* const renameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 _";

juce::String pluralFor (const LinkItem& item)
{
    // Menu labels take an "s" when the item stands for two or more parameters.
    return item.getCount() >= 2 ? "s" : "";
}

juce::PathStrokeType linkStroke()
{
    return { ParameterLinkEditor::lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

//==============================================================================
void ParameterLinkEditor::Popups::showMenu (const juce::PopupMenu& menu, std::function<void (int)> onResult)
{
    // The const menu is copied so the asynchronous show can work on its own instance.
    auto shown = menu;
    shown.showMenuAsync (juce::PopupMenu::Options(), std::move (onResult));
}

void ParameterLinkEditor::Popups::showDragLabel (juce::Component& label)
{
    // The label becomes a temporary desktop window that lets clicks and keys pass through, so the
    // panel keeps receiving the drag's mouse events.
    label.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks
                        | juce::ComponentPeer::windowIgnoresKeyPresses);
    label.setVisible (true);
}

//==============================================================================
ParameterLinkEditor::ParameterLinkEditor (juce::Component& panelToUse, ParameterLinkManager& managerToUse, const juce::Image& cutCursorImage)
    : manager (&managerToUse),
      panel (&panelToUse),
      cutCursor (cutCursorImage.isValid() ? juce::MouseCursor (cutCursorImage, 5, 8) : juce::MouseCursor (juce::MouseCursor::CrosshairCursor)),
      popups (std::make_unique<Popups>())
{
    // The defaults are set as panel colours, so a caller can override them later and the painting
    // code reads them with findColour. The listener is added for nested children too, so hovers
    // and drags over the panel's child components also arrive here. Without a valid image, the cut
    // cursor is a crosshair.
    panel->setColour (linkColourId, juce::Colour (0xfff5f5f5));
    panel->setColour (dropColourId, juce::Colour (0xff555555));
    panel->setColour (highlightColourId, juce::Colour (0xffffff00));
    panel->addMouseListener (this, true);
    // The fader drives the panel's linkColourId, and paintLinks draws nothing while that colour is
    // fully transparent.
    fader.addTarget (panel, linkColourId);
    fader.applyAlpha(); // hidden until link mode, a menu or a drag shows it
}

ParameterLinkEditor::~ParameterLinkEditor()
{
    // Set before the rename host goes, because closing the rename calls editorClosed, which must
    // then skip refreshConnections.
    beingDestroyed = true;
    renameHost.reset();
    panel->removeMouseListener (this);
    dragImage.reset();
}

void ParameterLinkEditor::setPopups (std::unique_ptr<Popups> newPopups)
{
    // Null restores the default popups, so popups is never null.
    popups = newPopups != nullptr ? std::move (newPopups) : std::make_unique<Popups>();
}

//==============================================================================
void ParameterLinkEditor::addParameterItem (juce::Rectangle<int> bounds, const juce::String& text, int index, juce::Colour colour,
                                            bool renamable, std::unique_ptr<ParameterSet> set)
{
    // Only single items enter itemsByIndex, the map used for columns, link lines and names; a
    // later item with the same index replaces the earlier one there.
    auto item = std::make_unique<LinkItem>();
    item->bounds = bounds;
    item->colour = colour;
    item->renamable = renamable;
    item->indices = { index };
    item->parameterSet = std::move (set);
    item->labelImage = LinkItem::makeLabelImage (text);
    itemsByIndex[index] = item.get();
    items.push_back (std::move (item));
}

void ParameterLinkEditor::addGroupItem (juce::Rectangle<int> bounds, const juce::String& title, std::vector<int> indices,
                                        std::unique_ptr<ParameterSet> set)
{
    // Group items stay out of itemsByIndex, keep renamable false and are painted without a link
    // tint.
    auto item = std::make_unique<LinkItem>();
    item->bounds = bounds;
    item->colour = transparentWhite;
    item->isGroup = true;
    item->indices = std::move (indices);
    item->parameterSet = std::move (set);
    item->labelImage = LinkItem::makeLabelImage (title);
    items.push_back (std::move (item));
}

void ParameterLinkEditor::setColumns (const std::vector<int>& indices)
{
    // Each call appends one column, numbered by call order. Only items already added receive the
    // column, so parameter items must be added before this is called.
    const auto column = (int) columns.size();
    columns.push_back (indices);

    for (const auto index : indices)
        if (const auto found = itemsByIndex.find (index); found != itemsByIndex.end())
            found->second->column = column;
}

void ParameterLinkEditor::setLinkMode (bool on)
{
    // Link mode holds the fader at full alpha, so fadeOut leaves it alone. Turning it off hides
    // the links at once and drops any pending or shown highlight.
    fader.stopTimer();
    fader.hold = on;
    fader.alpha = on ? 1.0f : 0.0f;
    fader.applyAlpha();

    if (! on)
    {
        stopTimer();
        highlight.clear();
        highlightShown = false;
    }
}

void ParameterLinkEditor::refreshConnections()
{
    // The highlight is cleared because it was computed from the previous list.
    links = manager->getConnections();
    highlight.clear();
    panel->repaint();
}

void ParameterLinkEditor::linkColumn (int column)
{
    if (column < 0 || column >= (int) columns.size())
        return;

    const auto& indices = columns[(size_t) column];

    // Chains neighbours: the column {3, 7, 9} links 3 to 7 and 7 to 9, and a column of one index
    // or none links nothing.
    for (size_t i = 1; i < indices.size(); ++i)
        manager->link (indices[i - 1], indices[i]);
}

//==============================================================================
float ParameterLinkEditor::distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    juce::Point<float> nearest;
    // The distance is measured to the segment, not the infinite line, so a point beyond an end
    // measures to that end.
    return juce::Line<float> (a, b).getDistanceFromPoint (p, nearest);
}

std::set<int> ParameterLinkEditor::closureOf (std::set<int> start, const std::vector<std::pair<int, int>>& linkList)
{
    // Repeats passes until one adds nothing. A link with exactly one end inside pulls in the
    // other, so start {1} with links (1,2) and (2,3) grows to {1,2,3} in the first pass, and the
    // second pass ends the loop. An empty start stays empty.
    for (auto added = true; added;)
    {
        added = false;

        for (const auto& [a, b] : linkList)
            if (start.count (a) != start.count (b))
            {
                start.insert (a);
                start.insert (b);
                added = true;
            }
    }

    return start;
}

bool ParameterLinkEditor::canDrop (const LinkItem& source, const LinkItem* target)
{
    // A drop needs a different item with the same number of parameters, so the indices can be
    // paired one to one.
    return target != nullptr && target != &source && target->getCount() == source.getCount();
}

//==============================================================================
juce::PopupMenu ParameterLinkEditor::createMenu (const LinkItem& item) const
{
    juce::PopupMenu menu;
    const auto anyLinked = [this] (const std::vector<int>& indices) {
        return std::any_of (indices.begin(), indices.end(), [this] (int index) { return hasLinks (index); });
    };

    if (item.isSingle())
    {
        // Column entries appear only for items in a column. The free entries are disabled when
        // none of their indices has a link.
        if (item.column >= 0)
        {
            menu.addItem (linkColumnId, "Link Column");
            menu.addItem (freeColumnId, "Free Column", anyLinked (columns[(size_t) item.column]));
            menu.addSeparator();
        }

        menu.addItem (freeParameterId, "Free Parameter", anyLinked (item.indices));

        if (item.renamable)
        {
            menu.addSeparator();
            menu.addItem (renameId, "Rename");
        }
    }
    else
    {
        menu.addItem (freeParameterId, "Free Parameter Group", anyLinked (item.indices));
    }

    menu.addSeparator();

    juce::PopupMenu copyMenu;
    copyMenu.addItem (copyValueId, "Value");
    copyMenu.addItem (copyCoronaId, "Corona");
    copyMenu.addItem (copyBothId, "Value + Corona");
    menu.addSubMenu ("Copy Parameter" + pluralFor (item), copyMenu);
    // Copy is always offered, but paste is enabled only when the item's set reports something it
    // can paste.
    menu.addItem (pasteId, "Paste Parameter" + pluralFor (item), item.parameterSet != nullptr && item.parameterSet->canPaste());
    return menu;
}

void ParameterLinkEditor::showMenuFor (LinkItem& item)
{
    // Links stay fully visible while the menu is open; menuItemChosen starts the fade afterwards.
    showFully();

    // The menu outlives nothing: a result after this editor (and its items) went is dropped.
    const juce::WeakReference<ParameterLinkEditor> self (this);
    // chosenItem points into items, which this editor owns, so checking the weak reference also
    // covers the item.
    auto* chosenItem = &item;
    popups->showMenu (createMenu (item), [self, chosenItem] (int result) {
        if (auto* editor = self.get())
            editor->menuItemChosen (*chosenItem, result);
    });
}

void ParameterLinkEditor::menuItemChosen (LinkItem& item, int result)
{
    auto* set = item.parameterSet.get();

    // A dismissed menu yields 0, which reaches default and does nothing but fade.
    switch (result)
    {
        case linkColumnId:
            linkColumn (item.column);
            refreshConnections();
            break;
        case freeColumnId:
            if (item.column >= 0)
                for (const auto index : columns[(size_t) item.column])
                    manager->freeParameter (index);
            refreshConnections();
            break;
        case freeParameterId:
            for (const auto index : item.indices)
                manager->freeParameter (index);
            refreshConnections();
            break;
        case renameId:
            startRenaming (item);
            refreshConnections();
            break;
        case copyValueId:
        case copyCoronaId:
        case copyBothId:
            if (set != nullptr)
                set->copy (result - copyValueId);
            break;
        case pasteId:
            if (set != nullptr)
                set->paste();
            break;
        default:
            break;
    }

    // Every outcome, dismissal included, starts the fade back down unless link mode holds it.
    fadeOut();
}

//==============================================================================
void ParameterLinkEditor::startRenaming (LinkItem& item)
{
    // A rename still open closes first, and tells editorClosed before the new one starts.
    renameHost.reset();

    // The host covers the item's bounds and passes clicks only to its children. paintItems skips
    // renamingItem, so its name is not drawn under the editor.
    renamingItem = &item;
    renameHost = std::make_unique<juce::Component> ("LinkRename");
    renameHost->setInterceptsMouseClicks (false, true);
    renameHost->setBounds (item.bounds);
    panel->addAndMakeVisible (*renameHost);
    new Quellmark::GUI::InplaceTextEditor (*renameHost, *this, 0, 0, 0, 0);
}

void ParameterLinkEditor::setUpEditor (juce::TextEditor& editor)
{
    // A maximum length of 0 means no length limit; only the characters in renameCharacters are
    // accepted.
    editor.setInputRestrictions (0, renameCharacters);

    // Transparent background and outlines with black text let the editor blend into the panel.
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
        editor.setColour (id, transparentWhite);

    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffd3d3d3));

    for (const int id : { (int) juce::TextEditor::textColourId, (int) juce::TextEditor::highlightedTextColourId, (int) juce::CaretComponent::caretColourId })
        editor.setColour (id, juce::Colours::black);

    editor.setFont (juce::Font (10.0f));
}

juce::String ParameterLinkEditor::getInitialText()
{
    // Groups have no link name, so they start from an empty string.
    return renamingItem != nullptr && renamingItem->isSingle() ? manager->getLinkName (renamingItem->indices.front()) : juce::String();
}

void ParameterLinkEditor::textEntered (const juce::String& text)
{
    // The name is stored in the manager under the item's parameter index; a group item never
    // stores one.
    if (renamingItem != nullptr && renamingItem->isSingle())
        manager->setLinkName (renamingItem->indices.front(), text);

    refreshConnections();
}

void ParameterLinkEditor::editorClosed()
{
    // During destruction, refreshConnections would reach back into the manager and panel, so it is
    // skipped.
    renamingItem = nullptr;

    if (! beingDestroyed)
        refreshConnections();
}

//==============================================================================
juce::Point<int> ParameterLinkEditor::toPanel (const juce::MouseEvent& e) const
{
    return e.getEventRelativeTo (panel).getPosition();
}

LinkItem* ParameterLinkEditor::itemAt (juce::Point<int> position) const
{
    // Where bounds overlap, the item added first wins.
    for (const auto& item : items)
        if (item->bounds.contains (position))
            return item.get();

    return nullptr;
}

const LinkItem* ParameterLinkEditor::singleItemOf (int index) const
{
    const auto found = itemsByIndex.find (index);
    return found != itemsByIndex.end() ? found->second : nullptr;
}

bool ParameterLinkEditor::lineOf (const std::pair<int, int>& link, juce::Line<float>& line) const
{
    // A link may join indices that have no single item (through a group or a preset): it
    // has no line to draw or to hit.
    const auto* from = singleItemOf (link.first);
    const auto* to = singleItemOf (link.second);

    if (from == nullptr || to == nullptr)
        return false;

    line = { from->bounds.getCentre().toFloat(), to->bounds.getCentre().toFloat() };
    return true;
}

bool ParameterLinkEditor::hasLinks (int index) const
{
    return ! manager->getLinks (index).empty();
}

void ParameterLinkEditor::hoverAt (juce::Point<int> position)
{
    hoverState = overNothing;
    hoveredItem = itemAt (position);

    // Items take precedence over links, and link lines count only in link mode.
    if (hoveredItem != nullptr)
    {
        hoverState = overItem;
    }
    else if (isLinkMode())
    {
        // Starting at nearLinkDistance makes that the hit radius, and the closest link under it
        // wins.
        auto nearest = nearLinkDistance;

        for (const auto& link : links)
        {
            juce::Line<float> line;

            if (! lineOf (link, line))
                continue;

            if (const auto distance = distanceToSegment (position.toFloat(), line.getStart(), line.getEnd()); distance < nearest)
            {
                nearest = distance;
                hoverState = nearLink;
                hoveredLink = link;
            }
        }
    }

    // During a drag the cursor is left as it is.
    if (! dragging)
        updateCursor();

    if (isLinkMode())
    {
        // Each move in link mode restarts the rest timer and clears a highlight already shown, so
        // the highlight appears only after restInterval without movement.
        startTimer (restInterval);

        if (highlightShown)
        {
            highlight.clear();
            highlightShown = false;
            panel->repaint();
        }
    }
}

void ParameterLinkEditor::updateCursor()
{
    if (hoverState == overItem)
        panel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (hoverState == nearLink)
        panel->setMouseCursor (cutCursor);
    else
        panel->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ParameterLinkEditor::timerCallback()
{
    stopTimer();
    highlightShown = true;
    std::set<int> start;

    // Over a link, the highlight starts from both of its ends; over a single item, from its index.
    // Over a group or nothing the start is empty, so the highlight comes out empty.
    if (hoverState == nearLink)
        start = { hoveredLink.first, hoveredLink.second };
    else if (hoverState == overItem && hoveredItem->isSingle())
        start = { hoveredItem->indices.front() };

    highlight = closureOf (start, links);
    panel->repaint();
}

//==============================================================================
void ParameterLinkEditor::mouseMove (const juce::MouseEvent& e)
{
    hoverAt (toPanel (e));
}

void ParameterLinkEditor::mouseDown (const juce::MouseEvent& e)
{
    hoverAt (toPanel (e));

    // Hover is recomputed after the cut, so the cut cursor does not stay over a line that is gone.
    if (hoverState == nearLink && isLinkMode())
    {
        manager->unlink (hoveredLink.first, hoveredLink.second);
        refreshConnections();
        hoverAt (toPanel (e));
    }
    else if (hoverState == overItem && e.mods.isPopupMenu())
    {
        showMenuFor (*hoveredItem);
    }
}

void ParameterLinkEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        // The source is the item under the mouse-down point, so a drag that has already left the
        // item still starts from it; popup-menu drags start nothing.
        if (auto* source = itemAt (e.getEventRelativeTo (panel).getMouseDownPosition()); source != nullptr && ! e.mods.isPopupMenu())
            startDrag (*source, e);
        else
            return;
    }

    followDrag (e);
}

void ParameterLinkEditor::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
        endDrag (e);
}

void ParameterLinkEditor::startDrag (LinkItem& source, const juce::MouseEvent& e)
{
    showFully();
    // The band starts at the source's centre and ends there until followDrag moves it.
    dragStart = dragEnd = source.bounds.getCentre();
    dragging = true;
    dragSource = &source;

    dragImage = std::make_unique<juce::ImageComponent> ("LinkDragLabel");
    dragImage->setImage (source.labelImage);
    dragImage->setInterceptsMouseClicks (false, false);
    dragImage->setSize (source.labelImage.getWidth(), source.labelImage.getHeight());
    // The label lives on the desktop, so it is placed in screen coordinates.
    dragImage->setTopLeftPosition (e.getScreenPosition());
    popups->showDragLabel (*dragImage);
}

void ParameterLinkEditor::followDrag (const juce::MouseEvent& e)
{
    const auto position = toPanel (e);
    hoverAt (position);
    const auto* target = itemAt (position);
    // Over a valid target the band snaps to its centre; otherwise it follows the pointer.
    dropValid = canDrop (*dragSource, target);
    dragEnd = dropValid ? target->bounds.getCentre() : position;

    if (dragImage != nullptr)
        dragImage->setTopLeftPosition (e.getScreenPosition());

    panel->repaint();
}

void ParameterLinkEditor::endDrag (const juce::MouseEvent& e)
{
    const auto* target = itemAt (toPanel (e));

    if (canDrop (*dragSource, target))
    {
        // Indices pair by position, so the group (1, 2, 3) dropped on (7, 8, 9) links 1 to 7, 2 to
        // 8 and 3 to 9.
        for (size_t i = 0; i < dragSource->indices.size(); ++i)
            manager->link (dragSource->indices[i], target->indices[i]);

        refreshConnections();
    }

    // Resets the drag state whether or not the drop linked anything.
    dragging = dropValid = false;
    dragSource = nullptr;
    fadeOut();
    dragImage.reset();
    panel->repaint();
}

//==============================================================================
void ParameterLinkEditor::showFully()
{
    fader.stopTimer();
    fader.alpha = 1.0f;
    fader.applyAlpha();
}

void ParameterLinkEditor::fadeOut()
{
    // In link mode the fader is held at full alpha; otherwise its timer fades the links out.
    if (! fader.hold)
        fader.startTimer (AlphaFader::fadeInterval);
}

//==============================================================================
void ParameterLinkEditor::paintOverlay (juce::Graphics& g)
{
    // Items are drawn first, so the link lines lie over their tints.
    paintItems (g);
    paintLinks (g);

    if (dragging)
    {
        g.setColour (panel->findColour (dropColourId));
        const juce::Line<float> band (dragStart.toFloat(), dragEnd.toFloat());
        // The band is drawn at full thickness over a valid target and as a hairline otherwise.
        g.drawLine (band, dropValid ? lineThickness : 1.0f);
    }
}

void ParameterLinkEditor::paintItems (juce::Graphics& g)
{
    g.setFont (juce::Font (10.0f));

    for (const auto& item : items)
    {
        // The item being renamed is skipped, so nothing is painted under the in-place editor.
        if (item.get() == renamingItem)
            continue;

        const auto area = item->bounds.toFloat();

        // Outside a drag, linked single items get a tint of their colour. During a drag, every
        // item of the same size as the source, the source included, is marked in the drop colour.
        if (! dragging && item->isSingle() && hasLinks (item->indices.front()))
        {
            g.setColour (item->colour.withAlpha (0.3f));
            g.fillRoundedRectangle (area, 5.0f);
        }
        else if (dragging && item->getCount() == dragSource->getCount())
        {
            g.setColour (panel->findColour (dropColourId).withAlpha (0.5f));
            g.fillRoundedRectangle (area, 5.0f);
        }

        if (item->isSingle())
            if (const auto name = manager->getLinkName (item->indices.front()); name.isNotEmpty())
            {
                g.setColour (juce::Colours::black);
                g.drawText (name, item->bounds, juce::Justification::centred, true);
            }
    }
}

void ParameterLinkEditor::paintLinks (juce::Graphics& g)
{
    const auto colour = panel->findColour (linkColourId);

    // Nothing is drawn while the link colour is fully transparent.
    if (colour.isTransparent())
        return;

    juce::Path plain, highlighted;

    for (const auto& link : links)
    {
        juce::Line<float> line;

        if (! lineOf (link, line))
            continue;

        // After closureOf, both ends of a link are in the highlight or neither is, so testing the
        // first end is enough.
        auto& path = highlight.count (link.first) > 0 ? highlighted : plain;
        path.startNewSubPath (line.getStart());
        path.lineTo (line.getEnd());
    }

    g.setColour (colour);
    g.strokePath (plain, linkStroke());
    // The highlighted links are stroked second, so they lie over the plain ones.
    g.setColour (panel->findColour (highlightColourId));
    g.strokePath (highlighted, linkStroke());
}
