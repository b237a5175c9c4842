#pragma once

// A preset manager with its browser, without a window, over real folders of the test's own:
//
//   factory: Bass/{Deep, Sub}, Lead            (read-only)
//   user:    Mine, Pads/{Warm}, Pads/Deeper/{Soft}, Empty/
//
// The client's "sound" is the preset data it last applied. The window double opens the real
// in-place name editor but records menus (with their result callbacks) and error boxes, so a
// test chooses a menu entry itself, as late as it likes. Rows are driven by calling their
// handlers with synthetic mouse events.

#include "presets/files/DesktopWindowActions.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileItem.h"
#include "gui/presets/PresetTreeComponent.h"
#include "gui/presets/PresetTreeItemButton.h"
#include "gui/presets/PresetTreeItemComponent.h"
#include "presets/tree/PresetTreeRootItem.h"

#include "MessageLoop.h"
#include "PresetPanel.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "WidgetProbes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

using Quellmark::Misc::PresetManager;
using BrowserItem = PresetManager::PresetTreeItemBase;
using BrowserRow = PresetManager::PresetTreeComponent::ItemComponent;
using PresetTreeComponent = PresetManager::PresetTreeComponent;

inline juce::MemoryBlock presetBytes (const juce::String& soundName)
{
    const auto text = "ZPRS:" + soundName;
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

struct BrowserClient final : PresetManager::PresetClient
{
    juce::MemoryBlock sound = presetBytes ("init");
    int loads = 0;

    void getPresetData (juce::MemoryBlock& destination) override { destination = sound; }

    bool setPresetData (const juce::MemoryBlock& data) override
    {
        if (! data.toString().startsWith ("ZPRS:"))
            return false;
        sound = data;
        ++loads;
        return true;
    }

    juce::String getDefaultPresetName() const override { return "New Preset"; }
};

struct ShownMenu
{
    struct Entry
    {
        int id;
        juce::String text;
        bool enabled;
    };

    std::vector<Entry> entries;
    std::function<void (int)> onChosen;
};

struct BrowserWindow final : PresetManager::WindowActions
{
    Quellmark::Misc::DesktopWindowActions desktop;
    juce::StringArray errors;
    std::vector<ShownMenu> menus;

    void startRenaming (PresetManager::FileRepresentingItem& item) override { desktop.startRenaming (item); }
    void showError (const juce::String& title, const juce::String& message) override { errors.add (title + ": " + message); }

    void showMenu (juce::PopupMenu menu, juce::Component*, std::function<void (int)> onChosen) override
    {
        ShownMenu shown;
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            shown.entries.push_back ({ i.getItem().itemID, i.getItem().text, i.getItem().isEnabled });
        shown.onChosen = std::move (onChosen);
        menus.push_back (std::move (shown));
    }
};

class BrowserFixture : public ::testing::Test
{
public:
    static constexpr int browserWidth = 220, browserHeight = 440;

protected:
    BrowserFixture()
    {
        writePreset (factory.getChildFile ("Bass/Deep.prs"));
        writePreset (factory.getChildFile ("Bass/Sub.prs"));
        writePreset (factory.getChildFile ("Lead.prs"));
        writePreset (user.getChildFile ("Mine.prs"));
        writePreset (user.getChildFile ("Pads/Warm.prs"));
        writePreset (user.getChildFile ("Pads/Deeper/Soft.prs"));
        (user.getChildFile ("Empty")).createDirectory();
        startManager();
    }

    ~BrowserFixture() override
    {
        browser.reset();
        manager.reset();
        deliverPendingMessages();
    }

    void startManager()
    {
        manager = std::make_unique<PresetManager> (client, "Zarn", scratchLocations (scratch.getFolder()));
        manager->setWindowActions (&window);
        manager->setControlButtonSet (&panel);
        openBrowser();
    }

    void openBrowser()
    {
        browser.reset (manager->getPresetTreeComponent());
        browser->setItemHeight();
        browser->setBounds (0, 0, browserWidth, browserHeight);
        browser->setVisible (true); // as the panel shows it
        deliverPendingMessages();
    }

    static void writePreset (const juce::File& file)
    {
        const auto bytes = presetBytes (file.getFileNameWithoutExtension());
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // The item at the path ("User Presets/Pads/Warm", "Favorites/Warm"); a failed test when
    // there is none.
    template <typename ItemType = BrowserItem>
    ItemType& itemAt (const juce::String& path) const
    {
        if (auto* wanted = dynamic_cast<ItemType*> (manager->findItemByPath ("/" + fullPath (path))))
            return *wanted;
        throw std::runtime_error (("no such item: " + path).toStdString());
    }

    static juce::String fullPath (const juce::String& path)
    {
        return path.startsWith ("Favorites") ? path : "PresetFiles/" + path;
    }

    // The item's row, after its folders were opened and the tree view laid it out.
    BrowserRow& rowOf (BrowserItem& item)
    {
        for (auto* parent = item.getParentItem(); parent != nullptr; parent = parent->getParentItem())
            parent->setOpen (true);
        deliverPendingMessages();

        if (auto* row = dynamic_cast<BrowserRow*> (item.getItemComponent()))
            return *row;
        throw std::runtime_error (("no row for " + item.getUniqueName()).toStdString());
    }

    BrowserRow& rowAt (const juce::String& path) { return rowOf (itemAt (path)); }

    juce::String currentPath() const
    {
        auto* current = manager->getCurrentItem();
        return current != nullptr ? current->getItemIdentifierString() : "(none)";
    }

    // The rows the trees show selected, by identifier path.
    juce::StringArray selectedPaths() const
    {
        juce::StringArray paths;
        for (auto* tree : { &browser->getFavoriteTree(), &browser->getPresetTree() })
            for (int i = 0; i < tree->getNumSelectedItems(); ++i)
                paths.add (tree->getSelectedItem (i)->getItemIdentifierString());
        return paths;
    }

    static juce::StringArray namesBelow (const juce::TreeViewItem& item)
    {
        juce::StringArray names;
        for (int i = 0; i < item.getNumSubItems(); ++i)
            names.add (item.getSubItem (i)->getUniqueName());
        return names;
    }

    // A press and release at the same place, or moved by (dx, dy) before the release.
    static void click (juce::Component& row, juce::ModifierKeys mods, float dx = 0.0f, float dy = 0.0f)
    {
        const juce::Point<float> down { 40.0f, 5.0f }, up { 40.0f + dx, 5.0f + dy };
        row.mouseDown (makeMouseEvent (row, down, mods, down, false));
        if (dx != 0.0f || dy != 0.0f)
            row.mouseDrag (makeMouseEvent (row, up, mods, down, true));
        row.mouseUp (makeMouseEvent (row, up, mods, down, dx != 0.0f || dy != 0.0f));
    }

    static juce::TextEditor* findNameEditor (juce::Component& over)
    {
        for (auto* child : over.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && editor->isVisible())
                return editor;
        return nullptr;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnBrowserTest" };
    const juce::File factory = scratch / "data/Quellmark/Presets/Zarn";
    const juce::File user = scratch / "Presets/Zarn";
    BrowserClient client;
    BrowserWindow window;
    PresetPanel panel;
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<PresetTreeComponent> browser;
};

} // namespace
