// The preset manager over real folders in a temporary directory: a read-only factory tree
// and a user tree, a fake client whose "sound" is the preset data it last applied, windowless
// buttons and label as the editor's controls, and a window double that records what would
// have opened a window.

#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FavoriteItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileItem.h"
#include "presets/PresetManager.h"
#include "presets/tree/PresetTreeRootItem.h"

#include "NamedRows.h"
#include "MessageLoop.h"
#include "PresetItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Quellmark::Misc::PresetLocations;
using Quellmark::Misc::PresetManager;
using Item = PresetManager::PresetTreeItemBase;
using FileItem = PresetManager::FileItem;
using FolderItem = PresetManager::DirectoryItem;
using RenameMode = PresetManager::FileRepresentingItem::RenameMode;

// Identifiers of the two top-level trees, as used by findItemByPath and by favourite ids; the
// trailing "/" lets tests append a relative path directly.
const juce::String factoryPath = "/PresetFiles/Factory Presets/";
const juce::String userPath = "/PresetFiles/User Presets/";

template <size_t size>
juce::MemoryBlock bytesOf (const char (&text)[size])
{
    // size - 1 drops the literal's terminating NUL, so bytesOf ("garbage") holds seven bytes.
    return { text, size - 1 };
}

// Preset data is "ZPRS:" and a sound name; anything else is no preset.
juce::MemoryBlock presetData (const juce::String& soundName)
{
    const auto text = "ZPRS:" + soundName;
    // Only the UTF-8 bytes go in, with no terminator, so presetData ("Deep") is the nine bytes of
    // "ZPRS:Deep", exactly what loadFileAsString reads back from a written preset.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Client double: its sound is the last preset data it accepted, starting as "ZPRS:init", and loads
// counts accepted loads only.
struct FakeClient final : PresetManager::PresetClient
{
    juce::MemoryBlock sound = presetData ("init");
    int loads = 0;
    // Hold overwrite questions for the test to answer; otherwise the default answers.
    bool holdQuestions = false;
    std::vector<std::unique_ptr<PresetOverwriteRequest>> questions;

    void getPresetData (juce::MemoryBlock& destination) override { destination = sound; }

    bool setPresetData (const juce::MemoryBlock& data) override
    {
        // A rejected load leaves sound and loads untouched, which is how tests tell a failed load
        // from a successful one.
        if (! data.toString().startsWith ("ZPRS:"))
            return false;
        sound = data;
        ++loads;
        return true;
    }

    juce::String getDefaultPresetName() const override { return "New Preset"; }

    // Held requests stay alive in questions until a test replies; otherwise the base class
    // answers, which WithoutAnEditorToAskTheAnswerIsKeepBoth shows to be keep both.
    void confirmPresetOverwrite (std::unique_ptr<PresetOverwriteRequest> request) override
    {
        if (holdQuestions)
            questions.push_back (std::move (request));
        else
            PresetClient::confirmPresetOverwrite (std::move (request));
    }

    // The text after the first ":", so "ZPRS:Deep" gives "Deep".
    juce::String soundName() const { return sound.toString().fromFirstOccurrenceOf (":", false, false); }
};

// Records what would have opened a window: renames as unique names, errors as "title: message",
// which tests match by prefixes such as "Name Error: ".
struct RecordingWindow final : PresetManager::WindowActions
{
    juce::StringArray renamed, errors;

    void startRenaming (PresetManager::FileRepresentingItem& item) override { renamed.add (item.getUniqueName()); }
    void showError (const juce::String& title, const juce::String& message) override { errors.add (title + ": " + message); }
};

struct PanelControls final : PresetManager::ControlButtonSet
{
    juce::TextButton reload, previous, next, save;
    juce::Label label;

    juce::Component* getControlButton (int index) override
    {
        // Index 0 is reload, 1 previous, 2 next, 3 save.
        juce::Component* all[] = { &reload, &previous, &next, &save };
        return all[index];
    }
    juce::Component* getPresetNameLabel() override { return &label; }
};

class PresetManagerTest : public ::testing::Test
{
protected:
    ~PresetManagerTest() override
    {
        // The manager goes first, so it is torn down while its folders still exist and before
        // scratch is removed.
        manager.reset();
        scratch.deleteRecursively();
    }

    static void writePreset (const juce::File& file, const juce::String& soundName)
    {
        const auto bytes = presetData (soundName);
        // Making the parent first lets callers write nested paths such as "Bass/Deep.prs" in one
        // call.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Factory: Bass/{Deep, Sub}, an empty folder, Vol.2/Strings, Lead.PRS, Zed, pad and a
    // text file; user: Mine. Tree order of the presets: Deep Sub Strings Lead Zed pad Mine.
    void makeStandardTree()
    {
        writePreset (factory.getChildFile ("Bass/Deep.prs"), "Deep");
        writePreset (factory.getChildFile ("Bass/Sub.prs"), "Sub");
        factory.getChildFile ("Empty").createDirectory();
        writePreset (factory.getChildFile ("Vol.2/Strings.prs"), "Strings");
        writePreset (factory.getChildFile ("Lead.PRS"), "Lead");
        writePreset (factory.getChildFile ("Zed.prs"), "Zed");
        writePreset (factory.getChildFile ("pad.prs"), "pad");
        factory.getChildFile ("notes.txt").replaceWithText ("not a preset");
        writePreset (user.getChildFile ("Mine.prs"), "Mine");
    }

    PresetManager& start()
    {
        // The data folder is the only one searched, so the factory tree resolves to
        // data/Quellmark/Presets/Zarn and the user tree to settings/Presets/Zarn, the fixture's
        // factory and user fields. Window actions are attached only after construction.
        manager = std::make_unique<PresetManager> (client, "Zarn", PresetLocations (settings, { data.getFullPathName() }));
        manager->setWindowActions (&window);
        return *manager;
    }

    template <typename ItemType = Item>
    ItemType& itemAt (const juce::String& path) const { return presetItemAt<ItemType> (*manager, path); }

    // Takes the last child of the root as the user tree, the order the scan test expects; the cast
    // is not checked.
    FolderItem& userFolderItem() const { return *dynamic_cast<FolderItem*> (manager->getRootItem().getSubItem (manager->getRootItem().getNumSubItems() - 1)); }

    juce::String currentPath() const
    {
        auto* current = manager->getCurrentItem();
        // "(none)" keeps failure output readable instead of dereferencing null.
        return current != nullptr ? current->getItemIdentifierString() : "(none)";
    }

    // Declared first so the JUCE GUI environment is set up before, and outlives, the other
    // members; buttons, labels and the message loop need it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("PresetManagerTest_" + juce::String (getpid()), {}, false);
    const juce::File settings = scratch.getChildFile ("settings");
    const juce::File data = scratch.getChildFile ("data");
    const juce::File factory = data.getChildFile ("Quellmark/Presets/Zarn");
    const juce::File user = settings.getChildFile ("Presets/Zarn");
    FakeClient client;
    RecordingWindow window;
    // Declared last, so even without the destructor's reset it would be destroyed before the
    // client and window it was given.
    std::unique_ptr<PresetManager> manager;
};

//==============================================================================
// The scan

TEST_F (PresetManagerTest, TheScanListsFoldersFirstThenPresetsByCodePoint)
{
    makeStandardTree();
    start();

    EXPECT_EQ (namesBelow (manager->getRootItem()), juce::StringArray ("Factory Presets", "User Presets"));
    // "Vol.2" is listed as "Vol": a folder's shown name drops what follows its last dot, as the
    // next line confirms through its file name.
    EXPECT_EQ (namesBelow (itemAt (factoryPath.dropLastCharacters (1))), juce::StringArray ("Bass", "Empty", "Vol", "Lead", "Zed", "pad"))
        << "folders first; upper case before lower case; *.PRS counts; other files do not";
    EXPECT_EQ (itemAt<FolderItem> (factoryPath + "Vol").getFile().getFileName(), "Vol.2");
    EXPECT_EQ (namesBelow (itemAt (factoryPath + "Vol")), juce::StringArray ("Strings"));
    // Everything under the factory tree is read-only, everything under the user tree writable.
    EXPECT_TRUE (itemAt<FileItem> (factoryPath + "Lead").isReadOnly());
    EXPECT_FALSE (itemAt<FileItem> (userPath + "Mine").isReadOnly());
}

TEST_F (PresetManagerTest, WithoutAFactoryFolderTheMissingUserFolderIsCreated)
{
    // Neither settings nor data exists yet; start must create the user folder, and the root shows
    // no factory tree because no factory folder was found.
    start();

    EXPECT_TRUE (user.isDirectory()) << "with its parent folders";
    EXPECT_EQ (namesBelow (manager->getRootItem()), juce::StringArray ("User Presets"));
    // With nothing else chosen, the save target is the user tree's root.
    EXPECT_EQ (manager->getActiveUserFolder(), &userFolderItem());
}

TEST_F (PresetManagerTest, AFolderLoopThroughASymbolicLinkIsScannedOnce)
{
    writePreset (user.getChildFile ("Loop/Inner.prs"), "Inner");
    // Back points to the user folder and Self to Loop, two cycles; the scan must visit each folder
    // once, so only Inner is listed. The ASSERTs stop the test where links cannot be made.
    ASSERT_TRUE (user.createSymbolicLink (user.getChildFile ("Loop/Back"), false));
    ASSERT_TRUE (user.getChildFile ("Loop").createSymbolicLink (user.getChildFile ("Loop/Self"), false));

    start();

    EXPECT_EQ (namesBelow (itemAt (userPath + "Loop")), juce::StringArray ("Inner"));
}

//==============================================================================
// Paths

TEST_F (PresetManagerTest, PathsFindTheirItemsAndNothingElse)
{
    makeStandardTree();
    start();

    EXPECT_EQ (itemAt<FileItem> (factoryPath + "Bass/Deep").getFile(), factory.getChildFile ("Bass/Deep.prs"));
    EXPECT_EQ (manager->findItemByPath (factoryPath + "Bass/Deep")->getItemIdentifierString(), factoryPath + "Bass/Deep");
    EXPECT_NE (manager->findItemByPath (factoryPath + "Bass"), nullptr);

    // Each string misses for its own reason: a foreign root, no leading "/", the bare root, an
    // absent name, a trailing "/", and the empty string.
    for (const auto* missing : { "/Elsewhere/Factory Presets/Bass", "PresetFiles/Factory Presets/Bass", "/PresetFiles",
                                 "/PresetFiles/Factory Presets/Bass/Missing", "/PresetFiles/Factory Presets/Bass/Deep/", "" })
        EXPECT_EQ (manager->findItemByPath (missing), nullptr) << missing;
}

TEST_F (PresetManagerTest, APresetIsFoundBesideAFolderOfTheSameName)
{
    // A folder and a preset both shown as "Deep" under one parent: path and favourite id must
    // reach the preset, while "Deep/Inner" must still pass through the folder.
    writePreset (user.getChildFile ("Deep/Inner.prs"), "Inner");
    writePreset (user.getChildFile ("Deep.prs"), "Deep");
    settings.getChildFile ("Zarn.Favorites.xml")
        .replaceWithText (R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Deep"/></FAVLIST></FAVORITES>)");
    start();
    manager->readFavorites();

    manager->selectPresetByPath (userPath + "Deep");

    EXPECT_EQ (currentPath(), userPath + "Deep");
    EXPECT_TRUE (dynamic_cast<FileItem*> (manager->getCurrentItem()) != nullptr);
    EXPECT_EQ (client.soundName(), "Deep");
    EXPECT_EQ (manager->getFavoriteList().getPresetPaths(), juce::StringArray (userPath + "Deep"));
    EXPECT_EQ (itemAt<FileItem> (userPath + "Deep/Inner").getFile(), user.getChildFile ("Deep/Inner.prs"));
}

//==============================================================================
// Next and previous

struct NavigationRow
{
    const char* name;
    // from and expected are relative to "/PresetFiles/"; backwards picks the previous button over
    // next.
    const char* from;
    bool backwards;
    const char* expected;
};

// In the tree order Deep Sub Strings Lead Zed pad Mine, Sub to Strings skips the Empty folder, pad
// to Mine crosses from the factory tree to the user tree, and both ends wrap.
const NavigationRow navigationRows[] = {
    { "NextWithinAFolder", "Factory Presets/Bass/Deep", false, "Factory Presets/Bass/Sub" },
    { "NextPassesOverAnEmptyFolder", "Factory Presets/Bass/Sub", false, "Factory Presets/Vol/Strings" },
    { "NextLeavesATopLevelFolder", "Factory Presets/pad", false, "User Presets/Mine" },
    { "NextAfterTheLastWrapsToTheFirst", "User Presets/Mine", false, "Factory Presets/Bass/Deep" },
    { "PreviousBeforeTheFirstWrapsToTheLast", "Factory Presets/Bass/Deep", true, "User Presets/Mine" },
    { "PreviousPassesOverAnEmptyFolder", "Factory Presets/Vol/Strings", true, "Factory Presets/Bass/Sub" },
};

class NextAndPreviousTest : public PresetManagerTest,
                            public ::testing::WithParamInterface<NavigationRow>
{
};

TEST_P (NextAndPreviousTest, TheButtonOpensTheNeighbourInTreeOrder)
{
    makeStandardTree();
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    manager->selectPresetByPath (juce::String ("/PresetFiles/") + GetParam().from);

    (GetParam().backwards ? controls.previous : controls.next).triggerClick();
    // Button::triggerClick posts the click asynchronously, so it is only handled once the pending
    // messages are delivered.
    deliverPendingMessages();

    EXPECT_EQ (currentPath(), juce::String ("/PresetFiles/") + GetParam().expected);
    // The sound must be the new item's, which proves the preset was loaded and not just selected.
    EXPECT_EQ (client.soundName(), manager->getCurrentItem()->getUniqueName());
}

INSTANTIATE_TEST_SUITE_P (Rows, NextAndPreviousTest, ::testing::ValuesIn (navigationRows), rowName);

TEST_F (PresetManagerTest, NextAndPreviousStayWithinTheFavourites)
{
    makeStandardTree();
    start();
    // Starred in the order Zed, Deep, Mine, yet the list below comes out sorted by name.
    for (const auto* path : { "Factory Presets/Zed", "Factory Presets/Bass/Deep", "User Presets/Mine" })
        itemAt<FileItem> (juce::String ("/PresetFiles/") + path).setFavorite (true);
    itemAt ("/Favorites/Deep").open();

    EXPECT_EQ (namesBelow (manager->getFavoriteList()), juce::StringArray ("Deep", "Mine", "Zed"));
    // Both calls go through the Deep entry, so previous from Deep, the first entry, wraps to Zed,
    // the last.
    itemAt ("/Favorites/Deep").openAdjacentPreset (false);
    EXPECT_EQ (currentPath(), "/Favorites/Mine");
    itemAt ("/Favorites/Deep").openAdjacentPreset (true);
    EXPECT_EQ (currentPath(), "/Favorites/Zed") << "wraps within the list";
    EXPECT_EQ (client.soundName(), "Zed");
}

TEST_F (PresetManagerTest, NavigationEndsOnATreeWithoutPresets)
{
    // Only empty folders, the factory one nested; "*" finds no preset, and neither direction from
    // the user root loads anything.
    factory.getChildFile ("Empty/Emptier").createDirectory();
    user.getChildFile ("Nothing").createDirectory();
    start();

    manager->selectPresetByPath ("*");
    userFolderItem().openAdjacentPreset (false);
    userFolderItem().openAdjacentPreset (true);

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
    EXPECT_EQ (client.loads, 0);
}

TEST_F (PresetManagerTest, NavigationSilentlyPassesOverPresetsThatFailToLoad)
{
    makeStandardTree();
    // Sub holds garbage and Strings is empty, so the client rejects both; next from Deep must skip
    // both to Lead, and previous from Lead must skip back to Deep, with no error box.
    factory.getChildFile ("Bass/Sub.prs").replaceWithText ("garbage");
    factory.getChildFile ("Vol.2/Strings.prs").replaceWithText ("");
    start();
    manager->selectPresetByPath (factoryPath + "Bass/Deep");

    itemAt (factoryPath + "Bass/Deep").openAdjacentPreset (false);
    EXPECT_EQ (currentPath(), factoryPath + "Lead");
    itemAt (factoryPath + "Lead").openAdjacentPreset (true);
    EXPECT_EQ (currentPath(), factoryPath + "Bass/Deep");
    EXPECT_TRUE (window.errors.isEmpty());
}

TEST_F (PresetManagerTest, NextWithNoOtherLoadablePresetStaysWhereItIs)
{
    // Broken is the only other preset: next tries it, fails and stays on Solo, and loads stays at
    // 1 from the initial select.
    writePreset (user.getChildFile ("Solo.prs"), "Solo");
    user.getChildFile ("Broken.prs").replaceWithText ("garbage");
    start();
    manager->selectPresetByPath (userPath + "Solo");

    itemAt (userPath + "Solo").openAdjacentPreset (false);

    EXPECT_EQ (currentPath(), userPath + "Solo");
    EXPECT_EQ (client.loads, 1);
}

//==============================================================================
// Selecting by path

TEST_F (PresetManagerTest, StarOpensTheFirstPresetOfTheFirstFolder)
{
    makeStandardTree();
    start();

    // "*" descends from the first top-level folder: Factory Presets, then Bass, then its first
    // preset Deep.
    manager->selectPresetByPath ("*");

    EXPECT_EQ (currentPath(), factoryPath + "Bass/Deep");
    EXPECT_EQ (client.soundName(), "Deep");
}

TEST_F (PresetManagerTest, StarDoesNothingWhenTheFirstFolderIsEmpty)
{
    // The factory tree exists but holds nothing, and "*" does not move on to the user tree's Mine.
    factory.createDirectory();
    writePreset (user.getChildFile ("Mine.prs"), "Mine");
    start();

    manager->selectPresetByPath ("*");

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
}

TEST_F (PresetManagerTest, AMissingPathKeepsItsNameForTheLabelAndForSave)
{
    makeStandardTree();
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    manager->selectPresetByPath (factoryPath + "Bass/Deep");

    // Gone does not exist: the current item is cleared, but the last path component is kept as the
    // stored name. The label shows it with the "*" changed mark, and reload has nothing to reload.
    manager->selectPresetByPath (userPath + "Gone");
    deliverPendingMessages();

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
    EXPECT_EQ (manager->getStoredName(), "Gone");
    EXPECT_EQ (manager->getCurrentPresetPath(), "Gone");
    EXPECT_EQ (controls.label.getText(), "*Gone");
    EXPECT_FALSE (controls.reload.isEnabled());

    // With no current item, save writes the stored name into the active user folder and makes the
    // new file current.
    manager->saveCurrentPreset();

    EXPECT_TRUE (user.getChildFile ("Gone.prs").existsAsFile());
    EXPECT_EQ (currentPath(), userPath + "Gone");
}

//==============================================================================
// Save

TEST_F (PresetManagerTest, SaveNumbersNewPresetsOpensTheNameEditorAndMakesThemCurrent)
{
    makeStandardTree();
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    manager->selectPresetByPath (factoryPath + "Bass/Deep");
    // False marks the sound as changed, which the label shows as a leading "*".
    client.setPresetSaved (false);

    // The current preset sits in the read-only factory tree, so save writes the current sound to a
    // new user preset named by getDefaultPresetName and opens the name editor on it.
    controls.save.triggerClick();
    deliverPendingMessages();

    const auto saved = user.getChildFile ("New Preset.prs");
    EXPECT_EQ (saved.loadFileAsString(), "ZPRS:Deep");
    EXPECT_EQ (currentPath(), userPath + "New Preset");
    EXPECT_EQ (window.renamed, juce::StringArray ("New Preset"));
    EXPECT_EQ (controls.label.getText(), "New Preset") << "no changed mark";

    // The default name is now taken, so this save adds "New Preset(2)" beside it.
    manager->saveCurrentPreset();

    EXPECT_TRUE (user.getChildFile ("New Preset(2).prs").existsAsFile());
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("Mine", "New Preset", "New Preset(2)"));
}

struct StoredNameRow
{
    const char* name;
    // An empty path leaves nothing remembered; the others are stored through selectPresetByPath,
    // though no preset by that name exists.
    juce::String path;
    // A part of the "Name Error" box's reason; none when no name was remembered.
    const char* reason;
};

// ".." and ".hidden" break the naming rules, and 240 letters exceed the 230-byte preset name limit
// that RefusedNameTest shows.
const StoredNameRow storedNameRows[] = {
    { "FreshState", "", nullptr },
    { "DotDot", "/PresetFiles/User Presets/..", "names a folder itself" },
    { "HiddenName", "/PresetFiles/User Presets/.hidden", "cannot start with" },
    { "TooLong", "/PresetFiles/User Presets/" + juce::String::repeatedString ("n", 240), "has 240 bytes" },
};

class SaveWithoutACurrentPresetTest : public PresetManagerTest,
                                      public ::testing::WithParamInterface<StoredNameRow>
{
};

TEST_P (SaveWithoutACurrentPresetTest, AnUnusableStoredNameSavesAsNewPresetAndSaysWhy)
{
    start();
    manager->selectPresetByPath (GetParam().path);

    manager->saveCurrentPreset();

    // Exactly one file in the user folder proves nothing was written under the unusable name.
    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_TRUE (user.getChildFile ("New Preset.prs").existsAsFile());
    EXPECT_EQ (currentPath(), userPath + "New Preset");

    if (GetParam().reason == nullptr)
        EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
    else
    {
        ASSERT_EQ (window.errors.size(), 1);
        EXPECT_TRUE (window.errors[0].startsWith ("Name Error: ")) << window.errors[0];
        EXPECT_TRUE (window.errors[0].contains (GetParam().reason)) << window.errors[0];
        // The message ends by naming the fallback, so the user learns where the sound went.
        EXPECT_TRUE (window.errors[0].endsWith ("The preset is saved as \"New Preset\".")) << window.errors[0];
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, SaveWithoutACurrentPresetTest, ::testing::ValuesIn (storedNameRows), rowName);

TEST_F (PresetManagerTest, AFailedSaveSaysSoAndAddsNothing)
{
    settings.create(); // a file where the folders should be: the user folder cannot be made
    start();

    manager->saveCurrentPreset();

    // The failure is reported once, the tree gains no item and nothing becomes current.
    EXPECT_EQ (window.errors, juce::StringArray ("Write Error: File could not be written!"));
    EXPECT_EQ (userFolderItem().getNumSubItems(), 0);
    EXPECT_EQ (manager->getCurrentItem(), nullptr);
}

//==============================================================================
// The label and the buttons

TEST_F (PresetManagerTest, AMarkFromAnotherThreadShowsInTheLabelAndReloadClearsIt)
{
    makeStandardTree();
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    manager->selectPresetByPath (factoryPath + "Bass/Deep");
    deliverPendingMessages();
    EXPECT_EQ (controls.label.getText(), "Deep");
    EXPECT_FALSE (controls.reload.isEnabled());

    // As the audio thread marks it: one store, no message posted.
    std::thread ([this] { client.setPresetSaved (false); }).join();
    // Set after the flag, so the reload's effect can be seen: reload must bring "Deep" back from
    // its file.
    client.sound = presetData ("tweaked");

    // No message comes from the writing thread, so the test keeps delivering messages until the
    // label shows the mark, and fails if it never does.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return controls.label.getText() == "*Deep"; }));
    EXPECT_TRUE (controls.reload.isEnabled());
    EXPECT_TRUE (manager->isPresetChanged());

    controls.reload.triggerClick();
    deliverPendingMessages();

    // Reload reopened the current file and cleared both the mark and the reload button.
    EXPECT_EQ (client.soundName(), "Deep");
    EXPECT_EQ (controls.label.getText(), "Deep");
    EXPECT_FALSE (controls.reload.isEnabled());
    EXPECT_FALSE (manager->isPresetChanged());
}

TEST_F (PresetManagerTest, WithoutACurrentPresetPreviousNextAndReloadDoNothing)
{
    makeStandardTree();
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    client.setPresetSaved (false);

    // buttonClicked is called directly, without the asynchronous click, so any effect would be
    // immediate.
    for (auto* button : { &controls.previous, &controls.next })
        manager->buttonClicked (button);
    manager->buttonClicked (&controls.reload);

    EXPECT_EQ (client.loads, 0);
    // An empty stored name with the changed mark gives a lone "*".
    EXPECT_EQ (controls.label.getText(), "*");
}

//==============================================================================
// Delete

TEST_F (PresetManagerTest, DeletingTheCurrentPresetOpensTheNextOne)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    start();
    manager->selectPresetByPath (userPath + "A");

    // Deleting the current preset removes its file and item and opens the next preset, here B.
    EXPECT_TRUE (itemAt<FileItem> (userPath + "A").deleteItem());

    EXPECT_FALSE (user.getChildFile ("A.prs").exists());
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B"));
    EXPECT_EQ (currentPath(), userPath + "B");
    EXPECT_EQ (client.soundName(), "B");
}

TEST_F (PresetManagerTest, DeletingTheOnlyPresetLeavesNoCurrentItem)
{
    writePreset (user.getChildFile ("Solo.prs"), "Solo");
    start();
    PanelControls controls;
    manager->setControlButtonSet (&controls);
    manager->selectPresetByPath (userPath + "Solo");

    // Solo has no neighbour, so nothing becomes current; the sound stays Solo's and the label
    // marks it as changed.
    itemAt<FileItem> (userPath + "Solo").deleteItem();
    deliverPendingMessages();

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
    EXPECT_EQ (controls.label.getText(), "*Solo") << "the sound is still Solo's; Save brings it back";
    EXPECT_EQ (client.soundName(), "Solo");
}

TEST_F (PresetManagerTest, DeletingTheFileOfTheCurrentFavouriteLeavesNoCurrentItem)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    start();
    itemAt<FileItem> (userPath + "A").setFavorite (true);
    itemAt ("/Favorites/A").open();

    // Deleting the file item also removes its favourite entry, which was current; the stored name
    // still keeps "A".
    itemAt<FileItem> (userPath + "A").deleteItem();

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
    EXPECT_EQ (manager->getFavoriteList().getNumSubItems(), 0);
    EXPECT_EQ (manager->getStoredName(), "A");
}

