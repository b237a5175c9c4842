// Several instances share one settings file, each with its own copy of the values: plug-in
// instances in one host, two hosts, the standalone program. A save writes only what its
// instance changed, over what the file holds by then, one save at a time; a reload takes the
// file's values and keeps the unsaved changes. Every test has a settings folder of its own.

#include "common/ApplicationPropertiesUser.h"
#include "common/files/FolderLock.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using Quellmark::Misc::ApplicationPropertiesUser;

struct SettingsSharing : ::testing::Test
{
    SettingsSharing()
    {
        ApplicationPropertiesUser before ("Zarn", folder);
        before.setValue ("Old", "old");
        before.setValue ("Shared", "before");
    }

    // What a fresh start would read.
    juce::StringPairArray inTheFile() const { return ApplicationPropertiesUser ("Zarn", folder).getAllProperties(); }

    static juce::StringPairArray values (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::StringPairArray result (false);
        for (const auto& [key, value] : pairs)
            result.set (key, value);
        return result;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnSettingsSharing" };
    const juce::File folder = scratch / "Quellmark";
};

TEST_F (SettingsSharing, EachSaveKeepsWhatTheOtherInstanceChanged)
{
    ApplicationPropertiesUser first ("Zarn", folder), second ("Zarn", folder);
    first.setValue ("First", "1");
    second.setValue ("Second", "2");
    second.removeValue ("Old");

    EXPECT_TRUE (first.save());
    EXPECT_TRUE (second.save());

    const auto all = values ({ { "Shared", "before" }, { "First", "1" }, { "Second", "2" } });
    EXPECT_EQ (inTheFile(), all);
    EXPECT_EQ (second.getAllProperties(), all) << "the copy holds the merged values";

    EXPECT_TRUE (first.reload());
    EXPECT_EQ (first.getAllProperties(), all);
}

TEST_F (SettingsSharing, AReloadKeepsTheUnsavedChangesAndTheyAreSavedLater)
{
    ApplicationPropertiesUser first ("Zarn", folder), second ("Zarn", folder);
    first.setValue ("Shared", "first's");
    first.removeValue ("Old");
    second.setValue ("Shared", "second's");
    second.setValue ("Second", "2");
    EXPECT_TRUE (second.save());

    EXPECT_TRUE (first.reload());
    EXPECT_EQ (first.getAllProperties(), values ({ { "Shared", "first's" }, { "Second", "2" } }));
    EXPECT_TRUE (first.needsToBeSaved());

    EXPECT_TRUE (first.save());
    EXPECT_EQ (inTheFile(), values ({ { "Shared", "first's" }, { "Second", "2" } }));
}

// Without the lock, a save between another's read and write undoes the other's key.
TEST_F (SettingsSharing, SavesOfTwoThreadsAtOnceLoseNoKey)
{
    constexpr int keysEach = 40;
    const auto saveKeys = [this] (const juce::String& prefix)
    {
        ApplicationPropertiesUser own ("Zarn", folder);
        for (int i = 0; i < keysEach; ++i)
        {
            own.setValue (prefix + juce::String (i), i);
            EXPECT_TRUE (own.save());
        }
    };

    std::thread other (saveKeys, "B");
    saveKeys ("A");
    other.join();

    const auto file = inTheFile();
    for (const auto* prefix : { "A", "B" })
        for (int i = 0; i < keysEach; ++i)
            EXPECT_TRUE (file.containsKey (prefix + juce::String (i))) << prefix << i;
}

TEST_F (SettingsSharing, SavesOfTwoProcessesAtOnceLoseNoKey)
{
    constexpr int keysEach = 40;
    ApplicationPropertiesUser own ("Zarn", folder); // its copy is older than what the child writes
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { ZARN_SETTINGS_WRITER, folder.getFullPathName(), "Child", juce::String (keysEach) }, 0));

    for (int i = 0; i < keysEach; ++i)
    {
        own.setValue ("Test" + juce::String (i), i);
        EXPECT_TRUE (own.save());
    }

    ASSERT_TRUE (child.waitForProcessToFinish (30000));
    EXPECT_EQ (child.getExitCode(), 0u);

    const auto file = inTheFile();
    for (const auto* prefix : { "Test", "Child" })
        for (int i = 0; i < keysEach; ++i)
            EXPECT_TRUE (file.containsKey (prefix + juce::String (i))) << prefix << i;
    EXPECT_EQ (file["Old"], "old");
}

// flock keeps no queue. A holder that takes the lock again at once after each save (save after
// save, each long on a grown file or a loaded machine) would find it free before a waiting
// process ever did, and keep it longer than that process waits: its save failed. Here the lock
// is held 100 ms at a time and taken again each time; the other process's save has its turn.
TEST_F (SettingsSharing, ASaveGetsItsTurnFromAHolderThatTakesTheLockAgainAndAgain)
{
    constexpr int runs = 5;
    for (int run = 0; run < runs; ++run)
    {
        std::atomic<bool> childDone { false };
        std::thread holder ([this, &childDone]
                            {
                                const auto giveUpAt = juce::Time::getMillisecondCounter() + 20000;
                                while (! childDone && juce::Time::getMillisecondCounter() < giveUpAt)
                                {
                                    const Quellmark::Misc::FolderLock held (folder);
                                    EXPECT_TRUE (held.isHeld());
                                    juce::Thread::sleep (100);
                                }
                            });

        juce::ChildProcess child;
        const auto started = child.start (juce::StringArray { ZARN_SETTINGS_WRITER, folder.getFullPathName(), "Run" + juce::String (run) + "_", "1" }, 0);
        const auto finished = started && child.waitForProcessToFinish (30000);
        childDone = true;
        holder.join();
        ASSERT_TRUE (finished);
        EXPECT_EQ (child.getExitCode(), 0u) << "run " << run;
    }

    const auto file = inTheFile();
    for (int run = 0; run < runs; ++run)
        EXPECT_TRUE (file.containsKey ("Run" + juce::String (run) + "_0")) << run;
}

} // namespace
