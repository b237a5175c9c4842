// Which row may be dragged and where it may be dropped, as a table over the browser's rows:
// each case asks the target row whether it takes the drag, drops it there whatever the
// answer, and compares the user folder on disk and the tree afterwards.

#include "BrowserFixture.h"
#include "NamedRows.h"

namespace
{

// One case of the drop table. Paths name rows by their place below the browser's root. draggable
// is what the source item's isMovable should answer, and accepted is what the target row's
// isInterestedInDragSource should answer.
struct DropRow
{
    const char* name;
    const char* dragged;
    const char* target;
    // These are two separate expectations: a non-draggable source must also be refused by the
    // target, so every row with draggable false also has accepted false.
    bool draggable, accepted;
    // The user folder's files afterwards, relative and sorted; the fixture's own when empty.
    const char* filesAfter;
    // Written before the manager starts.
    const char* extraUserPreset = nullptr;
    // When set, the source row comes from a second manager and browser over the same scratch
    // folders, while the target stays in this fixture's browser.
    bool fromAnotherInstance = false;
};

// An empty filesAfter makes the test compare against the files listed just before the drop, so
// every refused case demands that the disk is left exactly as it was.
constexpr const char* untouched = "";

// Take NameClashTakesTheNextNumber as an example. It writes an extra Soft.prs at the top of the
// user folder and drags it into Pads/Deeper, which already holds a Soft.prs, so the moved file
// must arrive as Soft(2).prs beside it.
const DropRow dropRows[] = {
    { "PresetIntoAnotherFolder", "User Presets/Mine", "User Presets/Pads/Deeper", true, true, "Pads/Deeper/Mine.prs|Pads/Deeper/Soft.prs|Pads/Warm.prs" },
    { "PresetUpToTheTopFolder", "User Presets/Pads/Warm", "User Presets", true, true, "Mine.prs|Pads/Deeper/Soft.prs|Warm.prs" },
    { "FolderWithItsPresetsIntoASibling", "User Presets/Pads/Deeper", "User Presets/Empty", true, true, "Empty/Deeper/Soft.prs|Mine.prs|Pads/Warm.prs" },
    { "NameClashTakesTheNextNumber", "User Presets/Soft", "User Presets/Pads/Deeper", true, true, "Mine.prs|Pads/Deeper/Soft(2).prs|Pads/Deeper/Soft.prs|Pads/Warm.prs", "Soft.prs" },
    { "PresetOntoAPresetIsRefused", "User Presets/Mine", "User Presets/Pads/Warm", true, false, untouched },
    { "PresetOntoItsOwnFolderIsRefused", "User Presets/Pads/Warm", "User Presets/Pads", true, false, untouched },
    { "FolderOntoItselfIsRefused", "User Presets/Pads", "User Presets/Pads", true, false, untouched },
    { "FolderIntoItsOwnSubFolderIsRefused", "User Presets/Pads", "User Presets/Pads/Deeper", true, false, untouched },
    { "PresetIntoAFactoryFolderIsRefused", "User Presets/Mine", "Factory Presets/Bass", true, false, untouched },
    { "FactoryPresetIsNotDraggable", "Factory Presets/Lead", "User Presets/Pads", false, false, untouched },
    { "FactoryFolderIsNotDraggable", "Factory Presets/Bass", "User Presets/Pads", false, false, untouched },
    { "TopFolderIsNotDraggable", "User Presets", "User Presets/Pads", false, false, untouched },
    { "RowOfAnotherInstancesBrowserIsRefused", "User Presets/Mine", "User Presets/Pads", true, false, untouched, nullptr, true },
};

class PresetDropRule : public BrowserFixture,
                       public ::testing::WithParamInterface<DropRow>
{
protected:
    // Finds every .prs file below the user folder, at any depth. It writes them as paths relative
    // to that folder, sorts them case-sensitively and joins them with "|", which is the format of
    // filesAfter.
    juce::String userFiles() const
    {
        juce::StringArray paths;
        for (const auto& file : user.findChildFiles (juce::File::findFiles, true, "*.prs"))
            paths.add (file.getRelativePathFrom (user));
        paths.sort (false);
        return paths.joinIntoString ("|");
    }

    // The files as the tree shows them: identifier paths below "User Presets".
    static void collectPresetPaths (const juce::TreeViewItem& item, juce::StringArray& paths)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            auto* child = item.getSubItem (i);
            // Every sub-item is assumed to be a BrowserItem. Its identifier is cut after "User
            // Presets/" and given ".prs", so "…/User Presets/Pads/Warm" becomes "Pads/Warm.prs",
            // in the same form userFiles produces.
            if (dynamic_cast<const BrowserItem*> (child)->isPresetFile())
                paths.add (child->getItemIdentifierString().fromFirstOccurrenceOf ("User Presets/", false, false) + ".prs");
            // Recurses into every child, presets as well as folders, so nested presets are found
            // however deep they sit.
            collectPresetPaths (*child, paths);
        }
    }

    juce::String treeFiles() const
    {
        juce::StringArray paths;
        collectPresetPaths (itemAt ("User Presets"), paths);
        // The same case-sensitive sort as userFiles, so the two strings can be compared as they
        // stand.
        paths.sort (false);
        return paths.joinIntoString ("|");
    }

    // Builds the drag details a real drag from this row would carry: the browser's drag
    // description, the row as source component, and a point inside it.
    static juce::DragAndDropTarget::SourceDetails dragFrom (BrowserRow& row)
    {
        return { BrowserRow::dragDescription, &row, { 5, 5 } };
    }
};