TEST_F (PresetManagerTest, TheItemMenuOffersWhatCanWork)
{
    makeStandardTree();
    writePreset (user.getChildFile ("Full/In.prs"), "In");
    user.getChildFile ("Bare").createDirectory();
    start();

    // Renders each entry as "command text", with " (disabled)" when not enabled, so whole menus
    // compare as string arrays.
    const auto menuOf = [] (PresetManager::FileRepresentingItem& item) {
        juce::StringArray entries;
        for (const auto& entry : item.getMenuEntries())
            entries.add (juce::String (entry.command) + " " + entry.text + (entry.enabled ? "" : " (disabled)"));
        return entries;
    };

    // The user root offers only a new folder; a non-empty folder lists Delete disabled, an empty
    // one enabled, and factory items offer nothing.
    EXPECT_EQ (menuOf (userFolderItem()), juce::StringArray ("3 Create new Folder"));
    EXPECT_EQ (menuOf (itemAt<FileItem> (userPath + "Mine")), juce::StringArray ("1 Rename", "2 Delete"));
    EXPECT_EQ (menuOf (itemAt<FolderItem> (userPath + "Full")), juce::StringArray ("3 Create new Folder", "1 Rename", "2 Delete (disabled)"));
    EXPECT_EQ (menuOf (itemAt<FolderItem> (userPath + "Bare")), juce::StringArray ("3 Create new Folder", "1 Rename", "2 Delete"));
    EXPECT_TRUE (menuOf (itemAt<FileItem> (factoryPath + "Zed")).isEmpty());
    EXPECT_TRUE (menuOf (itemAt<FolderItem> (factoryPath + "Bass")).isEmpty());

    // Runs delete on the non-empty folder directly, bypassing the menu, to show that the disabled
    // state is enforced.
    itemAt<FolderItem> (userPath + "Full").runMenuCommand (PresetManager::FileRepresentingItem::deleteCommand);
    EXPECT_TRUE (user.getChildFile ("Full/In.prs").existsAsFile()) << "a disabled entry does nothing";
}

