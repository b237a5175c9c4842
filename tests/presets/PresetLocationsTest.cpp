// Where the preset manager looks: the user's folders under the settings folder, and the
// factory folder under the data folders of $XDG_DATA_DIRS.

#include "presets/files/PresetLocations.h"

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using Quellmark::Misc::PresetLocations;

// One case of data-folder parsing: the raw text of the variable and the folders expected from it,
// in order.
struct DataFoldersRow
{
    const char* name;
    const char* value;
    std::initializer_list<const char*> expected;
};

// Per these rows, an empty value falls back to "/usr/local/share" then "/usr/share". Empty,
// relative and "~" entries are dropped and the rest keep their order. A value with no absolute
// entry gives an empty list, not the fallback.
const DataFoldersRow dataFoldersRows[] = {
    { "UnsetOrEmpty", "", { "/usr/local/share", "/usr/share" } },
    { "InOrder", "/opt/share:/usr/share", { "/opt/share", "/usr/share" } },
    { "RelativeEntriesIgnored", "share:./here:~/data:/abs", { "/abs" } },
    { "EmptyEntriesIgnored", "::/abs:", { "/abs" } },
    { "NothingAbsolute", "relative", {} },
};

class DataFoldersTest : public ::testing::TestWithParam<DataFoldersRow>
{
};

TEST_P (DataFoldersTest, OnlyAbsoluteEntriesCount)
{
    // The row's list goes into a juce::StringArray so the check uses StringArray equality, order
    // included.
    juce::StringArray expected;
    for (const auto* folder : GetParam().expected)
        expected.add (folder);

    EXPECT_EQ (PresetLocations::parseDataFolders (GetParam().value), expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, DataFoldersTest, ::testing::ValuesIn (dataFoldersRows), rowName);

class PresetLocationsTest : public ::testing::Test
{
protected:
    ~PresetLocationsTest() override { scratch.deleteRecursively(); }

    // The process id in the name keeps concurrent runs apart, and getNonexistentChildFile avoids
    // any leftover folder; nothing creates it until a test writes below it.
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("PresetLocationsTest_" + juce::String (getpid()), {}, false);
};

TEST_F (PresetLocationsTest, UserFilesLiveUnderTheSettingsFolder)
{
    const PresetLocations locations (scratch, {});

    EXPECT_EQ (locations.getUserFolder ("Zarn"), scratch.getChildFile ("Presets/Zarn"));
    EXPECT_EQ (locations.getFavoritesFile ("Zarn"), scratch.getChildFile ("Zarn.Favorites.xml"));
    EXPECT_EQ (locations.getFactoryFolder ("Zarn"), juce::File()) << "no data folders, no factory presets";
}

TEST_F (PresetLocationsTest, TheFirstDataFolderHoldingTheFactoryPresetsWins)
{
    // "first" holds only a folder of another name, so it is passed over; "second" and "third" both
    // qualify, and the earlier one in the list must win.
    const auto first = scratch.getChildFile ("first"), second = scratch.getChildFile ("second"), third = scratch.getChildFile ("third");
    first.getChildFile ("Quellmark/Presets/Other").createDirectory();
    second.getChildFile ("Quellmark/Presets/Zarn").createDirectory();
    third.getChildFile ("Quellmark/Presets/Zarn").createDirectory();

    const PresetLocations locations (scratch, { first.getFullPathName(), second.getFullPathName(), third.getFullPathName() });

    EXPECT_EQ (locations.getFactoryFolder ("Zarn"), second.getChildFile ("Quellmark/Presets/Zarn"));
}

} // namespace
