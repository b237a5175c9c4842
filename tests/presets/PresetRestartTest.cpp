// Presets across a restart, end to end through the engine, driven as the editor panel will
// drive it: a preset saved with the Save button into a new folder, renamed, starred and then
// edited on the host's audio thread ("*"); the engine's state saved and the engine destroyed.
// A new engine on the same folders restores that state, on the message thread or on a host
// thread: the preset is current again with its "*", its star, the open folders and the save
// target are back, and the sound is the state's. A preset file that cannot be read, dropped
// into the folder meanwhile, shows the error and changes nothing. Favourites are written
// only by an engine that changed them.

#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileItem.h"

#include "MessageLoop.h"
#include "NamedRows.h"
#include "PresetPanel.h"
#include "RecordingWindow.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using Quellmark::Misc::PresetManager;
using FileItem = PresetManager::FileItem;
using RenameMode = PresetManager::FileRepresentingItem::RenameMode;

constexpr int tune1 = ParameterTable::deviceParameterIndex (1, ParameterTable::tune);

const juce::String userPath = "/PresetFiles/User Presets";
const juce::String folderPath = userPath + "/Pads";
const juce::String presetPath = folderPath + "/Warm Pad";

juce::String currentPathOf (AudioEngine& engine)
{
    auto* current = engine.getPresetManager().getCurrentItem();
    return current != nullptr ? current->getItemIdentifierString() : "(none)";
}