// Nested folders below the folder, of 200-byte names and a last one that makes the deepest
// path exactly the given bytes long; the deepest.
juce::File nestFoldersTo (juce::File folder, size_t pathBytes)
{
    // Loops until the path is exactly pathBytes long; pathBytes must exceed the start folder's
    // path length, since left is unsigned. Each step adds "/" and a name.
    for (size_t left; (left = pathBytes - folder.getFullPathName().getNumBytesAsUTF8()) > 0;)
    {
        // "/" and at least one letter each; never a last step of "/" alone.
        const auto name = std::min<size_t> (200, left - 1) - (left == 202 ? 1 : 0);
        // Example: left = 450 gives 200 (left 249), 200 (left 48), then 47, ending at 0. At left =
        // 202 a 200-byte name would leave 1 byte, room only for "/"; taking 199 leaves 2 for "/f".
        folder = folder.getChildFile (juce::String::repeatedString ("f", (int) name));
    }
    // One call creates the whole chain, parents included.
    folder.createDirectory();
    return folder;
}

TEST_F (PresetManagerTest, ANameAtTheLimitIsTakenAndItsPresetSavesAgain)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    start();
    auto& item = itemAt<FileItem> (userPath + "A");
    // 230 bytes is the longest name RefusedNameTest accepts; saving again shows that a save's
    // temporary file still fits at that length.
    const auto longest = juce::String::repeatedString ("n", 230);

    item.renameTo (longest, RenameMode::ask);

    EXPECT_EQ (item.getFile(), user.getChildFile (longest + ".prs"));
    client.sound = presetData ("changed");
    EXPECT_TRUE (item.savePreset());
    EXPECT_EQ (item.getFile().loadFileAsString(), "ZPRS:changed");
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
}

