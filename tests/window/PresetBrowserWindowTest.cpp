// The preset browser in a real window on a private X server (run through tools/xvfb-run.sh),
// driven with real input from xdotool: a test panel holds the engine's browser, the four
// preset buttons and the name label, as the editor panel will. Save a preset with the Save
// button, type its name into the in-place editor, make a folder through the item menu, drag
// the preset into it and star it; then destroy panel and engine, build both again on the same
// folders and find everything there.

#include "engine/AudioEngine.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/lookandfeel/PresetManagerLookAndFeel.h"
#include "gui/resources/SharedResourceManager.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileItem.h"
#include "gui/presets/PresetTreeComponent.h"
#include "gui/presets/PresetTreeItemButton.h"
#include "gui/presets/PresetTreeItemComponent.h"
#include "presets/tree/PresetTreeRootItem.h"

#include "MessageLoop.h"
#include "RealInput.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace
{

using Quellmark::Misc::PresetManager;
using BrowserRow = PresetManager::PresetTreeComponent::ItemComponent;

// The panel's preset pieces in a window of their own: browser at the left, the buttons and
// the name label in a row at the right.
class TestPanel final : public juce::Component,
                        public PresetManager::ControlButtonSet
{
public:
    explicit TestPanel (PresetManager& manager)
        : browser (manager.getPresetTreeComponent())
    {
        browser->setTreeLookAndFeel (new PresetManagerLookAndFeel());
        browser->setColour (PresetManager::PresetTreeComponent::textColourId, juce::Colours::black);
        browser->setColour (PresetManager::PresetTreeComponent::highlightedTextColourId, juce::Colours::black);
        browser->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (0xff01aef0));
        browser->setScrollBarThickness();
        browser->setItemHeight();
        addAndMakeVisible (*browser);

        for (auto* button : { &reload, &previous, &next, &save })
            addAndMakeVisible (button);
        addAndMakeVisible (label);

        setSize (520, 480);
        manager.setControlButtonSet (this);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffc8ccd0)); }

    void resized() override
    {
        browser->setBounds (0, 0, 240, getHeight());
        auto x = 250;
        for (auto* button : { &reload, &previous, &next, &save })
        {
            button->setBounds (x, 10, 60, 24);
            x += 64;
        }
        label.setBounds (250, 40, 250, 24);
    }

    juce::Component* getControlButton (int index) override
    {
        juce::Component* const all[] = { &reload, &previous, &next, &save };
        return juce::isPositiveAndBelow (index, numButtons) ? all[index] : nullptr;
    }

    juce::Component* getPresetNameLabel() override { return &label; }

    std::unique_ptr<PresetManager::PresetTreeComponent> browser;
    juce::TextButton reload { "ReloadButton" }, previous { "PreviousButton" }, next { "NextButton" }, save { "SaveButton" };
    juce::Label label { "PresetName" };
};

class PresetBrowserWindow : public ::testing::Test
{
protected:
    ~PresetBrowserWindow() override
    {
        pointer.reset();
        panel.reset();
        engine.reset();
        deliverPendingMessages();
    }

    void startEngineAndPanel (const juce::MemoryBlock* state = nullptr)
    {
        engine = std::make_unique<AudioEngine> (scratchLocations (scratch.getFolder()));
        if (state != nullptr)
            engine->setStateInformation (state->getData(), (int) state->getSize());
        panel = std::make_unique<TestPanel> (engine->getPresetManager());
        panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        panel->setTopLeftPosition (40, 40);
        panel->setVisible (true);
        ASSERT_TRUE (deliverMessagesUntil ([this] { return panel->isShowing() && panel->getPeer() != nullptr; }));
        pointer.emplace (*panel);
        ASSERT_TRUE (pointer->moveTo (centreOnScreen (*panel))) << "the window never saw the pointer";
    }

    PresetManager& manager() const { return engine->getPresetManager(); }

    static void xdotool (const juce::String& arguments) { runXdotool (arguments); }

    static juce::String at (juce::Point<int> screen) { return juce::String (screen.x) + " " + juce::String (screen.y); }

    static juce::Point<int> centreOnScreen (juce::Component& component)
    {
        return component.localPointToGlobal (component.getLocalBounds().getCentre());
    }

    static juce::Point<int> nameOnScreen (BrowserRow& row)
    {
        return row.localPointToGlobal (row.getNameArea().getCentre().withX (row.getNameArea().getX() + 12));
    }

    BrowserRow* rowOf (const juce::String& path)
    {
        auto* item = manager().findItemByPath (path);
        if (item == nullptr)
            return nullptr;
        for (auto* parent = item->getParentItem(); parent != nullptr; parent = parent->getParentItem())
            parent->setOpen (true);
        deliverMessagesUntil ([item] { return item->getItemComponent() != nullptr && item->getItemComponent()->isShowing(); });
        return dynamic_cast<BrowserRow*> (item->getItemComponent());
    }