std::unique_ptr<juce::XmlElement> stateXmlOf (AudioEngine& engine)
{
    juce::MemoryBlock state;
    engine.getStateInformation (state);
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

class PresetRestartBase : public ::testing::Test
{
protected:
    std::unique_ptr<AudioEngine> makeEngine() const
    {
        return std::make_unique<AudioEngine> (scratchLocations (scratch.getFolder()));
    }

    // The panel's controls and the window double, handed over as the editor will.
    void attach (AudioEngine& engine)
    {
        engine.getPresetManager().setWindowActions (&window);
        engine.getPresetManager().setControlButtonSet (&panel);
    }

    juce::File userFolder() const { return scratch / "Presets/Zarn"; }

    static void writeNoPreset (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("not a preset");
    }

    static void writePresetOf (AudioEngine& engine, const juce::File& file)
    {
        juce::MemoryBlock preset;
        engine.getPresetData (preset);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (preset.getData(), preset.getSize());
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnPresetRestartTest" };
    PresetPanel panel;
    RecordingWindow window;
};

//==============================================================================
struct RestoreRow
{
    const char* name;
    // Restores the state and checks what is true before the message thread has run.
    std::function<void (AudioEngine&, const juce::MemoryBlock& state)> restore;
};

void restoreHere (AudioEngine& engine, const juce::MemoryBlock& state)
{
    engine.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (currentPathOf (engine), presetPath) << "the message thread applies the tree at once";
}

// The sound arrives at once; the tree waits for the message thread, and a state saved in
// between holds what was restored.
void restoreOnAHostThread (AudioEngine& engine, const juce::MemoryBlock& state)
{
    std::thread ([&] { engine.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    EXPECT_EQ (engine.getParameterValue (tune1), 0.25f);
    EXPECT_EQ (currentPathOf (engine), "(none)");

    std::unique_ptr<juce::XmlElement> savedMeanwhile;
    std::thread ([&] { savedMeanwhile = stateXmlOf (engine); }).join();
    ASSERT_NE (savedMeanwhile, nullptr);
    EXPECT_EQ (savedMeanwhile->getStringAttribute ("Preset"), presetPath);
    EXPECT_EQ (savedMeanwhile->getStringAttribute ("ActiveUserFolder"), folderPath);
    EXPECT_TRUE (savedMeanwhile->getBoolAttribute ("PresetChangedState"));
    const auto* browser = savedMeanwhile->getChildByName ("BrowserState");
    ASSERT_NE (browser, nullptr);
    EXPECT_NE (browser->toString().indexOf ("id=\"Pads\""), -1) << browser->toString();
}

const RestoreRow restoreRows[] {
    { "OnTheMessageThread", restoreHere },
    { "OnAHostThread", restoreOnAHostThread },
};

class PresetRestart : public PresetRestartBase, public ::testing::WithParamInterface<RestoreRow>
{
};

TEST_P (PresetRestart, TheEditedPresetComesBackCurrentWithItsStarAndOpenFolders)
{
    juce::MemoryBlock state;
    {
        const auto engine = makeEngine();
        attach (*engine);
        auto& presets = engine->getPresetManager();

        // "Create new Folder", named Pads in its name editor; it becomes the save target.
        auto* folder = presets.getActiveUserFolder()->createNewFolder();
        ASSERT_NE (folder, nullptr);
        folder->renameTo ("Pads", RenameMode::ask);

        engine->setParameterValue (tune1, 0.75f);
        panel.save.triggerClick();
        deliverPendingMessages();
        ASSERT_EQ (currentPathOf (*engine), folderPath + "/New Preset");
        EXPECT_TRUE (window.renamed.contains ("New Preset")) << "Save opens the name editor";

        auto& saved = dynamic_cast<FileItem&> (*presets.getCurrentItem());
        saved.renameTo ("Warm Pad", RenameMode::ask);
        saved.setFavorite (true);
        deliverPendingMessages();
        EXPECT_EQ (panel.label.getText(), "Warm Pad");
        EXPECT_FALSE (panel.reload.isEnabled());

        // A knob turned through the host, which sets it on its audio thread.
        std::thread ([&] { engine->getHostParameter (tune1)->setValue (0.25f); }).join();
        EXPECT_TRUE (deliverMessagesUntil ([&] { return panel.label.getText() == "*Warm Pad"; })) << panel.label.getText();
        EXPECT_TRUE (panel.reload.isEnabled());

        engine->getStateInformation (state);
    }

    ASSERT_TRUE (userFolder().getChildFile ("Pads/Warm Pad.prs").existsAsFile());
    writeNoPreset (userFolder().getChildFile ("Pads/Broken.prs"));

    const auto engine = makeEngine();
    attach (*engine);
    auto& presets = engine->getPresetManager();
    auto* folder = presets.findItemByPath (folderPath);
    ASSERT_NE (folder, nullptr);
    ASSERT_FALSE (folder->isOpen());

    GetParam().restore (*engine, state);
    deliverPendingMessages();

    EXPECT_EQ (currentPathOf (*engine), presetPath);
    EXPECT_TRUE (engine->isPresetChanged());
    EXPECT_TRUE (deliverMessagesUntil ([&] { return panel.label.getText() == "*Warm Pad"; })) << panel.label.getText();
    EXPECT_EQ (engine->getParameterValue (tune1), 0.25f) << "the state's sound, not the file's";
    EXPECT_EQ (presets.getFavoriteList().getPresetPaths().joinIntoString (", "), presetPath);
    EXPECT_TRUE (folder->isOpen());
    EXPECT_TRUE (presets.findItemByPath (userPath)->isOpen());
    EXPECT_EQ (presets.getActiveUserFolder()->getItemIdentifierString(), folderPath);

    // The dropped file: opening it says so, and sound, current preset and mark stay.
    auto* broken = presets.findPresetByPath (folderPath + "/Broken");
    ASSERT_NE (broken, nullptr);
    broken->open();
    deliverPendingMessages();
    EXPECT_EQ (window.errors.joinIntoString (", "), "Read Error: File could not be read!");
    EXPECT_EQ (currentPathOf (*engine), presetPath);
    EXPECT_TRUE (engine->isPresetChanged());
    EXPECT_EQ (engine->getParameterValue (tune1), 0.25f);
    EXPECT_EQ (panel.label.getText(), "*Warm Pad");

    // Reload brings the saved sound back and clears the mark.
    panel.reload.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (engine->getParameterValue (tune1), 0.75f);
    EXPECT_FALSE (engine->isPresetChanged());
    EXPECT_EQ (panel.label.getText(), "Warm Pad");
}

INSTANTIATE_TEST_SUITE_P (Rows, PresetRestart, ::testing::ValuesIn (restoreRows), rowName);

//==============================================================================
// Two plug-in instances: the one destroyed last changed nothing, so the favourite the other
// one added stays in the file.
TEST_F (PresetRestartBase, OnlyAnInstanceThatChangedTheFavouritesWritesThem)
{
    const auto favourites = scratch / "Zarn.Favorites.xml";
    {
        const auto writer = makeEngine();
        writePresetOf (*writer, userFolder().getChildFile ("Keep.prs"));
    }
    EXPECT_FALSE (favourites.exists()) << "an engine that changed nothing writes nothing";

    auto starring = makeEngine();
    auto stale = makeEngine();
    auto* keep = dynamic_cast<FileItem*> (starring->getPresetManager().findPresetByPath (userPath + "/Keep"));
    ASSERT_NE (keep, nullptr);
    keep->setFavorite (true);

    starring = nullptr;
    ASSERT_TRUE (favourites.existsAsFile());
    stale = nullptr;

    const auto next = makeEngine();
    EXPECT_EQ (next->getPresetManager().getFavoriteList().getPresetPaths().joinIntoString (", "), userPath + "/Keep");
}

// A host builds the engine on a thread of its own while the message thread runs (this one,
// as in JUCE's plug-in wrappers on Linux), with thousands of starred presets and stars of
// presets kept elsewhere: every star is read, the file is neither written then nor when the
// engine goes, and the message thread meets no half-built tree (ThreadSanitizer).
TEST_F (PresetRestartBase, AnEngineBuiltOnAHostThreadReadsEveryStarAndWritesNothing)
{
    constexpr int numPresets = 2000, numAbsent = 200;
    juce::String ids;
    for (int i = 0; i < numPresets + numAbsent; ++i)
    {
        const auto name = juce::String::formatted ("F%d/P%04d", i % 3, i);
        if (i < numPresets)
            userFolder().getChildFile (name + ".prs").create();
        ids << "<Preset id=\"" << userPath << (i < numPresets ? "/" : "/Away/") << name << "\"/>";
    }
    const auto favourites = scratch / "Zarn.Favorites.xml";
    ASSERT_TRUE (favourites.replaceWithText ("<FAVORITES><FAVLIST name=\"Default\" type=\"Presets\">" + ids + "</FAVLIST></FAVORITES>"));
    const auto bytesBefore = favourites.loadFileAsString();
    const auto fileBefore = favourites.getFileIdentifier();

    std::unique_ptr<AudioEngine> engine;
    std::atomic<bool> built { false };
    std::thread host ([&] { engine = makeEngine(); built = true; });
    while (! built)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    host.join();
    deliverPendingMessages();

    EXPECT_EQ (engine->getPresetManager().getFavoriteList().getNumSubItems(), numPresets);
    engine = nullptr;
    EXPECT_EQ (favourites.getFileIdentifier(), fileBefore) << "the file was replaced";
    EXPECT_EQ (favourites.loadFileAsString(), bytesBefore);
}

// Until an editor can ask, a rename onto another preset keeps both.
TEST_F (PresetRestartBase, ARenameOntoAnotherPresetKeepsBoth)
{
    {
        const auto writer = makeEngine();
        writePresetOf (*writer, userFolder().getChildFile ("A.prs"));
        writePresetOf (*writer, userFolder().getChildFile ("B.prs"));
    }
    const auto engine = makeEngine();
    auto* a = dynamic_cast<FileItem*> (engine->getPresetManager().findPresetByPath (userPath + "/A"));
    ASSERT_NE (a, nullptr);

    a->renameTo ("B", RenameMode::ask);

    EXPECT_EQ (a->getItemIdentifierString(), userPath + "/B(2)");
    EXPECT_TRUE (userFolder().getChildFile ("B.prs").existsAsFile());
    EXPECT_FALSE (userFolder().getChildFile ("A.prs").exists());
}

} // namespace