TEST_F (PresetManagerTest, AFolderNameMustLeaveRoomForWhatItHolds)
{
    // Bank's name can grow by 50 bytes before its deepest folder has no room left for presets.
    const auto deepest = nestFoldersTo (user.getChildFile ("Bank"), 4095 - 256 - 50);
    writePreset (deepest.getChildFile ("Low.prs"), "Low");
    start();
    auto& bank = itemAt<FolderItem> (userPath + "Bank");

    bank.renameTo (juce::String::repeatedString ("b", 55), RenameMode::ask);
    ASSERT_EQ (window.errors.size(), 1);
    EXPECT_TRUE (window.errors[0].startsWith ("Name Error: ") && window.errors[0].contains ("here a folder name may hold at most 54")) << window.errors[0];
    // The refused rename left Bank on disk.
    EXPECT_TRUE (user.getChildFile ("Bank").isDirectory());

    bank.renameTo (juce::String::repeatedString ("b", 54), RenameMode::ask);
    EXPECT_TRUE (bank.getFile().isDirectory());
    EXPECT_EQ (bank.getFile().getFileName().length(), 54);
    EXPECT_EQ (window.errors.size(), 1);
}

TEST_F (PresetManagerTest, AFolderTooDeepForAnotherStillTakesPresets)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    user.getChildFile ("Subfolder").createDirectory();
    // Room for a preset of any name, for "Sub" with its presets, not for "Subfolder".
    const auto deepest = nestFoldersTo (user.getChildFile ("Deep"), 4095 - 1 - 256 - 8);
    start();
    auto& bottom = itemAt<FolderItem> (userPath + deepest.getRelativePathFrom (user));

    // Creating a folder at the bottom and moving Subfolder there both fail with that limit: two
    // errors, nothing on disk.
    EXPECT_EQ (bottom.createNewFolder(), nullptr);
    EXPECT_FALSE (itemAt<FolderItem> (userPath + "Subfolder").moveInto (bottom));
    ASSERT_EQ (window.errors.size(), 2);
    for (const auto& error : window.errors)
        EXPECT_TRUE (error.startsWith ("Name Error: ") && error.contains ("here a folder name may hold at most 8")) << error;
    EXPECT_EQ (deepest.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    itemAt<FolderItem> (userPath + "Subfolder").renameTo ("Sub", RenameMode::ask);
    // Once renamed to Sub, both moves succeed. Opening bottom makes it the save target, so saving
    // with no current preset writes New Preset there.
    EXPECT_TRUE (itemAt<FolderItem> (userPath + "Sub").moveInto (bottom));
    EXPECT_TRUE (itemAt<FileItem> (userPath + "A").moveInto (bottom));
    bottom.open();
    manager->saveCurrentPreset();
    EXPECT_TRUE (deepest.getChildFile ("New Preset.prs").existsAsFile());
    EXPECT_EQ (window.errors.size(), 2);
}

//==============================================================================
// Folders and moves

TEST_F (PresetManagerTest, ANewFolderBecomesTheSaveTarget)
{
    start();

    // The menu command creates "New Folder" in the user root and opens its name editor; the folder
    // becomes active, so saving the missing "Fresh" lands in it.
    userFolderItem().runMenuCommand (PresetManager::FileRepresentingItem::createFolderCommand);
    manager->selectPresetByPath (userPath + "Fresh");
    manager->saveCurrentPreset();

    EXPECT_TRUE (user.getChildFile ("New Folder/Fresh.prs").existsAsFile());
    EXPECT_EQ (manager->getActiveUserFolder()->getFile(), user.getChildFile ("New Folder"));
    EXPECT_EQ (window.renamed, juce::StringArray ("New Folder", "Fresh"));

    // Created directly while "New Folder" exists, the new one is numbered and becomes active.
    auto* second = userFolderItem().createNewFolder();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getFile(), user.getChildFile ("New Folder(2)"));
    EXPECT_EQ (manager->getActiveUserFolder(), second);

    second->deleteItem();
    EXPECT_EQ (manager->getActiveUserFolder(), &userFolderItem()) << "its parent takes over";
}

struct ActiveFolderRow
{
    const char* name;
    // The path to set; expected is the file name of the resulting active folder, "Zarn" being the
    // user root's own folder.
    const char* path;
    const char* expected;
};

// Bass and Bass2 both exist, so "Bass" must not match Bass2 by prefix. A path through missing
// folders stops at the deepest existing one; missing, read-only or foreign paths fall back to the
// root.
const ActiveFolderRow activeFolderRows[] = {
    { "WholeName", "/PresetFiles/User Presets/Bass2", "Bass2" },
    { "NotAPrefixOfALongerName", "/PresetFiles/User Presets/Bass", "Bass" },
    { "DeepestExistingFolder", "/PresetFiles/User Presets/Bass2/Gone/Deeper", "Bass2" },
    { "MissingFolder", "/PresetFiles/User Presets/Gone", "Zarn" },
    { "ReadOnlyFolderIsNoTarget", "/PresetFiles/Factory Presets/Bass", "Zarn" },
    { "ForeignRoot", "/Elsewhere/User Presets/Bass2", "Zarn" },
};

class ActiveUserFolderTest : public PresetManagerTest,
                             public ::testing::WithParamInterface<ActiveFolderRow>
{
};

TEST_P (ActiveUserFolderTest, TheDeepestFolderAlongWholeComponentsBecomesTheTarget)
{
    makeStandardTree();
    user.getChildFile ("Bass2").createDirectory();
    user.getChildFile ("Bass").createDirectory();
    start();

    manager->setActiveUserFolder (GetParam().path);

    EXPECT_EQ (manager->getActiveUserFolder()->getFile().getFileName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, ActiveUserFolderTest, ::testing::ValuesIn (activeFolderRows), rowName);

TEST_F (PresetManagerTest, MovingAPresetMovesItsFileAndKeepsItCurrentAndFavourite)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    // Dest already holds an A.prs with other data, so the moved file becomes "A(2)" and neither is
    // overwritten; the current item and the favourite id follow the new path.
    writePreset (user.getChildFile ("Dest/A.prs"), "other A");
    start();
    manager->selectPresetByPath (userPath + "A");
    itemAt<FileItem> (userPath + "A").setFavorite (true);
    auto& moved = itemAt<FileItem> (userPath + "A");

    EXPECT_TRUE (moved.moveInto (itemAt<FolderItem> (userPath + "Dest")));

    EXPECT_FALSE (user.getChildFile ("A.prs").exists());
    EXPECT_EQ (user.getChildFile ("Dest/A(2).prs").loadFileAsString(), "ZPRS:A");
    EXPECT_EQ (user.getChildFile ("Dest/A.prs").loadFileAsString(), "ZPRS:other A");
    EXPECT_EQ (namesBelow (itemAt (userPath + "Dest")), juce::StringArray ("A", "A(2)"));
    EXPECT_EQ (currentPath(), userPath + "Dest/A(2)");
    EXPECT_EQ (manager->getFavoriteList().getPresetPaths(), juce::StringArray (userPath + "Dest/A(2)"));
}