    // The in-place editor over the item's row, once it shows and has the keyboard focus.
    juce::TextEditor* focusedNameEditor (const juce::String& path) const
    {
        auto* item = manager().findItemByPath (path);
        auto* row = item != nullptr ? item->getItemComponent() : nullptr;
        if (row != nullptr)
            for (auto* child : row->getChildren())
                if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && editor->isVisible() && editor->hasKeyboardFocus (false))
                    return editor;
        return nullptr;
    }

    // A menu is a window of its own.
    static bool isMenuShowing() { return juce::Desktop::getInstance().getNumComponents() > 1; }

    juce::String selectedPaths() const
    {
        juce::StringArray paths;
        for (auto* tree : { &panel->browser->getFavoriteTree(), &panel->browser->getPresetTree() })
            for (int i = 0; i < tree->getNumSelectedItems(); ++i)
                paths.add (tree->getSelectedItem (i)->getItemIdentifierString());
        return paths.joinIntoString ("|");
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const Quellmark::Resources::SharedResourceManager resources;
    const DefaultLookAndFeelHolder skin;
    const ScratchFolder scratch { "ZarnBrowserWindowTest" };
    const juce::File user = scratch.getFolder().getChildFile ("Presets/Zarn");
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<TestPanel> panel;
    std::optional<SeenPointer> pointer;
};

TEST_F (PresetBrowserWindow, SaveRenameFolderDragAndStarSurviveARestart)
{
    startEngineAndPanel();

    // Save: a new preset, current, with its name editor open over its row.
    xdotool ("mousemove " + at (centreOnScreen (panel->save)) + " click 1");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return user.getChildFile ("New Preset.prs").existsAsFile(); }));
    ASSERT_TRUE (deliverMessagesUntil ([this] { return focusedNameEditor ("/PresetFiles/User Presets/New Preset") != nullptr; }));

    // Rename in place: the editor has the keyboard focus and its text selected.
    xdotool ("type --delay 20 Velvet");
    xdotool ("key Return");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return user.getChildFile ("Velvet.prs").existsAsFile(); }));
    EXPECT_FALSE (user.getChildFile ("New Preset.prs").exists());

    // A folder through the item menu of "User Presets": its one entry, then a name.
    auto* userRow = rowOf ("/PresetFiles/User Presets");
    ASSERT_NE (userRow, nullptr);
    xdotool ("mousemove " + at (nameOnScreen (*userRow)) + " click 3");
    ASSERT_TRUE (deliverMessagesUntil (isMenuShowing));
    xdotool ("key Down Return");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return user.getChildFile ("New Folder").isDirectory(); }));
    ASSERT_TRUE (deliverMessagesUntil ([this] { return focusedNameEditor ("/PresetFiles/User Presets/New Folder") != nullptr; }));
    xdotool ("type --delay 20 Pads");
    xdotool ("key Return");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return user.getChildFile ("Pads").isDirectory(); }));

    // Drag the preset's row onto the folder's row, in small steps as a hand would.
    auto* presetRow = rowOf ("/PresetFiles/User Presets/Velvet");
    auto* folderRow = rowOf ("/PresetFiles/User Presets/Pads");
    ASSERT_NE (presetRow, nullptr);
    ASSERT_NE (folderRow, nullptr);
    const auto from = nameOnScreen (*presetRow), to = nameOnScreen (*folderRow);
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    ASSERT_TRUE (pointer->moveTo (from));
    xdotool ("mousedown 1");
    ASSERT_TRUE (deliverMessagesUntil ([&] { return mouse.isDragging(); }));
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE (pointer->moveTo (from + (to - from) * step / 8)) << step;
    xdotool ("mouseup 1");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return user.getChildFile ("Pads/Velvet.prs").existsAsFile(); }));
    EXPECT_FALSE (user.getChildFile ("Velvet.prs").exists());

    // The star of the moved row.
    auto* movedRow = rowOf ("/PresetFiles/User Presets/Pads/Velvet");
    ASSERT_NE (movedRow, nullptr);
    ASSERT_NE (movedRow->getButton(), nullptr);
    xdotool ("mousemove " + at (centreOnScreen (*movedRow->getButton())) + " click 1");
    ASSERT_TRUE (deliverMessagesUntil ([this] { return manager().getFavoriteList().getNumSubItems() == 1; }));

    EXPECT_EQ (manager().getCurrentItem()->getItemIdentifierString(), "/PresetFiles/User Presets/Pads/Velvet");
    EXPECT_EQ (selectedPaths(), "/PresetFiles/User Presets/Pads/Velvet");

    // Destroy panel and engine as a host closes a project, and open it again.
    juce::MemoryBlock state;
    engine->getStateInformation (state);
    pointer.reset();
    panel.reset();
    engine.reset();
    deliverPendingMessages();

    startEngineAndPanel (&state);
    EXPECT_TRUE (user.getChildFile ("Pads/Velvet.prs").existsAsFile());
    ASSERT_NE (manager().getCurrentItem(), nullptr);
    EXPECT_EQ (manager().getCurrentItem()->getItemIdentifierString(), "/PresetFiles/User Presets/Pads/Velvet");
    ASSERT_EQ (manager().getFavoriteList().getNumSubItems(), 1);
    EXPECT_EQ (manager().getFavoriteList().getSubItem (0)->getUniqueName(), "Velvet");
    EXPECT_TRUE (deliverMessagesUntil ([this] { return selectedPaths() == "/PresetFiles/User Presets/Pads/Velvet"; })) << selectedPaths();
    EXPECT_EQ (panel->label.getText(), "Velvet");
}

} // namespace