TEST_P (PresetDropRule, DecidesWhatMovesWhere)
{
    const auto& row = GetParam();
    // The extra preset has to be on disk before a manager scans the folder, so the browser and
    // then the manager it came from are dropped and a fresh manager is started.
    if (row.extraUserPreset != nullptr)
    {
        writePreset (user.getChildFile (row.extraUserPreset));
        browser.reset();
        manager.reset();
        startManager();
    }

    // A second instance on the same folders, with its own browser.
    std::unique_ptr<PresetManager> otherManager;
    std::unique_ptr<PresetTreeComponent> otherBrowser;
    BrowserRow* source = nullptr;
    if (row.fromAnotherInstance)
    {
        // A separate manager on the same scratch locations. Its items describe the same files but
        // are different objects from the fixture's own.
        otherManager = std::make_unique<PresetManager> (client, "Zarn", scratchLocations (scratch.getFolder()));
        otherManager->setWindowActions (&window);
        // The test owns the browser component that the second manager hands out.
        otherBrowser.reset (otherManager->getPresetTreeComponent());
        otherBrowser->setBounds (0, 0, browserWidth, browserHeight);
        otherBrowser->setVisible (true);
        auto* otherItem = otherManager->findItemByPath ("/PresetFiles/" + juce::String (row.dragged));
        ASSERT_NE (otherItem, nullptr);
        // Rows get a component only once they show, so the dragged item's folder is opened and
        // messages are delivered before its row is fetched.
        otherItem->getParentItem()->setOpen (true);
        deliverPendingMessages();
        source = dynamic_cast<BrowserRow*> (otherItem->getItemComponent());
        ASSERT_NE (source, nullptr);
    }
    else
    {
        source = &rowAt (row.dragged);
    }
    // Taken before any drop, so untouched cases have something to compare against.
    const auto filesBefore = userFiles();

    EXPECT_EQ (source->getItem()->isMovable(), row.draggable);
    auto& target = rowAt (row.target);
    EXPECT_EQ (target.isInterestedInDragSource (dragFrom (*source)), row.accepted);

    // The drop is made even when the target refused the drag, so itemDropped must enforce the same
    // rules on its own and not rely on isInterestedInDragSource having been asked.
    target.itemDropped (dragFrom (*source));
    deliverPendingMessages();

    const juce::String expected (row.filesAfter);
    EXPECT_EQ (userFiles(), expected.isEmpty() ? filesBefore : expected);
    // Whatever happened on disk, the tree must list the same user presets, which rules out a tree
    // that moved an item whose file stayed put.
    EXPECT_EQ (treeFiles(), userFiles()) << "the tree shows what is on disk";
    // Whether the drop was taken or refused, the target row must not stay highlighted as a drop
    // target.
    EXPECT_FALSE (target.isDragTarget());
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");

    // The second browser is released here, while its manager still exists.
    otherBrowser.reset();
}

INSTANTIATE_TEST_SUITE_P (Rows, PresetDropRule, ::testing::ValuesIn (dropRows), rowName);

// The file went from disk behind the browser's back: the move fails, and the tree still
// shows the preset where it was, with nothing new in the target folder.
TEST_F (BrowserFixture, ADropWhoseMoveFailsOnDiskLeavesTheTreeAsItWas)
{
    auto& source = rowAt ("User Presets/Mine");
    auto& target = rowAt ("User Presets/Pads/Deeper");
    // The file is removed from disk without telling the manager, so the tree still holds a row for
    // Mine.
    ASSERT_TRUE (user.getChildFile ("Mine.prs").deleteFile());

    const juce::DragAndDropTarget::SourceDetails details { BrowserRow::dragDescription, &source, { 5, 5 } };
    // The target still accepts, because the rule looks at the tree, which still has the preset.
    ASSERT_TRUE (target.isInterestedInDragSource (details));
    target.itemDropped (details);
    deliverPendingMessages();

    EXPECT_EQ (namesBelow (itemAt ("User Presets/Pads/Deeper")), juce::StringArray ("Soft"));
    // The item must still point at its old path and not at the target folder.
    EXPECT_EQ (itemAt<PresetManager::FileItem> ("User Presets/Mine").getFile(), user.getChildFile ("Mine.prs"));
    EXPECT_FALSE (user.getChildFile ("Pads/Deeper/Mine.prs").exists());
}

} // namespace