TEST_F (PresetManagerTest, DropsOntoTheSameFolderItselfOrBelowAreRefused)
{
    makeStandardTree();
    writePreset (user.getChildFile ("Outer/Inner/In.prs"), "In");
    start();
    auto& outer = itemAt<FolderItem> (userPath + "Outer");
    auto& inner = itemAt<FolderItem> (userPath + "Outer/Inner");

    // Refused: a folder onto itself, into its descendant, onto its present parent, factory items
    // anywhere, anything into the factory tree, and top-level folders. Only In moving up into
    // Outer is accepted.
    EXPECT_FALSE (outer.canAcceptItem (outer));
    EXPECT_FALSE (inner.canAcceptItem (outer)) << "into its own sub-folder";
    EXPECT_FALSE (inner.canAcceptItem (itemAt (userPath + "Outer/Inner/In"))) << "where it is already";
    EXPECT_FALSE (outer.canAcceptItem (itemAt (factoryPath + "Zed"))) << "factory items stay";
    EXPECT_FALSE (itemAt<FolderItem> (factoryPath + "Bass").canAcceptItem (itemAt (userPath + "Mine")));
    EXPECT_FALSE (outer.canAcceptItem (userFolderItem())) << "top-level folders stay";
    EXPECT_FALSE (inner.moveInto (inner));
    EXPECT_TRUE (outer.canAcceptItem (itemAt (userPath + "Outer/Inner/In")));
}

//==============================================================================
// Rename

struct RefusedNameRow
{
    const char* name;
    juce::String newName;
    // A part of the "Name Error" box's reason; none for a name that is no change at all.
    const char* reason;
};

// Empty or unchanged names are ignored silently. "../escaped" reports the leading-dot rule, and a
// backslash gets the same message as "/".
const RefusedNameRow refusedNameRows[] = {
    { "Empty", "", nullptr },
    { "SameName", "A", nullptr },
    { "Dot", ".", "names a folder itself" },
    { "DotDot", "..", "names a folder itself" },
    { "LeadingDot", ".hidden", "cannot start with \".\"" },
    { "Slash", "../escaped", "cannot start with \".\"" },
    { "InnerSlash", "sub/name", "cannot hold \"/\"" },
    { "Backslash", "back\\slash", "cannot hold \"/\"" },
    { "ControlCharacter", "tab\tname", "control character" },
    { "LineBreak", "two\nlines", "line break" },
    // Its file name fits, the temporary file of every later save would not.
    { "TooLongToSaveAgain", juce::String::repeatedString ("n", 240), "has 240 bytes, but a preset name may hold at most 230" },
    { "TooLongForAFileName", juce::String::repeatedString ("n", 252), "has 252 bytes" },
    { "TooLongInUtf8", juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 116), "has 232 bytes" },
};

class RefusedNameTest : public PresetManagerTest,
                        public ::testing::WithParamInterface<RefusedNameRow>
{
};

TEST_P (RefusedNameTest, ChangesNothingAndSaysWhy)
{
    writePreset (user.getChildFile ("Sub/A.prs"), "A");
    // Held questions let the test see that no refused name ever leads to an overwrite question.
    client.holdQuestions = true;
    start();
    auto& item = itemAt<FileItem> (userPath + "Sub/A");

    item.renameTo (GetParam().newName, RenameMode::overwrite);
    // With a reason, each mode must report one error, two in all.
    item.renameTo (GetParam().newName, RenameMode::ask);

    EXPECT_EQ (item.getFile(), user.getChildFile ("Sub/A.prs"));
    // Two entries, the Sub folder and A.prs, counted recursively: nothing was created or moved.
    EXPECT_EQ (user.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2);
    EXPECT_TRUE (client.questions.empty());

    if (GetParam().reason == nullptr)
        EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
    else
        for (const auto& error : window.errors)
            EXPECT_TRUE (error.startsWith ("Name Error: ") && error.contains (GetParam().reason)) << error;
    EXPECT_EQ (window.errors.size(), GetParam().reason == nullptr ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P (Rows, RefusedNameTest, ::testing::ValuesIn (refusedNameRows), rowName);

TEST_F (PresetManagerTest, ARenameAppendsTheExtensionAndAFolderKeepsItsOwn)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("Vol.2/In.prs"), "In");
    start();

    // "v1.5" gets ".prs" appended rather than ".5" read as an extension, while Vol.2 keeps its
    // ".2" and becomes Bank.2, shown as "Bank".
    itemAt<FileItem> (userPath + "A").renameTo ("v1.5", RenameMode::ask);
    itemAt<FolderItem> (userPath + "Vol").renameTo ("Bank", RenameMode::ask);

    EXPECT_TRUE (user.getChildFile ("v1.5.prs").existsAsFile());
    EXPECT_TRUE (user.getChildFile ("Bank.2").isDirectory());
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("Bank", "v1.5"));
    EXPECT_EQ (itemAt<FileItem> (userPath + "Bank/In").getFile(), user.getChildFile ("Bank.2/In.prs")) << "relocated with its folder";
    // Opening succeeds only if the child's file path was updated with its folder.
    EXPECT_TRUE (itemAt<FileItem> (userPath + "Bank/In").openPreset (true));
}

TEST_F (PresetManagerTest, RenamingOntoAnotherPresetAsksAndOverwritingReplacesIt)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    client.holdQuestions = true;
    start();
    itemAt<FileItem> (userPath + "B").setFavorite (true);

    // In ask mode with B present, one question named after the target is queued, and nothing
    // changes before the reply.
    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);

    ASSERT_EQ (client.questions.size(), 1u);
    EXPECT_EQ (client.questions[0]->getPresetName(), "B");
    EXPECT_TRUE (user.getChildFile ("A.prs").existsAsFile()) << "nothing happens before the answer";

    // Overwriting: B.prs gets A's data, one item remains, and B's favourite goes with the replaced
    // file.
    client.questions[0]->reply (true);

    EXPECT_FALSE (user.getChildFile ("A.prs").exists());
    EXPECT_EQ (user.getChildFile ("B.prs").loadFileAsString(), "ZPRS:A");
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B"));
    EXPECT_EQ (manager->getFavoriteList().getNumSubItems(), 0) << "the replaced preset's star went with it";
}

// A hard link is another file: renaming onto it asks, and keeping both leaves two names.
TEST_F (PresetManagerTest, RenamingOntoAHardLinkOfItselfAsksAsForAnyOtherPreset)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    ASSERT_EQ (::link (user.getChildFile ("A.prs").getFullPathName().toRawUTF8(), user.getChildFile ("B.prs").getFullPathName().toRawUTF8()), 0);
    client.holdQuestions = true;
    start();

    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);
    ASSERT_EQ (client.questions.size(), 1u);
    // Keeping both: A takes the numbered name B(2) and B stays, so two names remain.
    client.questions[0]->reply (false);

    EXPECT_FALSE (user.getChildFile ("A.prs").exists());
    EXPECT_TRUE (user.getChildFile ("B.prs").existsAsFile());
    EXPECT_TRUE (user.getChildFile ("B(2).prs").existsAsFile());
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B", "B(2)"));
}

TEST_F (PresetManagerTest, KeepingBothGivesTheRenamedPresetANumberedName)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    client.holdQuestions = true;
    start();

    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);
    client.questions.at (0)->reply (false);
    // questions.at (0) is the same held request, so this second reply is ignored.
    client.questions.at (0)->reply (true);

    EXPECT_EQ (user.getChildFile ("B(2).prs").loadFileAsString(), "ZPRS:A");
    EXPECT_EQ (user.getChildFile ("B.prs").loadFileAsString(), "ZPRS:B") << "a second answer does nothing";
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B", "B(2)"));
}

TEST_F (PresetManagerTest, WithoutAnEditorToAskTheAnswerIsKeepBoth)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    start();

    // holdQuestions is false, so the base class answers.
    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);

    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B", "B(2)"));
}

TEST_F (PresetManagerTest, ACaseOnlyRenameOntoAnotherFileAsksFirst)
{
    writePreset (user.getChildFile ("bass.prs"), "lower");
    writePreset (user.getChildFile ("Bass.prs"), "upper");
    client.holdQuestions = true;
    start();

    // On a case-sensitive filesystem bass.prs and Bass.prs are two files, so this rename lands on
    // another preset and must ask, changing nothing yet.
    itemAt<FileItem> (userPath + "bass").renameTo ("Bass", RenameMode::ask);

    EXPECT_EQ (client.questions.size(), 1u);
    EXPECT_EQ (user.getChildFile ("bass.prs").loadFileAsString(), "ZPRS:lower");
    EXPECT_EQ (user.getChildFile ("Bass.prs").loadFileAsString(), "ZPRS:upper");
}

TEST_F (PresetManagerTest, ACaseOnlyRenameChangesTheLetterCase)
{
    writePreset (user.getChildFile ("bass.prs"), "bass");
    start();

    // With only one file, a rename differing only in letter case goes through.
    itemAt<FileItem> (userPath + "bass").renameTo ("Bass", RenameMode::ask);

    EXPECT_TRUE (user.getChildFile ("Bass.prs").existsAsFile());
    EXPECT_FALSE (user.getChildFile ("bass.prs").exists());
}

TEST_F (PresetManagerTest, OverwritingDeletesThePresetNeverTheFolderOfTheSameName)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    user.getChildFile ("B").createDirectory(); // empty, so nothing on disk would stop its deletion
    client.holdQuestions = true;
    start();

    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);
    // Overwriting replaces B.prs only; the empty folder B survives, so two items named "B" remain,
    // the folder first.
    client.questions.at (0)->reply (true);

    EXPECT_EQ (user.getChildFile ("B.prs").loadFileAsString(), "ZPRS:A");
    EXPECT_TRUE (user.getChildFile ("B").isDirectory());
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B", "B"));
    EXPECT_NE (dynamic_cast<FolderItem*> (userFolderItem().getSubItem (0)), nullptr);
    EXPECT_EQ (itemAt<FileItem> (userPath + "B").getFile(), user.getChildFile ("B.prs"));
}

TEST_F (PresetManagerTest, AnOverwriteAnswerAfterTheItemWasDeletedDoesNothing)
{
    writePreset (user.getChildFile ("A.prs"), "A");
    writePreset (user.getChildFile ("B.prs"), "B");
    client.holdQuestions = true;
    start();

    itemAt<FileItem> (userPath + "A").renameTo ("B", RenameMode::ask);
    // A is deleted before the reply, so the late reply must leave B untouched.
    itemAt<FileItem> (userPath + "A").deleteItem();
    client.questions.at (0)->reply (true);

    EXPECT_EQ (user.getChildFile ("B.prs").loadFileAsString(), "ZPRS:B");
    EXPECT_EQ (namesBelow (userFolderItem()), juce::StringArray ("B"));
}

TEST_F (PresetManagerTest, AFolderRenamedOntoAnotherFolderTakesANumberedName)
{
    writePreset (user.getChildFile ("X/In.prs"), "In");
    user.getChildFile ("Y").createDirectory();
    start();

    // Even in overwrite mode a folder is never replaced: X becomes Y(2), and the items of its
    // contents follow.
    itemAt<FolderItem> (userPath + "X").renameTo ("Y", RenameMode::overwrite);

    EXPECT_TRUE (user.getChildFile ("Y(2)/In.prs").existsAsFile());
    EXPECT_TRUE (user.getChildFile ("Y").isDirectory());
    EXPECT_EQ (itemAt<FileItem> (userPath + "Y(2)/In").getFile(), user.getChildFile ("Y(2)/In.prs"));
}

//==============================================================================
// Files that are no presets

struct BadFileRow
{
    const char* name;
    juce::MemoryBlock content;
};

// Corrupt lacks the "ZPRS:" prefix and Empty has zero bytes. OverOneMiB starts validly but exceeds
// maxPresetFileSize by the 8 bytes of "ZPRS:big", so only its size can reject it.
const BadFileRow badFileRows[] = {
    { "Corrupt", bytesOf ("garbage") },
    { "Empty", juce::MemoryBlock() },
    { "OverOneMiB", [] {
         auto block = presetData ("big");
         // Each 'x' is one byte, so the byte count passed matches the string built.
         block.append (juce::String::repeatedString ("x", (int) PresetManager::maxPresetFileSize).toRawUTF8(), (size_t) PresetManager::maxPresetFileSize);
         return block;
     }() },
};

class BadPresetFileTest : public PresetManagerTest,
                          public ::testing::WithParamInterface<BadFileRow>
{
};

TEST_P (BadPresetFileTest, OpeningItLoadsNothingAndSaysSo)
{
    makeStandardTree();
    const auto bad = user.getChildFile ("Bad.prs");
    // create leaves an empty file, which is the whole content of the Empty row.
    ASSERT_TRUE (bad.create());
    if (GetParam().content.getSize() > 0) // replaceWithData deletes the file for no data
        bad.replaceWithData (GetParam().content.getData(), GetParam().content.getSize());
    start();
    manager->selectPresetByPath (factoryPath + "Zed");
    client.setPresetSaved (false);

    itemAt (userPath + "Bad").open();

    // The bad file changes nothing: the previous preset stays current with its sound and changed
    // mark, and one read error is shown.
    EXPECT_EQ (currentPath(), factoryPath + "Zed");
    EXPECT_EQ (client.soundName(), "Zed");
    EXPECT_TRUE (manager->isPresetChanged());
    EXPECT_EQ (window.errors, juce::StringArray ("Read Error: File could not be read!"));
}

INSTANTIATE_TEST_SUITE_P (Rows, BadPresetFileTest, ::testing::ValuesIn (badFileRows), rowName);

TEST_F (PresetManagerTest, AMissingPresetFileOpensNothingSilently)
{
    makeStandardTree();
    start();
    // The file disappears after the scan, so the item outlives its file; unlike unreadable content
    // this is silent and nothing becomes current.
    user.getChildFile ("Mine.prs").deleteFile();

    itemAt (userPath + "Mine").open();

    EXPECT_EQ (manager->getCurrentItem(), nullptr);
    EXPECT_TRUE (window.errors.isEmpty());
}

//==============================================================================
// Favourites

class FavoritesTest : public PresetManagerTest
{
protected:
    juce::File favoritesFile() const { return settings.getChildFile ("Zarn.Favorites.xml"); }

    void writeFavorites (const juce::String& text) const
    {
        settings.createDirectory();
        favoritesFile().replaceWithText (text);
    }

    // parseXML gives null for a missing or unparsable file, which the tests assert against.
    std::unique_ptr<juce::XmlElement> storedFavorites() const { return juce::parseXML (favoritesFile()); }
};

TEST_F (FavoritesTest, OtherListsAndAttributesAreKeptAndLowerCaseDefaultIsIgnored)
{
    makeStandardTree();
    // Only the list named exactly "Default" with type "Presets" is read. On writing, the
    // lower-case list, the Sounds list, Other and the version attribute are kept, the unresolved
    // "/PresetFiles/Gone" keeps its place, and Zed is appended last.
    writeFavorites (R"(<FAVORITES version="7">
  <FAVLIST name="default" type="Presets"><Preset id="/PresetFiles/Factory Presets/Lead"/></FAVLIST>
  <FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/Factory Presets/Bass/Deep"/><Preset id="/PresetFiles/Gone"/></FAVLIST>
  <FAVLIST name="Default" type="Sounds"><Preset id="/PresetFiles/Factory Presets/Zed"/></FAVLIST>
  <Other keep="yes"/>
</FAVORITES>)");
    start();
    manager->readFavorites();

    EXPECT_EQ (manager->getFavoriteList().getPresetPaths(), juce::StringArray (factoryPath + "Bass/Deep"));

    itemAt<FileItem> (factoryPath + "Zed").setFavorite (true);
    manager->writeFavoritesIfChanged();

    EXPECT_TRUE (favoritesFile().loadFileAsString().startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    const auto stored = storedFavorites();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getTagName(), "FAVORITES");
    EXPECT_EQ (stored->getStringAttribute ("version"), "7");
    // Four children in their original order: the lower-case list, Default, the Sounds list and
    // Other.
    ASSERT_EQ (stored->getNumChildElements(), 4);
    EXPECT_EQ (stored->getChildElement (0)->getChildElement (0)->getStringAttribute ("id"), factoryPath + "Lead");
    const auto* list = stored->getChildElement (1);
    ASSERT_EQ (list->getNumChildElements(), 3);
    EXPECT_EQ (list->getChildElement (0)->getStringAttribute ("id"), factoryPath + "Bass/Deep");
    EXPECT_EQ (list->getChildElement (1)->getStringAttribute ("id"), "/PresetFiles/Gone") << "a preset not there now keeps its star";
    EXPECT_EQ (list->getChildElement (2)->getStringAttribute ("id"), factoryPath + "Zed");
    EXPECT_EQ (stored->getChildElement (2)->getChildElement (0)->getStringAttribute ("id"), factoryPath + "Zed");
    EXPECT_EQ (stored->getChildElement (3)->getTagName(), "Other");
}

TEST_F (FavoritesTest, ANewFileHasTheDefaultListUnderFavorites)
{
    makeStandardTree();
    start();
    manager->readFavorites();
    itemAt<FileItem> (userPath + "Mine").setFavorite (true);

    manager->writeFavoritesIfChanged();

    const auto stored = storedFavorites();
    ASSERT_NE (stored, nullptr);
    // The exact form of a fresh file: a FAVORITES root, one Default Presets list, one Preset per
    // star.
    EXPECT_EQ (stored->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Mine"/></FAVLIST></FAVORITES>)");
}

TEST_F (FavoritesTest, RenamesMovesAndDeletesOfStarredPresetsAreStoredWithoutWaitingForTheEnd)
{
    makeStandardTree();
    writePreset (user.getChildFile ("Bank/Low.prs"), "Low");
    user.getChildFile ("Crate").createDirectory();
    writeFavorites (R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Mine"/><Preset id="/PresetFiles/User Presets/Bank/Low"/></FAVLIST></FAVORITES>)");
    start();
    manager->readFavorites();
    // Ids are sorted because their order in the file is not under test.
    const auto stored = [this]
    {
        juce::StringArray ids;
        if (auto xml = storedFavorites())
            for (auto* preset : xml->getChildElement (0)->getChildIterator())
                ids.add (preset->getStringAttribute ("id"));
        ids.sort (false);
        return ids;
    };

    // Each change to a starred preset is written at once, without writeFavoritesIfChanged;
    // renaming Bank changes the id of the preset inside it.
    itemAt<FileItem> (userPath + "Mine").renameTo ("Ours", RenameMode::ask);
    EXPECT_EQ (stored(), juce::StringArray (userPath + "Bank/Low", userPath + "Ours"));

    itemAt<FolderItem> (userPath + "Bank").renameTo ("Vault", RenameMode::ask);
    EXPECT_EQ (stored(), juce::StringArray (userPath + "Ours", userPath + "Vault/Low"));

    itemAt<FileItem> (userPath + "Ours").moveInto (itemAt<FolderItem> (userPath + "Crate"));
    EXPECT_EQ (stored(), juce::StringArray (userPath + "Crate/Ours", userPath + "Vault/Low"));

    itemAt<FileItem> (userPath + "Crate/Ours").deleteItem();
    // The delete's write is only seen after pending messages are delivered.
    deliverPendingMessages();
    EXPECT_EQ (stored(), juce::StringArray (userPath + "Vault/Low"));
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
}

TEST_F (FavoritesTest, TheFileIsWrittenOnlyWhenTheFavouritesChanged)
{
    makeStandardTree();
    start();
    manager->readFavorites();
    manager->writeFavoritesIfChanged();
    // Reading with no file and writing with no change must create nothing.
    EXPECT_FALSE (favoritesFile().exists()) << "no favourites, no file";

    // Another instance's list, with an id this one cannot resolve.
    const juce::String theirs = R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Mine"/><Preset id="/PresetFiles/Elsewhere"/></FAVLIST></FAVORITES>)";
    writeFavorites (theirs);
    manager->readFavorites();
    // Starring then unstarring Zed nets no change, so the other instance's file must stay byte for
    // byte, including the id this one cannot resolve.
    itemAt<FileItem> (factoryPath + "Zed").setFavorite (true);
    itemAt<FileItem> (factoryPath + "Zed").setFavorite (false);
    manager->writeFavoritesIfChanged();

    EXPECT_EQ (favoritesFile().loadFileAsString(), theirs);
}

// Two instances on one folder (A is the fixture's manager), each changing its own stars.
class TwoInstancesTest : public FavoritesTest
{
protected:
    void SetUp() override
    {
        // Four user presets, a Default list with only an unresolvable id, and a second list "Mine"
        // that every write must keep; the fixture's manager reads first, then other starts and
        // reads.
        for (const auto* name : { "P1", "P2", "P3", "P4" })
            writePreset (user.getChildFile (juce::String (name) + ".prs"), name);
        // A preset kept elsewhere (a drive not mounted now) and a list of another kind.
        writeFavorites (R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Away/Gone"/></FAVLIST><FAVLIST name="Mine" type="Presets"/></FAVORITES>)");
        start();
        manager->readFavorites();
        other = startAnother();
    }

    std::unique_ptr<PresetManager> startAnother()
    {
        // Same locations and client as the fixture's manager, so all instances share one
        // favourites file.
        auto another = std::make_unique<PresetManager> (client, "Zarn", PresetLocations (settings, { data.getFullPathName() }));
        another->setWindowActions (&window);
        another->readFavorites();
        return another;
    }

    static void star (PresetManager& instance, const char* name, bool on)
    {
        presetItemAt<FileItem> (instance, userPath + name).setFavorite (on);
        // Asserting the result makes each star land in the file before the next instance acts.
        ASSERT_TRUE (instance.writeFavoritesIfChanged());
    }

    juce::StringArray storedIds() const
    {
        juce::StringArray ids;
        if (auto xml = storedFavorites())
            for (auto* preset : xml->getChildElement (0)->getChildIterator())
                ids.add (preset->getStringAttribute ("id").fromLastOccurrenceOf ("/", false, false));
        ids.sort (false);
        return ids;
    }

    std::unique_ptr<PresetManager> other;
};

TEST_F (TwoInstancesTest, EachWritesOnlyItsOwnChangesAndAThirdStartSeesThemAll)
{
    star (*manager, "P1", true);
    // The instances interleave, and neither drops the other's stars, because each writes only its
    // own changes.
    star (*other, "P2", true);
    star (*manager, "P3", true);
    EXPECT_EQ (storedIds(), juce::StringArray ("Gone", "P1", "P2", "P3"));

    // Unstarring P1 removes only P1, while other's P2 and its new P4 are kept.
    star (*manager, "P1", false);
    star (*other, "P4", true);
    EXPECT_EQ (storedIds(), juce::StringArray ("Gone", "P2", "P3", "P4"));

    const auto third = startAnother();
    juce::StringArray seen;
    for (const auto& path : third->getFavoriteList().getPresetPaths())
        seen.add (path.fromLastOccurrenceOf ("/", false, false));
    // "Gone" stays stored, but the third instance does not list it, since no such preset exists.
    EXPECT_EQ (seen, juce::StringArray ("P2", "P3", "P4"));
    EXPECT_NE (storedFavorites()->getChildByAttribute ("name", "Mine"), nullptr);
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
}

TEST_F (TwoInstancesTest, ARenameReplacesOnlyItsOwnIdAndADeleteRemovesOnlyIt)
{
    star (*manager, "P1", true);
    star (*other, "P2", true);

    // The rename writes Q1 in place of P1 and leaves other's P2 and Gone alone.
    presetItemAt<FileItem> (*manager, userPath + "P1").renameTo ("Q1", RenameMode::ask);
    EXPECT_EQ (storedIds(), juce::StringArray ("Gone", "P2", "Q1"));

    presetItemAt<FileItem> (*manager, userPath + "Q1").deleteItem();
    deliverPendingMessages();
    EXPECT_EQ (storedIds(), juce::StringArray ("Gone", "P2"));
}

// Two programs at once, each starring presets of its own one write at a time, then each
// unstarring some: no change of either is lost.
TEST_F (FavoritesTest, TwoProgramsStarringAtOnceLoseNothing)
{
    constexpr int each = 30;
    juce::StringArray names[2];
    for (int i = 0; i < each; ++i)
        for (int program = 0; program < 2; ++program)
        {
            // 'A' + program gives the letter, so the names run "A0".."A29" and "B0".."B29".
            names[program].add (juce::String::charToString ((juce::juce_wchar) ('A' + program)) + juce::String (i));
            writePreset (user.getChildFile (names[program][i] + ".prs"), names[program][i]);
        }
    const auto run = [this] (const char* mode, const juce::StringArray& presets0, const juce::StringArray& presets1)
    {
        juce::ChildProcess programs[2];
        for (int program = 0; program < 2; ++program)
        {
            // ZARN_FAVORITES_WRITER names the helper executable; it gets the settings folder, the
            // mode and its preset names. Both are started before either is waited for, so their
            // writes overlap.
            juce::StringArray arguments { ZARN_FAVORITES_WRITER, settings.getFullPathName(), mode };
            arguments.addArray (program == 0 ? presets0 : presets1);
            ASSERT_TRUE (programs[program].start (arguments, 0));
        }
        for (auto& program : programs)
        {
            // Up to 60000 ms each, and a non-zero exit code fails.
            ASSERT_TRUE (program.waitForProcessToFinish (60000));
            EXPECT_EQ (program.getExitCode(), 0u);
        }
    };
    const auto stored = [this]
    {
        juce::StringArray ids;
        if (auto xml = storedFavorites())
            for (auto* preset : xml->getChildElement (0)->getChildIterator())
                ids.add (preset->getStringAttribute ("id").fromLastOccurrenceOf ("/", false, false));
        ids.sort (false);
        return ids;
    };

    run ("star", names[0], names[1]);
    juce::StringArray all (names[0]);
    all.addArray (names[1]);
    all.sort (false);
    // After both finish starring, all 60 names must be stored.
    EXPECT_EQ (stored(), all);

    juce::StringArray firstHalves[2];
    for (int program = 0; program < 2; ++program)
        for (int i = 0; i < each / 2; ++i)
        {
            firstHalves[program].add (names[program][i]);
            all.removeString (names[program][i]);
        }
    // Each program unstars its first 15, so 15 of each, 30 in all, must remain.
    run ("unstar", firstHalves[0], firstHalves[1]);
    EXPECT_EQ (stored(), all);
}

TEST_F (TwoInstancesTest, ReadingAndAnInstanceThatChangedNothingNeverWrite)
{
    star (*other, "P2", true);
    const auto before = favoritesFile().loadFileAsString();
    // An unchanged file identifier shows the file was not replaced by a new one, more than
    // matching content alone would.
    const auto inode = [this] { return juce::File (favoritesFile()).getFileIdentifier(); };
    const auto inodeBefore = inode();

    const auto third = startAnother();
    deliverPendingMessages();
    // Both return true though neither had anything to write.
    EXPECT_TRUE (manager->writeFavoritesIfChanged());
    EXPECT_TRUE (third->writeFavoritesIfChanged());

    EXPECT_EQ (favoritesFile().loadFileAsString(), before);
    EXPECT_EQ (inode(), inodeBefore) << "the file was replaced";
}

// Over a mebibyte of favourites (the bound of old): what Zarn writes, the next start reads.
TEST_F (FavoritesTest, ThousandsOfStarsOfLongNamesComeBackAfterARestart)
{
    constexpr int numStars = 4200;
    // Each name is "Bank/", five digits and 195 x's, a 200-character file name before ".prs"; name
    // (42) starts "Bank/00042".
    const auto name = [] (int i) { return "Bank/" + juce::String (i).paddedLeft ('0', 5) + juce::String::repeatedString ("x", 195); };
    juce::XmlElement document ("FAVORITES");
    auto* list = document.createNewChildElement ("FAVLIST");
    list->setAttribute ("name", "Default");
    list->setAttribute ("type", "Presets");
    for (int i = 0; i < numStars; ++i)
    {
        writePreset (user.getChildFile (name (i) + ".prs"), "x");
        // Index 0 gets a file but no entry, so the manager's own star brings the count to 4200.
        if (i > 0)
            list->createNewChildElement ("Preset")->setAttribute ("id", userPath + name (i));
    }
    settings.createDirectory();
    ASSERT_TRUE (document.writeTo (favoritesFile()));
    start();
    manager->readFavorites();

    itemAt<FileItem> (userPath + name (0)).setFavorite (true);
    ASSERT_TRUE (manager->writeFavoritesIfChanged());
    // 1 << 20 is 1048576 bytes; the written file is larger, and the restart must still read all
    // 4200 stars.
    EXPECT_GT (favoritesFile().getSize(), 1 << 20);

    manager.reset();
    start();
    manager->readFavorites();
    EXPECT_EQ (manager->getFavoriteList().getNumSubItems(), numStars);
    // No set-aside copy, so the large file was read as valid.
    EXPECT_FALSE (settings.getChildFile ("Zarn.Favorites.xml.unreadable").exists());
}

struct UnreadableRow
{
    const char* name;
    juce::MemoryBlock content;
};

// Each content is unusable as favourites: not XML, bad bytes, an instruction inside an element, or
// another root element.
const UnreadableRow unreadableRows[] = {
    { "NotXml", bytesOf ("favourites, sort of") },
    { "InvalidUtf8", bytesOf ("<FAVORITES a=\"\xff\xfe\"/>") },
    { "InstructionInsideAnElement", bytesOf ("<a><?p?>x</a>") },
    { "AWebPage", bytesOf ("<html><body><FAVLIST name=\"Default\" type=\"Presets\"/></body></html>") },
    { "AnotherRoot", bytesOf ("<PROPERTIES><FAVLIST name=\"Default\" type=\"Presets\"/></PROPERTIES>") },
};

class UnreadableFavoritesTest : public FavoritesTest,
                                public ::testing::WithParamInterface<UnreadableRow>
{
};

TEST_P (UnreadableFavoritesTest, TheFileIsSetAsideNeverOverwritten)
{
    makeStandardTree();
    settings.createDirectory();
    favoritesFile().replaceWithData (GetParam().content.getData(), GetParam().content.getSize());
    start();

    manager->readFavorites();
    itemAt<FileItem> (userPath + "Mine").setFavorite (true);
    manager->writeFavoritesIfChanged();

    juce::MemoryBlock setAside;
    EXPECT_TRUE (settings.getChildFile ("Zarn.Favorites.xml.unreadable").loadFileAsData (setAside));
    // The original bytes move unchanged to ".unreadable", and a new file with a FAVORITES root
    // takes the old name.
    EXPECT_EQ (setAside, GetParam().content);
    ASSERT_NE (storedFavorites(), nullptr);
    EXPECT_EQ (storedFavorites()->getTagName(), "FAVORITES");
}

INSTANTIATE_TEST_SUITE_P (Rows, UnreadableFavoritesTest, ::testing::ValuesIn (unreadableRows), rowName);

TEST_F (FavoritesTest, SwitchingOffTheCurrentFavouriteMakesItsFileCurrent)
{
    makeStandardTree();
    start();
    auto& deep = itemAt<FileItem> (factoryPath + "Bass/Deep");
    deep.setFavorite (true);
    itemAt ("/Favorites/Deep").open();
    client.sound = presetData ("tweaked");

    // As the star of the row does it: through the shared value, notified later.
    itemAt ("/Favorites/Deep").getFavoriteValue()->setValue (false);
    // Once notified, the entry goes, its file item becomes current and the file's sound is loaded
    // again, replacing "tweaked".
    deliverPendingMessages();

    EXPECT_EQ (manager->getCurrentItem(), &deep);
    EXPECT_EQ (client.soundName(), "Deep");
    EXPECT_EQ (manager->getFavoriteList().getNumSubItems(), 0);
}

// The files of the favourite entries, in list order, below the folder.
std::vector<std::string> favoriteFiles (const PresetManager& manager, const juce::File& folder)
{
    // Only FavoriteItem entries count, and paths relative to the folder make two lists comparable
    // entry by entry.
    std::vector<std::string> files;
    for (int i = 0; i < manager.getFavoriteList().getNumSubItems(); ++i)
        if (auto* entry = dynamic_cast<PresetManager::FavoriteItem*> (manager.getFavoriteList().getSubItem (i)))
            files.push_back (entry->getFileItem().getFile().getRelativePathFrom (folder).toStdString());
    return files;
}

TEST_F (FavoritesTest, EachIdFindsThePresetThatItsPathFinds)
{
    // Two presets and two folders called "Deep", names holding "\", and a folder path that
    // reads like one of them with "/" in place of the "\".
    for (const auto* name : { "Deep.prs", "Deep.PRS", "Deep/Inner.prs", "Deep.2/Inner.prs", "Deep.2/Other.prs",
                              "a\\b.prs", "x\\y/z.prs", "x/y/z.prs", "x/y.prs" })
        writePreset (user.getChildFile (name), name);
    writePreset (factory.getChildFile ("Deep.prs"), "Factory Deep");

    // The ids include duplicates, the favourites tree's own path, a trailing or doubled "/", wrong
    // case, no leading "/" and bare roots; each must resolve as a single lookup with
    // findPresetByPath would.
    const juce::StringArray ids { userPath + "Deep", userPath + "Deep/Inner", userPath + "Deep/Other", userPath + "a\\b",
                                  userPath + "a/b", userPath + "x\\y/z", userPath + "x/y/z", userPath + "x\\y",
                                  userPath + "x/y", factoryPath + "Deep", userPath + "Deep", "/Favorites/Deep",
                                  userPath + "Deep/", userPath + "/Deep", userPath + "Deep.2/Inner", userPath + "deep",
                                  "PresetFiles/User Presets/Deep", "/PresetFiles", "/", "" };
    juce::XmlElement document ("FAVORITES");
    auto* list = document.createNewChildElement ("FAVLIST");
    list->setAttribute ("name", "Default");
    list->setAttribute ("type", "Presets");
    for (const auto& id : ids)
        list->createNewChildElement ("Preset")->setAttribute ("id", id);
    settings.createDirectory();
    ASSERT_TRUE (document.writeTo (favoritesFile()));
    start();

    manager->readFavorites();
    const auto read = favoriteFiles (*manager, scratch);

    // The same ids starred one by one, each through the lookup of a single path.
    while (auto* entry = dynamic_cast<PresetManager::FavoriteItem*> (manager->getFavoriteList().getSubItem (0)))
        entry->getFileItem().setFavorite (false);
    for (const auto& id : ids)
        if (auto* file = dynamic_cast<FileItem*> (manager->findPresetByPath (id)))
            file->setFavorite (true);

    // The list read from the file and the list built through single lookups must match entry for
    // entry.
    EXPECT_EQ (read, favoriteFiles (*manager, scratch));
    const auto wasRead = [this, &read] (const juce::File& file)
    { return std::count (read.begin(), read.end(), file.getRelativePathFrom (scratch).toStdString()) > 0; };
    // In file names "\" is an ordinary character here, and each of these files must be found by
    // some id.
    for (const auto* name : { "a\\b.prs", "x\\y/z.prs", "x/y/z.prs", "x/y.prs", "Deep.2/Other.prs" })
        EXPECT_TRUE (wasRead (user.getChildFile (name))) << name;
    EXPECT_TRUE (wasRead (factory.getChildFile ("Deep.prs")));
}

//==============================================================================
// Openness

TEST_F (PresetManagerTest, TheHiddenRootStaysOpenWhateverStateIsRestored)
{
    makeStandardTree();
    start();
    itemAt (factoryPath.dropLastCharacters (1)).setOpen (true);
    itemAt (factoryPath + "Bass").setOpen (true);
    const auto saved = manager->getOpennessState(); // no browser has ever shown the tree
    ASSERT_NE (saved, nullptr);

    // Destroying the first manager lets the restored state meet a freshly scanned tree.
    manager = nullptr;
    start();
    manager->restoreOpennessState (*saved);

    EXPECT_TRUE (manager->getRootItem().isOpen());
    EXPECT_TRUE (itemAt (factoryPath + "Bass").isOpen());
    // Bass opens again, while Empty, never opened, stays closed.
    EXPECT_FALSE (itemAt (factoryPath + "Empty").isOpen());

    // Even a restored state that explicitly closes the root leaves the hidden root open.
    manager->restoreOpennessState (*juce::parseXML (R"(<CLOSED id="PresetFiles"/>)"));
    EXPECT_TRUE (manager->getRootItem().isOpen());
}

} // namespace
