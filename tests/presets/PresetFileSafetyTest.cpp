// What the preset manager and the settings do when the disk says no: a full disk (a file-size
// limit that cuts a write short, as a full disk does, or a real full tmpfs), a read-only folder
// (another user's folder: the tests run as "nobody" when started as root), names that JUCE
// would read as a path of their own ("~", "~x", "..", names on disk that are not valid UTF-8),
// symbolic links to folders outside, oversized favourites, and settings, favourites and
// presets that are no regular files (a named pipe, links to a device, to nothing or to
// themselves, a huge sparse file, a folder). Every test runs in a scratch folder with a
// scratch HOME and working folder, and files planted outside the preset folders must stay
// untouched.

#include "common/ApplicationPropertiesUser.h"
#include "common/files/FileNotices.h"
#include "common/files/SafeFileWriter.h"
#include "presets/PresetManager.h"
#include "presets/files/FavoriteList.h"
#include "presets/files/FavoritesFile.h"
#include "presets/files/PresetFileOperations.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FileItem.h"
#include "presets/tree/PresetTreeRootItem.h"

#include "NamedRows.h"
#include "MessageLoop.h"
#include "PresetItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using Quellmark::Misc::ApplicationPropertiesUser;
using Quellmark::Misc::FavoritesFile;
using Quellmark::Misc::PresetLocations;
using Quellmark::Misc::PresetManager;
using Item = PresetManager::PresetTreeItemBase;
using FileItem = PresetManager::FileItem;
using FolderItem = PresetManager::DirectoryItem;
using RenameMode = PresetManager::FileRepresentingItem::RenameMode;

// Every refused write shows this exact title and message, and RecordingWindow joins the two with
// ": ". The tests compare whole error lists against it, so one refused change must show it exactly
// once.
const juce::String writeError = "Write Error: File could not be written!";

// Builds preset bytes as the text "ZPRS:" followed by the sound name, with no terminating zero,
// because getNumBytesAsUTF8 counts none. For example, presetData ("Lead") gives the 9 bytes
// "ZPRS:Lead", which FakeClient loads and then reports as soundName "Lead".
juce::MemoryBlock presetData (const juce::String& soundName)
{
    const auto text = "ZPRS:" + soundName;
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The client the manager talks to. It holds the current sound as raw bytes and hands them out on
// every save. It also records the notices it is sent, and it answers overwrite questions the way
// the test has set, so tests can both check and steer it.
struct FakeClient final : PresetManager::PresetClient
{
    juce::MemoryBlock sound = presetData ("init");

    // Always copies the whole current sound. To choose what the next save writes, a test assigns
    // client.sound just before calling it.
    void getPresetData (juce::MemoryBlock& destination) override { destination = sound; }
    // Accepts only data that starts with the ZPRS: prefix. Anything else is refused and leaves
    // sound as it was, which is why tests can check that soundName() is still "init" after an open
    // that should fail.
    bool setPresetData (const juce::MemoryBlock& data) override
    {
        if (! data.toString().startsWith ("ZPRS:"))
            return false;
        sound = data;
        return true;
    }
    juce::String getDefaultPresetName() const override { return "New Preset"; }
    // Replies at once with answerOverwrite. It is false by default, so a rename that asks is
    // refused unless a test sets it to true first.
    void confirmPresetOverwrite (std::unique_ptr<PresetOverwriteRequest> request) override { request->reply (answerOverwrite); }
    void reportFileNotice (const juce::String& text) override { notices.add (text); }
    // Returns what follows the first ":". For example, "ZPRS:init" gives "init". Every value that
    // presetData builds or setPresetData accepts holds that colon.
    juce::String soundName() const { return sound.toString().fromFirstOccurrenceOf (":", false, false); }

    // Every notice the manager reports, in the order they came. StrangeFile expects exactly one of
    // them, or none at all.
    juce::StringArray notices;
    bool answerOverwrite = false;
};

// Keeps each error box as "title: message". startRenaming does nothing here, so a rename command
// records only what it reports.
struct RecordingWindow final : PresetManager::WindowActions
{
    juce::StringArray errors;
    void startRenaming (PresetManager::FileRepresentingItem&) override {}
    void showError (const juce::String& title, const juce::String& message) override { errors.add (title + ": " + message); }
};

// Writes that go past the given size stop short and then fail, as on a full disk: a file-size
// limit cuts them short, or, with ZARN_TEST_REAL_FULL_DISK set (tests/presets/full-tmpfs.sh
// runs the tests so, on a small tmpfs of their own), a filler file takes all the room of the
// scratch folder's file system but the given bytes.
class DiskFullAfter
{
public:
    // ZARN_TEST_REAL_FULL_DISK picks the real file system. Without it, the per-process file-size
    // limit cuts writes short, and that limit also reaches files the test itself writes while the
    // object lives.
    DiskFullAfter (rlim_t bytes, const juce::File& scratchFolder)
    {
        if (std::getenv ("ZARN_TEST_REAL_FULL_DISK") != nullptr)
            fill (scratchFolder.getChildFile ("filler"), (off_t) bytes);
        else
            limitFileSize (bytes);
    }

    // Undoes whichever path the constructor took. A filler path is set only by fill, so when it is
    // empty the saved limit is restored instead.
    ~DiskFullAfter()
    {
        if (! filler.empty())
            ::unlink (filler.c_str());
        else
            ::setrlimit (RLIMIT_FSIZE, &saved);
    }

private:
    // By default, SIGXFSZ ends the process when a write crosses the limit. Ignoring it makes the
    // write stop short and then fail, as on a full disk. Only the soft limit changes. With 4096
    // bytes, an 8 KB preset stops at 4096 bytes.
    void limitFileSize (rlim_t bytes)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limit);
    }

    // filler is set before the open, so the destructor removes the file even when ASSERT_GE
    // returns early from this function.
    void fill (const juce::File& file, off_t bytesFree)
    {
        filler = file.getFullPathName().toStdString();
        const auto descriptor = ::open (filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (descriptor, 0);
        // The file is filled in 64 KiB blocks. The loop ends when write returns 0 or -1, and -1 is
        // expected to carry ENOSPC.
        const std::vector<char> block (1 << 16, 'x');
        off_t size = 0;
        for (ssize_t written; (written = ::write (descriptor, block.data(), block.size())) > 0;)
            size += written;
        EXPECT_EQ (errno, ENOSPC);
        // Gives bytesFree bytes back to the file system. For example, a filler of 1,000,000 bytes
        // with 4096 bytes asked for is cut to 995,904. std::max keeps the size at zero when the
        // filler is smaller than the room asked for.
        EXPECT_EQ (::ftruncate (descriptor, std::max<off_t> (0, size - bytesFree)), 0);
        ::close (descriptor);
    }

    // Zero until limitFileSize fills it. The destructor reads it only when no filler was made.
    rlimit saved {};
    std::string filler;
};

// The folder is read-only for the code run meanwhile: root, who may write anywhere, becomes
// "nobody" for the while.
class ReadOnlyFolder
{
public:
    // The mode is changed while the caller still owns the folder. Only then does root give up its
    // rights, because root passes mode checks and the folder would not refuse root anything.
    // switchedUser is true only if seteuid succeeded.
    explicit ReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
        if (::geteuid() == 0)
            if (const auto* nobody = ::getpwnam ("nobody"))
                switchedUser = ::seteuid (nobody->pw_uid) == 0;
    }
    // Root is taken back first, because as "nobody" the chmod back to 0755 would fail on a folder
    // that "nobody" does not own.
    ~ReadOnlyFolder()
    {
        if (switchedUser)
            (void) ::seteuid (0);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

private:
    juce::File folder;
    bool switchedUser = false;
};

// Every file below the folder with its bytes.
std::map<std::string, std::string> snapshot (const juce::File& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto path = entry.getFile().getRelativePathFrom (folder).toStdString();
        if (entry.isDirectory())
            files[path + "/"] = "";
        else
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            files[path] = bytes.toString().toStdString();
        }
    }
    return files;
}

// Gives each test a fresh scratch tree with its own HOME and working folder. It plants decoy files
// where a wrongly resolved name would land, and creates the PresetManager only when start is
// called.
class PresetFileSafety : public ::testing::Test
{
protected:
    // mkdtemp makes its folder 0700. Widening it lets the "nobody" user that ReadOnlyFolder
    // switches to reach the folders inside, so any refusal comes from the mode under test and not
    // from the scratch folder.
    PresetFileSafety()
    {
        ::chmod (scratch.getFullPathName().toRawUTF8(), 0755);
        // JUCE's createDirectory also makes the missing parents, so making user also creates
        // settings and settings/Presets.
        for (auto* folder : { &home, &work, &user })
            folder->createDirectory();

        // Kept so the destructor can put the caller's environment back. An empty value is taken to
        // mean HOME was unset.
        oldHome = std::getenv ("HOME");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        oldWorkingFolder = std::filesystem::current_path();
        // Relative paths now resolve into work, where the decoys below wait for any name that is
        // read as a path.
        std::filesystem::current_path (work.getFullPathName().toStdString());

        // What a wrong path would reach: the home and working folders, and the parent of the
        // preset folder.
        for (const auto& name : { "Mine.prs", "~.prs", "~Lead.prs", "~x.prs", "Planted.prs", ".prs" })
        {
            // The texts name both the place and the file, so a changed decoy shows which wrong
            // path reached it. "~", "~x" and the empty name catch tilde expansion and empty names,
            // whether they were read against HOME or against the working folder.
            writeFile (home.getChildFile (name), "home's " + juce::String (name));
            writeFile (work.getChildFile (name), "working folder's " + juce::String (name));
        }
        // This is where ".." from the user folder leads: settings/Presets.
        writeFile (user.getParentDirectory().getChildFile ("Mine.prs"), "beside the preset folder");
    }

    // The manager is destroyed first, so anything it writes on the way out still lands in the
    // scratch tree. The working folder is restored before remove_all deletes the folder it was in.
    ~PresetFileSafety() override
    {
        manager.reset();
        std::filesystem::current_path (oldWorkingFolder);
        if (oldHome.empty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", oldHome.c_str(), 1);
        std::filesystem::remove_all (scratch.getFullPathName().toStdString());
    }

    // Used only to set up and plant files. It creates the parent folders and writes through JUCE,
    // not through the writer under test.
    static void writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    static juce::String textOf (const juce::File& file) { return file.loadFileAsString(); }

    // For example, with "The stars are as they were." this gives the favourites error with the
    // full path of the favourites file.
    juce::String favoritesWriteError (const juce::String& consequence) const
    {
        return "Write Error: " + favoritesFile.getFullPathName() + " could not be written! " + consequence;
    }

    // Tests plant their files before calling this, so the manager's tree and its favourites see
    // them. The window is set before readFavorites, so problems reported while reading have
    // somewhere to go.
    PresetManager& start()
    {
        manager = std::make_unique<PresetManager> (client, "Zarn", PresetLocations (settings, {}));
        manager->setWindowActions (&window);
        manager->readFavorites();
        return *manager;
    }

    template <typename ItemType = Item>
    ItemType& itemAt (const juce::String& path) const { return presetItemAt<ItemType> (*manager, path); }

    // Relies on the user folder being the root's last sub-item. The cast is dereferenced without
    // any check.
    FolderItem& userItem() const
    {
        auto& root = manager->getRootItem();
        return *dynamic_cast<FolderItem*> (root.getSubItem (root.getNumSubItems() - 1));
    }

    // Everything outside the preset folder that a wrong path could reach.
    std::map<std::string, std::string> outside() const
    {
        // The work entries get a "work/" prefix, so that home's "Mine.prs" and the working
        // folder's "Mine.prs" stay two separate keys. The file beside the preset folder is kept
        // under "beside".
        auto files = snapshot (home);
        for (const auto& [path, bytes] : snapshot (work))
            files["work/" + path] = bytes;
        files["beside"] = textOf (user.getParentDirectory().getChildFile ("Mine.prs")).toStdString();
        return files;
    }

    // Renames and moves of a starred preset and of a folder holding one while the favourites
    // cannot be written (for as long as the guard lives): each is undone and said so, and the
    // stars stay with their files. A preset without a star is renamed as always.
    void checkStarredMovesAreUndone (const std::function<std::shared_ptr<void>()>& favouritesCannotBeWritten)
    {
        // The guard returns shared_ptr<void>, so either DiskFullAfter or ReadOnlyFolder can be
        // held. Its destructor runs when the inner block ends.
        writeFile (user.getChildFile ("Bank/Lead.prs"), "ZPRS:Lead");
        writeFile (user.getChildFile ("Bank/Pad.prs"), "ZPRS:Pad");
        user.getChildFile ("Crate").createDirectory();
        // More than 4 KiB of favourites.
        for (int i = 0; i < 50; ++i)
            writeFile (user.getChildFile ("Fill/A rather long preset name to fill the favourites file " + juce::String (i) + ".prs"), "ZPRS:x");
        // Someone else may rename what is in the user folder; the favourites are ours alone.
        for (const auto& entry : juce::RangedDirectoryIterator (user, true, "*", juce::File::findDirectories))
            ::chmod (entry.getFile().getFullPathName().toRawUTF8(), 0777);
        ::chmod (user.getFullPathName().toRawUTF8(), 0777);
        // Started only after the chmods, so the tree reflects the final modes.
        start();

        auto& lead = itemAt<FileItem> ("/PresetFiles/User Presets/Bank/Lead");
        auto& bank = itemAt<FolderItem> ("/PresetFiles/User Presets/Bank");
        auto& crate = itemAt<FolderItem> ("/PresetFiles/User Presets/Crate");
        lead.setFavorite (true);
        for (int i = 0; i < 50; ++i)
            itemAt<FileItem> ("/PresetFiles/User Presets/Fill/A rather long preset name to fill the favourites file " + juce::String (i)).setFavorite (true);
        // The favourites are stored before the guard. What the undone operations must keep is
        // therefore the file on disk, favouritesBefore, and not a pending change.
        ASSERT_TRUE (manager->writeFavoritesIfChanged());
        const auto favouritesBefore = textOf (favoritesFile);
        const auto starsBefore = manager->getFavoriteList().getPresetPaths();

        {
            const auto guard = favouritesCannotBeWritten();
            // Each starred rename or move would need a favourites write. With the guard in place,
            // all four are refused and undone. Pad has no star, so its rename goes through.
            lead.renameTo ("Lead2", RenameMode::keepBoth);
            EXPECT_FALSE (lead.moveInto (crate));
            bank.renameTo ("Bank2", RenameMode::keepBoth);
            EXPECT_FALSE (bank.moveInto (crate));
            itemAt<FileItem> ("/PresetFiles/User Presets/Bank/Pad").renameTo ("Pad2", RenameMode::keepBoth);
            // Messages are delivered while the guard still lives, so any writes they post also
            // meet the failing disk or folder.
            deliverPendingMessages();
        }

        // One box for each starred operation, in the order they were run. The unstarred rename of
        // Pad adds none.
        const juce::String expected[] { favoritesWriteError ("\"Lead\" keeps its old name, so that its star is not lost."),
                                        favoritesWriteError ("\"Lead\" stays where it was, so that its star is not lost."),
                                        favoritesWriteError ("\"Bank\" keeps its old name, so that the stars of the presets in it are not lost."),
                                        favoritesWriteError ("\"Bank\" stays where it was, so that the stars of the presets in it are not lost.") };
        EXPECT_EQ (window.errors, juce::StringArray (expected, 4));
        EXPECT_EQ (lead.getFile(), user.getChildFile ("Bank/Lead.prs"));
        EXPECT_EQ (bank.getFile(), user.getChildFile ("Bank"));
        EXPECT_EQ (textOf (lead.getFile()), "ZPRS:Lead");
        EXPECT_TRUE (user.getChildFile ("Bank/Pad2.prs").existsAsFile());
        EXPECT_EQ (namesBelow (crate), juce::StringArray());
        EXPECT_TRUE (lead.isFavorite());
        EXPECT_EQ (manager->getFavoriteList().getPresetPaths(), starsBefore);
        EXPECT_EQ (textOf (favoritesFile), favouritesBefore);

        // Room again: the rename is stored at once.
        lead.renameTo ("Lead2", RenameMode::keepBoth);
        // The stored path follows the rename, and the count staying at 4 shows that this write
        // reported nothing.
        EXPECT_TRUE (textOf (favoritesFile).contains ("\"/PresetFiles/User Presets/Bank/Lead2\""));
        EXPECT_EQ (window.errors.size(), 4);
    }

    // Declared first, so JUCE is set up before the File members are made and shut down after they
    // are gone.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // mkdtemp fills in the XXXXXX in the temporary string's buffer and returns that buffer.
    // juce::String copies it before the temporary ends.
    const juce::File scratch { juce::String (::mkdtemp ((std::filesystem::temp_directory_path() / "PresetFileSafety_XXXXXX").string().data())) };
    const juce::File home = scratch.getChildFile ("home");
    const juce::File work = scratch.getChildFile ("work");
    const juce::File settings = scratch.getChildFile ("settings");
    // Three levels below scratch (settings/Presets/Zarn), so "../../../" from here reaches
    // scratch. The relative links below count on this.
    const juce::File user = settings.getChildFile ("Presets/Zarn");
    const juce::File favoritesFile = settings.getChildFile ("Zarn.Favorites.xml");
    std::string oldHome;
    std::filesystem::path oldWorkingFolder;
    FakeClient client;
    RecordingWindow window;
    // Empty until start. The destructor resets it before the scratch tree is removed.
    std::unique_ptr<PresetManager> manager;
};

//==============================================================================
// A full disk: the old file stays byte for byte, no temporary file is left, the player is told.

struct FullDiskRow
{
    const char* name;
    // How many bytes a file may still grow, or how many a real full disk still has free.
    rlim_t bytesFree;
};

// Zero bytes fails the first write. 4096 bytes fails part of the way through an 8 KB preset.
const FullDiskRow fullDiskRows[] { { "NoByteFree", 0 }, { "FourKiBFree", 4096 } };

class FullDisk : public PresetFileSafety, public ::testing::WithParamInterface<FullDiskRow>
{
protected:
    // 8 KB of sound, more than the disk takes.
    static juce::String largeSound() { return juce::String::repeatedString ("sound ", 1400); }
};

// The snapshot is taken after start, so only changes made under the full disk can make it differ.
// A temporary left behind would show up as an extra key.
TEST_P (FullDisk, SavingAPresetLeavesNoBrokenFileAndSaysWriteError)
{
    writeFile (user.getChildFile ("New Preset.prs"), "ZPRS:old");
    start();
    client.sound = presetData (largeSound());
    const auto before = snapshot (user);

    {
        // The limit is lifted when the block ends, so the checks below read and compare without
        // it.
        const DiskFullAfter full (GetParam().bytesFree, scratch);
        manager->saveCurrentPreset();
        EXPECT_FALSE (itemAt<FileItem> ("/PresetFiles/User Presets/New Preset").savePreset());
    }

    EXPECT_EQ (snapshot (user), before);
    // Still exactly one row: the failed saves added no second "New Preset" row.
    EXPECT_EQ (namesBelow (userItem()), juce::StringArray ("New Preset"));
    EXPECT_EQ (window.errors, juce::StringArray (writeError));
}

TEST_P (FullDisk, StarringKeepsTheOldFavouritesFileSaysWriteErrorAndTheStarsGoOut)
{
    // Sixty long names, so the favourites document outgrows 4096 bytes.
    for (int i = 0; i < 60; ++i)
        writeFile (user.getChildFile ("A rather long preset name to fill the favourites file " + juce::String (i) + ".prs"), "ZPRS:x");
    // A favourites file with two lists. Its text must survive byte for byte.
    writeFile (favoritesFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FAVORITES><FAVLIST name=\"Default\" type=\"Presets\"/><FAVLIST name=\"Other\" type=\"Presets\"/></FAVORITES>\n");
    const auto before = textOf (favoritesFile);
    start();

    const auto star = [this] (int i) -> FileItem& { return itemAt<FileItem> ("/PresetFiles/User Presets/A rather long preset name to fill the favourites file " + juce::String (i)); };

    {
        const DiskFullAfter full (GetParam().bytesFree, scratch);
        // Sixty stars set one after another under a full disk give a single error box, as the
        // check below requires.
        for (int i = 0; i < 60; ++i)
            star (i).setFavorite (true);
        deliverPendingMessages();
    }

    EXPECT_EQ (textOf (favoritesFile), before);
    // A failed write must not be mistaken for an unreadable file, so nothing may be set aside.
    EXPECT_EQ (snapshot (settings).count ("Zarn.Favorites.xml.unreadable"), 0u);
    EXPECT_EQ (window.errors, juce::StringArray (favoritesWriteError ("The stars are as they were.")));
    EXPECT_FALSE (star (0).isFavorite() || star (59).isFavorite()) << "stars that could not be stored go out";
    // The stars that could not be stored are gone from the favourites list as well as from the
    // rows.
    EXPECT_EQ (manager->getFavoriteList().getNumSubItems(), 0);

    // Room again: a star is written.
    star (59).setFavorite (true);
    deliverPendingMessages();
    EXPECT_TRUE (textOf (favoritesFile).contains ("fill the favourites file 59"));
    // Still one error: the star written after the disk had room again reports nothing.
    EXPECT_EQ (window.errors.size(), 1);
}

TEST_P (FullDisk, RenamingOrMovingAStarredPresetIsUndoneAndSaysWhy)
{
    // Wraps DiskFullAfter for the guard signature. Each operation inside
    // checkStarredMovesAreUndone meets the same limit.
    checkStarredMovesAreUndone ([this] { return std::make_shared<DiskFullAfter> (GetParam().bytesFree, scratch); });
}

TEST_P (FullDisk, SavingTheSettingsKeepsTheOldFileAndReportsFailure)
{
    const auto file = settings.getChildFile ("Zarn.prop");
    writeFile (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"Kept\" val=\"1\"/></PROPERTIES>\n");
    const auto before = snapshot (settings);

    {
        const DiskFullAfter full (GetParam().bytesFree, scratch);
        // Built inside the full-disk block, so its destructor's save also meets the full disk. The
        // new value is 16 × 400 = 6400 bytes, larger than both rows allow.
        ApplicationPropertiesUser properties ("Zarn", settings);
        properties.setValue ("LastState", juce::String::repeatedString ("0123456789abcdef", 400));
        EXPECT_FALSE (properties.save());
        // Also false, because the first failed save leaves the change unsaved.
        EXPECT_FALSE (properties.saveIfNeeded());
    } // the destructor's save fails too

    EXPECT_EQ (snapshot (settings), before);

    // Made after the limit is lifted, to show that the old file can still be read.
    ApplicationPropertiesUser reread ("Zarn", settings);
    EXPECT_EQ (reread.getValue ("Kept"), "1");
}

INSTANTIATE_TEST_SUITE_P (Rows, FullDisk, ::testing::ValuesIn (fullDiskRows), rowName);

// The old text is 17 bytes and the new one is 3. A write that did not replace the file whole could
// leave "new" followed by the old tail. The mode 0640 shows that the old mode was carried over to
// the new file.
TEST_F (PresetFileSafety, TheSafeWriterKeepsPermissionsAndReplacesWhole)
{
    const auto file = settings.getChildFile ("kept.txt");
    writeFile (file, "a longer old text");
    ::chmod (file.getFullPathName().toRawUTF8(), 0640);

    EXPECT_TRUE (Quellmark::Misc::replaceFileSafely (file, juce::String ("new")));

    struct stat status {};
    ::stat (file.getFullPathName().toRawUTF8(), &status);
    EXPECT_EQ (status.st_mode & 0777, 0640u);
    EXPECT_EQ (textOf (file), "new");
    // A folder at the target path is refused.
    EXPECT_FALSE (Quellmark::Misc::replaceFileSafely (settings, juce::String ("not over a folder")));
}

//==============================================================================
// Names: a path is always the plain name inside its folder.

struct NameRow
{
    const char* name;
    const char* newName;
    // The file the preset "Mine" has afterwards, relative to the user folder; "" for no change.
    const char* renamedFile;
};

// The three tilde names are plain names inside the folder, not home folders. The other rows are
// refused, so both the preset and the folder keep their names.
const NameRow nameRows[] {
    { "Tilde", "~", "~.prs" },
    { "TildeName", "~x", "~x.prs" },
    { "TildeUser", "~nobody", "~nobody.prs" },
    { "TildeSlash", "~/x", "" },
    { "DotDot", "..", "" },
    { "Dot", ".", "" },
    { "Slash", "a/b", "" },
    { "Empty", "", "" },
};

class Names : public PresetFileSafety, public ::testing::WithParamInterface<NameRow>
{
};

TEST_P (Names, RenamingAPresetOrFolderStaysInItsFolder)
{
    writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
    writeFile (user.getChildFile ("Bank/Deep.prs"), "ZPRS:Deep");
    start();
    const auto outsideBefore = outside();

    auto& preset = itemAt<FileItem> ("/PresetFiles/User Presets/Mine");
    auto& folder = itemAt<FolderItem> ("/PresetFiles/User Presets/Bank");
    // The preset and the folder get the same new name, so the same row checks both kinds of item.
    preset.renameTo (GetParam().newName, RenameMode::keepBoth);
    folder.renameTo (GetParam().newName, RenameMode::keepBoth);

    const juce::String renamed (GetParam().renamedFile);
    const auto presetFile = renamed.isEmpty() ? juce::String ("Mine.prs") : renamed;
    const auto folderName = renamed.isEmpty() ? juce::String ("Bank") : renamed.upToLastOccurrenceOf (".prs", false, false);
    // The full path is compared as text, so a name that was resolved elsewhere, such as to HOME,
    // fails here.
    EXPECT_EQ (preset.getFile().getFullPathName(), user.getFullPathName() + "/" + presetFile);
    EXPECT_EQ (folder.getFile().getFullPathName(), user.getFullPathName() + "/" + folderName);
    EXPECT_EQ (textOf (preset.getFile()), "ZPRS:Mine");
    // Deep.prs is still inside the folder under its new name, unchanged, so the folder was
    // renamed, not recreated.
    EXPECT_EQ (textOf (folder.getFile().getChildFile ("Deep.prs")), "ZPRS:Deep");
    EXPECT_EQ (outside(), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P (Rows, Names, ::testing::ValuesIn (nameRows), rowName);

// A preset whose file name starts with "~", in a folder that is renamed: its path follows
// the folder, and every operation on it stays there.
struct TildeFileRow
{
    const char* name;
    // Receives the fixture, the ~Lead item after its folder was renamed, and the manager.
    std::function<void (PresetFileSafety&, FileItem&, PresetManager&)> operation;
    // The user folder's files afterwards (besides Other.prs, which only the overwrite uses).
    std::map<std::string, std::string> expected;
    const char* sound;
};

class TildeFile : public PresetFileSafety, public ::testing::WithParamInterface<TildeFileRow>
{
};

// Overwrite renames Other onto ~Lead. ~Lead.prs then holds Other's bytes and Other.prs is gone,
// which is why the expected maps never list it. Open is the only row that loads Lead.
const TildeFileRow tildeFileRows[] {
    { "Open", [] (PresetFileSafety&, FileItem& item, PresetManager&) { item.open(); },
      { { "Bank2/", "" }, { "Bank2/~Lead.prs", "ZPRS:Lead" }, { "Target/", "" } }, "Lead" },
    { "Delete", [] (PresetFileSafety&, FileItem& item, PresetManager&) { EXPECT_TRUE (item.deleteItem()); },
      { { "Bank2/", "" }, { "Target/", "" } }, "init" },
    { "Move", [] (PresetFileSafety&, FileItem& item, PresetManager& manager)
      { EXPECT_TRUE (item.moveInto (*dynamic_cast<FolderItem*> (manager.findItemByPath ("/PresetFiles/User Presets/Target")))); },
      { { "Bank2/", "" }, { "Target/", "" }, { "Target/~Lead.prs", "ZPRS:Lead" } }, "init" },
    { "Overwrite", [] (PresetFileSafety&, FileItem&, PresetManager& manager)
      { dynamic_cast<FileItem*> (manager.findPresetByPath ("/PresetFiles/User Presets/Bank2/Other"))->renameTo ("~Lead", RenameMode::overwrite); },
      { { "Bank2/", "" }, { "Bank2/~Lead.prs", "ZPRS:Other" }, { "Target/", "" } }, "init" },
};

TEST_P (TildeFile, FollowsItsRenamedFolderForOpenDeleteMoveAndOverwrite)
{
    writeFile (user.getChildFile ("Bank/~Lead.prs"), "ZPRS:Lead");
    user.getChildFile ("Target").createDirectory();
    // Other.prs is planted only for the Overwrite row, so the other rows' snapshots match without
    // it.
    const bool overwrite = juce::String (GetParam().name) == "Overwrite";
    if (overwrite)
        writeFile (user.getChildFile ("Bank/Other.prs"), "ZPRS:Other");
    start();
    const auto outsideBefore = outside();

    // The folder is renamed first, so every later operation must use the updated path. A "~Lead"
    // name read on its own as a path would not lead to Bank2.
    itemAt<FolderItem> ("/PresetFiles/User Presets/Bank").renameTo ("Bank2", RenameMode::keepBoth);
    auto& lead = itemAt<FileItem> ("/PresetFiles/User Presets/Bank2/~Lead");
    EXPECT_EQ (lead.getFile().getFullPathName(), user.getFullPathName() + "/Bank2/~Lead.prs");

    GetParam().operation (*this, lead, *manager);

    EXPECT_EQ (snapshot (user), GetParam().expected);
    EXPECT_EQ (client.soundName(), GetParam().sound);
    EXPECT_EQ (outside(), outsideBefore);
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Rows, TildeFile, ::testing::ValuesIn (tildeFileRows), rowName);

TEST_F (PresetFileSafety, NewPresetsAndFoldersGetFreeNamesInsideTheirFolder)
{
    start();
    // "~.prs" is taken exactly as given, inside the user folder. The two names that would leave
    // the folder give no item at all.
    auto* preset = userItem().addNewPresetFile ("~.prs");
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getFile().getFullPathName(), user.getFullPathName() + "/~.prs");
    EXPECT_EQ (userItem().addNewPresetFile ("../Escape.prs"), nullptr);
    EXPECT_EQ (userItem().addNewPresetFile (".."), nullptr);
}

//==============================================================================
// A read-only preset or settings folder: every refused change says "Write Error".

struct ReadOnlyRow
{
    const char* name;
    std::function<void (PresetFileSafety&, PresetManager&)> operation;
};

class ReadOnly : public PresetFileSafety, public ::testing::WithParamInterface<ReadOnlyRow>
{
};

// Each row changes the user folder once: a rename, a delete, a new folder, and a drop through
// acceptItem.
const ReadOnlyRow readOnlyRows[] {
    { "Rename", [] (PresetFileSafety&, PresetManager& manager)
      { dynamic_cast<FileItem*> (manager.findPresetByPath ("/PresetFiles/User Presets/Mine"))->renameTo ("Yours", RenameMode::keepBoth); } },
    { "Delete", [] (PresetFileSafety&, PresetManager& manager)
      { dynamic_cast<FileItem*> (manager.findPresetByPath ("/PresetFiles/User Presets/Mine"))->runMenuCommand (PresetManager::FileRepresentingItem::deleteCommand); } },
    { "NewFolder", [] (PresetFileSafety&, PresetManager& manager)
      { dynamic_cast<FolderItem*> (manager.findItemByPath ("/PresetFiles/User Presets"))->runMenuCommand (PresetManager::FileRepresentingItem::createFolderCommand); } },
    { "Move", [] (PresetFileSafety&, PresetManager& manager)
      { auto* target = dynamic_cast<FolderItem*> (manager.findItemByPath ("/PresetFiles/User Presets/Bank"));
        target->acceptItem (*manager.findPresetByPath ("/PresetFiles/User Presets/Mine")); } },
};

TEST_P (ReadOnly, APresetFolderThatRefusesAChangeSaysWriteError)
{
    writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
    user.getChildFile ("Bank").createDirectory();
    start();
    const auto before = snapshot (user);
    // Checks the tree rows as well as the disk, so a refused change must not leave a row for a
    // file that is not there.
    const auto namesBefore = namesBelow (userItem());

    {
        const ReadOnlyFolder readOnly (user);
        GetParam().operation (*this, *manager);
        // Messages are delivered while the folder is still read-only, so deferred work also meets
        // the refusal.
        deliverPendingMessages();
    }

    // Exactly one box, whether the change came through a call, a menu command or a drop.
    EXPECT_EQ (window.errors, juce::StringArray (writeError));
    EXPECT_EQ (snapshot (user), before);
    EXPECT_EQ (namesBelow (userItem()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P (Rows, ReadOnly, ::testing::ValuesIn (readOnlyRows), rowName);

TEST_F (PresetFileSafety, AStarThatCannotBeWrittenSaysWriteErrorAndGoesOut)
{
    writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
    start();

    {
        // The favourites file does not exist yet and cannot be created in a read-only settings
        // folder.
        const ReadOnlyFolder readOnly (settings);
        itemAt<FileItem> ("/PresetFiles/User Presets/Mine").setFavorite (true);
        deliverPendingMessages();
    }

    EXPECT_FALSE (favoritesFile.exists());
    EXPECT_EQ (window.errors, juce::StringArray (favoritesWriteError ("The stars are as they were.")));
    EXPECT_FALSE (itemAt<FileItem> ("/PresetFiles/User Presets/Mine").isFavorite());
}

TEST_F (PresetFileSafety, RenamingOrMovingAStarredPresetIsUndoneWhenTheFavouritesFolderIsReadOnly)
{
    checkStarredMovesAreUndone ([this] { return std::make_shared<ReadOnlyFolder> (settings); });
}

//==============================================================================
// Symbolic links to folders: followed only inside the preset folder, each real folder once,
// to a bounded depth.

TEST_F (PresetFileSafety, LinkedFoldersOutsideThePresetFolderAreNotScanned)
{
    // Home leads outside the preset folder. Up leads to its parent and Self back to itself. AAA
    // leads to Bank, which is already listed, so only Bank appears.
    writeFile (user.getChildFile ("Bank/Deep.prs"), "ZPRS:Deep");
    std::filesystem::create_directory_symlink (home.getFullPathName().toStdString(), (user.getFullPathName() + "/Home").toStdString());
    std::filesystem::create_directory_symlink ("..", (user.getFullPathName() + "/Up").toStdString());
    std::filesystem::create_directory_symlink (".", (user.getFullPathName() + "/Self").toStdString());
    std::filesystem::create_directory_symlink ("Bank", (user.getFullPathName() + "/AAA").toStdString());

    start();

    EXPECT_EQ (namesBelow (userItem()), juce::StringArray ("Bank"));
    EXPECT_EQ (namesBelow (itemAt ("/PresetFiles/User Presets/Bank")), juce::StringArray ("Deep"));
}

TEST_F (PresetFileSafety, ALinkToTheFileSystemRootEndsAtOnce)
{
    // A link to the root is outside the preset folder, so nothing is scanned through it.
    std::filesystem::create_directory_symlink ("/", (user.getFullPathName() + "/Root").toStdString());
    start();
    EXPECT_EQ (userItem().getNumSubItems(), 0);
}

TEST_F (PresetFileSafety, FoldersDeeperThanTheBoundAreLeftOut)
{
    juce::String path;
    // Builds "/d1/d2/…" three levels deeper than the bound, so Deepest.prs lies beyond it.
    for (int depth = 1; depth <= FolderItem::maxFolderDepth + 3; ++depth)
        path << "/d" << depth;
    writeFile (juce::File (user.getFullPathName() + path + "/Deepest.prs"), "ZPRS:Deepest");
    start();

    // Steps into the first child from the user folder and counts one for each item that has
    // children. The walk stops at the first item without children, so a shown Deepest.prs would
    // add one to the count.
    int depth = 0;
    for (const juce::TreeViewItem* item = &userItem(); item->getNumSubItems() > 0; item = item->getSubItem (0))
        ++depth;
    EXPECT_EQ (depth, FolderItem::maxFolderDepth);
}

//==============================================================================
// Names that are not valid UTF-8: listed under a readable name, and left as they are.

// Every entry below the folder by the bytes of its path, with the bytes of each file.
std::map<std::string, std::string> rawSnapshot (const std::filesystem::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
    {
        auto& bytes = entries[entry.path().lexically_relative (folder).native()];
        if (entry.is_regular_file())
        {
            std::ifstream stream (entry.path(), std::ios::binary);
            bytes.assign (std::istreambuf_iterator<char> (stream), {});
        }
    }
    return entries;
}

// The character that the listed names and the refusals use for each unreadable sequence.
const auto fffd = juce::String::charToString ((juce::juce_wchar) 0xfffd);

struct UnreadableRow
{
    const char* name;
    std::function<void (PresetManager&, FakeClient&)> operation;
    // A part of the "Name Error" box.
    const char* refusal;
};

// Tests write "?" for each replacement character. For example, "Caf? Lead" becomes the listed name
// with fffd in place of "?".
FileItem& unreadable (PresetManager& manager, const juce::String& name)
{
    return presetItemAt<FileItem> (manager, "/PresetFiles/User Presets/" + name.replace ("?", fffd));
}

FolderItem& unreadableFolder (PresetManager& manager)
{
    return presetItemAt<FolderItem> (manager, "/PresetFiles/User Presets/Bank" + fffd);
}

// Some operations also check their result: Open must fail and keep "init", Star must not keep the
// star, and SaveTarget must not become the active user folder. The last column is the part of the
// Name Error box each one expects.
const UnreadableRow unreadableRows[] {
    { "Open", [] (PresetManager& m, FakeClient& c) { EXPECT_FALSE (unreadable (m, "Caf? Lead").openPreset (true)); EXPECT_EQ (c.soundName(), "init"); },
      "The name of \"Caf\xef\xbf\xbd Lead\" is not valid UTF-8" },
    { "OpenInsideAnUnreadableFolder", [] (PresetManager& m, FakeClient&) { presetItemAt<FileItem> (m, "/PresetFiles/User Presets/Bank" + fffd + "/Inner").open(); },
      "the folder \"Bank\xef\xbf\xbd\", which holds \"Inner\", is not valid UTF-8" },
    { "Rename", [] (PresetManager& m, FakeClient&) { unreadable (m, "??????X").renameTo ("Fixed", RenameMode::keepBoth); },
      "so Zarn can neither open, rename, move, delete nor star it. Rename it with a file manager" },
    { "RenameTheFolder", [] (PresetManager& m, FakeClient&) { unreadableFolder (m).runMenuCommand (PresetManager::FileRepresentingItem::renameCommand); },
      "nor save into it" },
    { "Delete", [] (PresetManager& m, FakeClient&) { unreadable (m, "Caf? Lead").runMenuCommand (PresetManager::FileRepresentingItem::deleteCommand); },
      "neither open, rename, move, delete nor star it" },
    { "Move", [] (PresetManager& m, FakeClient&) { EXPECT_FALSE (unreadable (m, "??????X").moveInto (presetItemAt<FolderItem> (m, "/PresetFiles/User Presets/Target"))); },
      "is not valid UTF-8" },
    { "DropIntoAnUnreadableFolder", [] (PresetManager& m, FakeClient&) { unreadableFolder (m).acceptItem (presetItemAt<FileItem> (m, "/PresetFiles/User Presets/Plain")); },
      "the folder \"Bank\xef\xbf\xbd\" is not valid UTF-8" },
    { "Star", [] (PresetManager& m, FakeClient&) { unreadable (m, "Caf? Lead").setFavorite (true); EXPECT_FALSE (unreadable (m, "Caf? Lead").isFavorite()); },
      "neither open, rename, move, delete nor star it" },
    { "NewFolderInside", [] (PresetManager& m, FakeClient&) { unreadableFolder (m).runMenuCommand (PresetManager::FileRepresentingItem::createFolderCommand); },
      "nor save into it" },
    { "SaveTarget", [] (PresetManager& m, FakeClient&) { unreadableFolder (m).open(); EXPECT_NE (m.getActiveUserFolder(), &unreadableFolder (m)); },
      "nor save into it" },
};

class UnreadableNames : public PresetFileSafety, public ::testing::WithParamInterface<UnreadableRow>
{
protected:
    // Runs after the fixture constructor, so the user folder and the decoys already exist. Plain
    // and Target are readable partners for the move and the drop.
    void SetUp() override
    {
        writeRaw ("Caf\xe9 Lead.prs", "ZPRS:Cafe");
        // Leniently decoded this is "../X.prs".
        writeRaw ("\xc0\xae\xc0\xae\xc0\xafX.prs", "ZPRS:X");
        // A readable file and a subfolder below an unreadable folder. Their own names are valid,
        // yet their paths are still not.
        writeRaw ("Bank\xff/Inner.prs", "ZPRS:Inner");
        writeRaw ("Bank\xff/Sub/Deep.prs", "ZPRS:Deep");
        writeFile (user.getChildFile ("Plain.prs"), "ZPRS:Plain");
        user.getChildFile ("Target").createDirectory();
    }

    // std::filesystem passes the bytes of the path to the disk unchanged, while juce::File would
    // first turn them into a String.
    void writeRaw (const std::string& relativePath, const std::string& bytes) const
    {
        const auto path = std::filesystem::path (user.getFullPathName().toStdString()) / relativePath;
        std::filesystem::create_directories (path.parent_path());
        std::ofstream (path, std::ios::binary) << bytes;
    }

    std::filesystem::path userOnDisk() const { return user.getFullPathName().toStdString(); }
};

TEST_F (UnreadableNames, AreListedWithAReplacementCharacterForEachUnreadableSequence)
{
    start();

    // Each unreadable sequence becomes one replacement character, as the counts of fffd in the
    // expected names show.
    EXPECT_EQ (namesBelow (userItem()), juce::StringArray ("Bank" + fffd, "Target", "Caf" + fffd + " Lead", "Plain", juce::String::repeatedString (fffd, 6) + "X"));
    EXPECT_EQ (namesBelow (unreadableFolder (*manager)), juce::StringArray ("Sub", "Inner"));
    EXPECT_EQ (namesBelow (itemAt ("/PresetFiles/User Presets/Bank" + fffd + "/Sub")), juce::StringArray ("Deep"));
    EXPECT_TRUE (unreadable (*manager, "Caf? Lead").hasUnreadablePath());
    // Deep's own name is plain, but the folder above it is unreadable, so its path counts as
    // unreadable too.
    EXPECT_TRUE (itemAt<FileItem> ("/PresetFiles/User Presets/Bank" + fffd + "/Sub/Deep").hasUnreadablePath()) << "below an unreadable folder";
    EXPECT_FALSE (itemAt<FileItem> ("/PresetFiles/User Presets/Plain").hasUnreadablePath());
}

TEST_P (UnreadableNames, AreLeftAsTheyAreAndTheBoxSaysWhy)
{
    start();
    const auto before = rawSnapshot (userOnDisk());
    const auto outsideBefore = outside();

    GetParam().operation (*manager, client);
    deliverPendingMessages();

    // Compared by raw bytes, so not even a renamed or re-encoded entry slips through.
    EXPECT_EQ (rawSnapshot (userOnDisk()), before);
    EXPECT_EQ (outside(), outsideBefore);
    ASSERT_EQ (window.errors.size(), 1) << window.errors.joinIntoString ("\n");
    EXPECT_TRUE (window.errors[0].startsWith ("Name Error: ")) << window.errors[0];
    EXPECT_TRUE (window.errors[0].contains (juce::String::fromUTF8 (GetParam().refusal))) << window.errors[0];
    // No star was stored for any unreadable item, including after the Star row.
    EXPECT_TRUE (manager->getFavoriteList().getPresetPaths().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Rows, UnreadableNames, ::testing::ValuesIn (unreadableRows), rowName);

TEST_F (UnreadableNames, PassOverWhenSteppingThroughThePresets)
{
    start();
    itemAt<FileItem> ("/PresetFiles/User Presets/Plain").open();

    // Every neighbour of Plain is unreadable, so stepping passes over them without an error box
    // and Plain stays loaded.
    itemAt<FileItem> ("/PresetFiles/User Presets/Plain").openAdjacentPreset (false);
    EXPECT_EQ (client.soundName(), "Plain") << "no other preset loads";
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
}

//==============================================================================
// Oversized favourites are set aside unread, and never written.

TEST_F (PresetFileSafety, AListBeyondTheReadBoundIsNeverWritten)
{
    writeFile (favoritesFile, "<FAVORITES/>");
    juce::XmlElement document ("FAVORITES");
    // A single name of maxFileSize bytes makes the serialised document larger than the bound.
    document.createNewChildElement ("FAVLIST")->setAttribute ("name", juce::String::repeatedString ("x", (int) FavoritesFile::maxFileSize));

    EXPECT_FALSE (FavoritesFile::write (favoritesFile, document));
    EXPECT_EQ (textOf (favoritesFile), "<FAVORITES/>");
}

TEST_F (PresetFileSafety, AFavouritesFileBeyondTheBoundIsSetAsideUnread)
{
    writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
    const auto padding = juce::String::repeatedString (" ", (int) FavoritesFile::maxFileSize);
    // A valid star followed by maxFileSize spaces. The file is set aside unread, so the star never
    // shows.
    writeFile (favoritesFile, "<FAVORITES><FAVLIST name=\"Default\" type=\"Presets\"><Preset id=\"/PresetFiles/User Presets/Mine\"/></FAVLIST>"
                                  + padding + "</FAVORITES>");
    start();

    EXPECT_FALSE (itemAt<FileItem> ("/PresetFiles/User Presets/Mine").isFavorite());
    EXPECT_FALSE (favoritesFile.exists());
    EXPECT_TRUE (settings.getChildFile ("Zarn.Favorites.xml.unreadable").existsAsFile());
}

//==============================================================================
// What stands where a settings, favourites or preset file belongs may be anything. Nothing is
// opened but a regular file, and nothing read beyond its bound: a pipe would wait for a
// writer for ever, /dev/zero would fill the memory. What is set aside keeps its kind.

enum class Strange
{
    namedPipe,
    linkToADevice,
    linkLoop,
    danglingLink,
    hugeSparseFile,
    folder
};

struct StrangeRow
{
    const char* name;
    Strange kind;
    // In the notice; null when the user is told nothing.
    const char* problem;
    // True when the thing is moved to its ".unreadable" sibling, false when it is left where it
    // is.
    bool setAside;
};

// A dangling link gives no notice and stays, because a link to nothing is a file yet to come. A
// folder is reported but left in place.
const StrangeRow strangeRows[] {
    { "NamedPipe", Strange::namedPipe, "it is a named pipe", true },
    { "LinkToADevice", Strange::linkToADevice, "it is a device", true },
    { "LinkLoop", Strange::linkLoop, "loop", true },
    { "DanglingLink", Strange::danglingLink, nullptr, false },
    { "HugeSparseFile", Strange::hugeSparseFile, "larger than", true },
    { "Folder", Strange::folder, "is a folder, not a file", false },
};

// The kind of what is at the path, links not followed; 0 when nothing is.
mode_t kindAt (const juce::File& file)
{
    struct stat status {};
    // lstat looks at the link itself. The S_IFMT mask keeps only the kind, for example S_IFIFO for
    // a pipe or S_IFLNK for any link.
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

class StrangeFile : public PresetFileSafety, public ::testing::WithParamInterface<StrangeRow>
{
protected:
    // ASSERT in a void helper returns from the helper only. Each test that calls it goes on with
    // whatever was planted.
    static void plant (Strange kind, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        const auto path = file.getFullPathName().toStdString();
        switch (kind)
        {
            case Strange::namedPipe: ASSERT_EQ (::mkfifo (path.c_str(), 0644), 0); break;
            // /dev/zero never ends, so reading it whole would grow without bound.
            case Strange::linkToADevice: std::filesystem::create_symlink ("/dev/zero", path); break;
            // The link's text is its own name, so resolving it loops.
            case Strange::linkLoop: std::filesystem::create_symlink (file.getFileName().toStdString(), path); break;
            case Strange::danglingLink: std::filesystem::create_symlink ("missing-" + file.getFileName().toStdString(), path); break;
            case Strange::hugeSparseFile:
                ASSERT_TRUE (file.create());
                // 6 << 30 is 6 GiB. The truncate gives a sparse file that takes almost no room on
                // disk but reports that size.
                ASSERT_EQ (::truncate (path.c_str(), (off_t) 6 << 30), 0);
                break;
            // JUCE's create also makes the missing parent, so a folder now stands at the file's
            // path.
            case Strange::folder: ASSERT_TRUE (file.getChildFile ("inside.txt").create()); break;
        }
    }

    // One sentence that names the file, says why and, for what was moved, where it went.
    static void expectToldOnce (const juce::StringArray& notices, const juce::File& file)
    {
        const auto& row = GetParam();
        if (row.problem == nullptr)
        {
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
            return;
        }

        ASSERT_EQ (notices.size(), 1) << notices.joinIntoString ("\n");
        // The notice starts with the full path of the file, so the user can see which one is
        // meant.
        EXPECT_TRUE (notices[0].startsWith (file.getFullPathName())) << notices[0];
        EXPECT_TRUE (notices[0].contains (row.problem)) << notices[0];
        if (row.setAside)
        {
            EXPECT_TRUE (notices[0].contains ("moved to " + file.getFullPathName() + ".unreadable")) << notices[0];
        }
    }

    // Set aside keeping its kind, or left where it is.
    static void expectSetAsideOrLeft (const juce::File& file, mode_t kindBefore)
    {
        // The kind is compared on both paths, so a pipe that was set aside is still a pipe, moved
        // rather than read and copied.
        const auto setAside = file.getSiblingFile (file.getFileName() + ".unreadable");
        EXPECT_EQ (kindAt (file), GetParam().setAside ? 0 : kindBefore);
        EXPECT_EQ (kindAt (setAside), GetParam().setAside ? kindBefore : 0);
    }
};

TEST_P (StrangeFile, SettingsStartFromTheDefaultsAndTheUserIsToldOnce)
{
    const auto file = settings.getChildFile ("Zarn.prop");
    plant (GetParam().kind, file);
    const auto kindBefore = kindAt (file);
    Quellmark::Misc::FileNotices notices ("Zarn");

    {
        ApplicationPropertiesUser properties ("Zarn", settings, &notices);
        // Two readers share one notices object, yet only one notice is expected.
        const ApplicationPropertiesUser again ("Zarn", settings, &notices);
        EXPECT_EQ (properties.getAllProperties().size(), 0);
        expectToldOnce (notices.takeAll(), file);
        expectSetAsideOrLeft (file, kindBefore);

        properties.setValue ("Kept", 1);
        // Only the folder keeps the new file from being written.
        EXPECT_EQ (properties.save(), GetParam().kind != Strange::folder);
    }

    if (GetParam().kind == Strange::danglingLink)
    {
        // The save writes the file at the end of the dangling link and keeps the link.
        EXPECT_EQ (kindAt (file), S_IFLNK) << "the link's target is written";
    }

    if (GetParam().kind != Strange::folder)
    {
        // A fresh reader, with no notices object, finds the value that was written.
        EXPECT_EQ (ApplicationPropertiesUser ("Zarn", settings).getValue ("Kept"), "1");
    }
}

TEST_P (StrangeFile, FavouritesStartEmptyAndTheUserIsToldOnce)
{
    writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
    plant (GetParam().kind, favoritesFile);
    const auto kindBefore = kindAt (favoritesFile);
    start();

    expectToldOnce (client.notices, favoritesFile);
    expectSetAsideOrLeft (favoritesFile, kindBefore);

    itemAt<FileItem> ("/PresetFiles/User Presets/Mine").setFavorite (true);
    deliverPendingMessages();
    if (GetParam().kind == Strange::folder)
    {
        // A folder still stands where the favourites belong, so the star cannot be written and
        // goes out.
        EXPECT_EQ (window.errors, juce::StringArray ("Write Error: " + favoritesFile.getFullPathName()
                                                     + " could not be written! The stars are as they were."));
    }
    else
    {
        EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString (", ");
        EXPECT_TRUE (textOf (favoritesFile).contains ("/PresetFiles/User Presets/Mine"));
    }
}

TEST_P (StrangeFile, APresetIsListedAndSaysReadErrorWithoutChangingTheSound)
{
    const auto file = user.getChildFile ("Strange.prs");
    plant (GetParam().kind, file);
    start();

    if (GetParam().kind == Strange::folder)
    {
        // A folder named Strange.prs is listed as a folder item, so there is no preset to open.
        EXPECT_NE (dynamic_cast<FolderItem*> (manager->findItemByPath ("/PresetFiles/User Presets/Strange")), nullptr);
        return;
    }

    itemAt<FileItem> ("/PresetFiles/User Presets/Strange").open();

    // Opening fails with a Read Error and leaves the sound unchanged. Presets that cannot be read
    // are not set aside, so no notice is sent.
    EXPECT_EQ (window.errors, juce::StringArray ("Read Error: File could not be read!"));
    EXPECT_EQ (client.soundName(), "init");
    EXPECT_TRUE (client.notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Rows, StrangeFile, ::testing::ValuesIn (strangeRows), rowName);

//==============================================================================
// Files that are symbolic links, as dotfile managers make them, stay links: a save replaces
// the file at the end of the link (its temporary goes there), with the file's mode.

enum class Saved
{
    settings,
    favourites,
    preset
};

struct LinkedRow
{
    const char* name;
    Saved saved;
    // Relative to settings, so "Presets/Zarn/Mine.prs" is the preset inside the user folder.
    const char* link; // below the settings folder
    const char* oldContent;
    const char* newContent; // a part of it
};

const LinkedRow linkedRows[] {
    { "Settings", Saved::settings, "Zarn.prop", R"(<PROPERTIES><VALUE name="Kept" val="old"/></PROPERTIES>)", R"(val="new")" },
    { "Favourites", Saved::favourites, "Zarn.Favorites.xml", "<FAVORITES/>", "/PresetFiles/User Presets/Mine" },
    { "Preset", Saved::preset, "Presets/Zarn/Mine.prs", "ZPRS:old", "ZPRS:new" },
};

class LinkedFiles : public PresetFileSafety
{
protected:
    static juce::String linkTextOf (const juce::File& link)
    {
        // The text stored in the link, not the path it resolves to.
        return std::filesystem::read_symlink (link.getFullPathName().toStdString()).string();
    }

    // What a save might have left: hidden files in the settings folder or beside the targets.
    std::vector<juce::String> hiddenFiles() const
    {
        std::vector<juce::String> found;
        for (const auto& folder : { settings, dotfiles })
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*", juce::File::findFiles))
                found.push_back (entry.getFile().getFullPathName());
        return found;
    }

    // Through the product's own paths: a changed setting, a star, a preset saved over.
    void save (Saved what)
    {
        if (what == Saved::settings)
        {
            ApplicationPropertiesUser properties ("Zarn", settings);
            properties.setValue ("Kept", "new");
            EXPECT_TRUE (properties.save());
            return;
        }

        if (what == Saved::favourites)
            writeFile (user.getChildFile ("Mine.prs"), "ZPRS:Mine");
        start();
        if (what == Saved::favourites)
        {
            itemAt<FileItem> ("/PresetFiles/User Presets/Mine").setFavorite (true);
            deliverPendingMessages();
            EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString (", ");
        }
        else
        {
            client.sound = presetData ("new");
            EXPECT_TRUE (itemAt<FileItem> ("/PresetFiles/User Presets/Mine").savePreset());
        }
    }

    const juce::File dotfiles = scratch.getChildFile ("dotfiles");
};

struct LinkedFile : LinkedFiles, ::testing::WithParamInterface<LinkedRow>
{
};

TEST_P (LinkedFile, ASaveReplacesTheTargetAndKeepsTheLinkAndTheMode)
{
    const auto link = settings.getChildFile (GetParam().link);
    // For example, the link "Mine.prs" gets the target "zarn-Mine.prs".
    const auto target = dotfiles.getChildFile ("zarn-" + link.getFileName());
    writeFile (target, GetParam().oldContent);
    ::chmod (target.getFullPathName().toRawUTF8(), 0604);
    link.getParentDirectory().createDirectory();
    std::filesystem::create_symlink (target.getFullPathName().toStdString(), link.getFullPathName().toStdString());

    save (GetParam().saved);

    EXPECT_EQ (kindAt (link), S_IFLNK);
    EXPECT_EQ (linkTextOf (link), target.getFullPathName());
    EXPECT_TRUE (textOf (target).contains (GetParam().newContent)) << textOf (target);
    struct stat status {};
    ::stat (target.getFullPathName().toRawUTF8(), &status);
    // Masked with 07777, so any setuid, setgid or sticky bit would also count as a change.
    EXPECT_EQ (status.st_mode & 07777, 0604u);
    EXPECT_EQ (hiddenFiles(), std::vector<juce::String>());
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkedFile, ::testing::ValuesIn (linkedRows), rowName);

// Relative links count from the folder they are in, each in turn.
TEST_F (LinkedFiles, AChainOfRelativeLinksIsFollowedToItsEnd)
{
    const auto file = settings.getChildFile ("Zarn.prop");
    const auto real = dotfiles.getChildFile ("real/Zarn.prop");
    writeFile (real, "<PROPERTIES/>");
    settings.createDirectory();
    // The first link is read from settings, where "../dotfiles/step" leads to
    // scratch/dotfiles/step. Step is read from dotfiles, so "real/Zarn.prop" leads to
    // dotfiles/real/Zarn.prop.
    std::filesystem::create_symlink ("../dotfiles/step", file.getFullPathName().toStdString());
    std::filesystem::create_symlink ("real/Zarn.prop", dotfiles.getChildFile ("step").getFullPathName().toStdString());

    ASSERT_TRUE (Quellmark::Misc::replaceFileSafely (file, juce::String ("new")));

    EXPECT_EQ (textOf (real), "new");
    EXPECT_EQ (linkTextOf (file), "../dotfiles/step");
    // Both links keep their texts, so only the file at the end of the chain was replaced.
    EXPECT_EQ (linkTextOf (dotfiles.getChildFile ("step")), "real/Zarn.prop");
}

// A link to nothing yet is a file to come: written where its folder is, refused where there is
// none. A link to what is no regular file is never replaced.
struct LinkEndRow
{
    const char* name;
    const char* target; // below the scratch folder
    bool pipe;
    bool written;
};

// A missing file whose folder exists is written. A missing folder is never created, and a pipe is
// never replaced.
const LinkEndRow linkEndRows[] {
    { "NothingYetInAFolder", "dotfiles/Zarn.prop", false, true },
    { "NothingAndNoFolder", "dotfiles/gone/Zarn.prop", false, false },
    { "ANamedPipe", "dotfiles/pipe", true, false },
};

struct LinkEnd : LinkedFiles, ::testing::WithParamInterface<LinkEndRow>
{
};

TEST_P (LinkEnd, TheWriterFollowsTheLinkOrLeavesEverythingAsItWas)
{
    const auto file = settings.getChildFile ("Zarn.prop");
    const auto target = scratch.getChildFile (GetParam().target);
    dotfiles.createDirectory();
    if (GetParam().pipe)
    {
        ASSERT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0644), 0);
    }
    settings.createDirectory();
    std::filesystem::create_symlink (target.getFullPathName().toStdString(), file.getFullPathName().toStdString());
    // Zero for the rows with nothing at the target, S_IFIFO for the pipe.
    const auto kindBefore = kindAt (target);

    EXPECT_EQ (Quellmark::Misc::replaceFileSafely (file, juce::String ("new")), GetParam().written);

    EXPECT_EQ (linkTextOf (file), target.getFullPathName());
    // After a refusal, even the kind at the target must be unchanged.
    EXPECT_EQ (kindAt (target), GetParam().written ? S_IFREG : kindBefore);
    if (GetParam().written)
    {
        EXPECT_EQ (textOf (target), "new");
    }
    EXPECT_EQ (hiddenFiles(), std::vector<juce::String>());
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkEnd, ::testing::ValuesIn (linkEndRows), rowName);

//==============================================================================
// A kill during a save leaves the writer's hidden temporary behind. The next start removes
// exactly those: regular files named as the writer names the temporaries of our files,
// untouched for a minute, in the settings folder, the preset folders and beside the targets
// of links to our files; nothing else.

struct LeftOverRow
{
    const char* name;
    const char* path; // below the scratch folder
    int ageSeconds;
    mode_t kind;
    bool removed;
};

// Removed: a hidden name of one of our files, ".tmp", 1 to 16 lowercase hex digits, and at least a
// minute old. Kept: the empty suffix, 17 digits, capitals, "xyz", a 5-second age, other file
// names, and ".other.prs" in dotfiles, which no link leads to.
const LeftOverRow leftOverRows[] {
    { "SettingsTemporary", "settings/.Zarn.prop.tmp1f2e3d4c5b6a7980", 120, S_IFREG, true },
    { "FavouritesTemporary", "settings/.Zarn.Favorites.xml.tmp7", 3600, S_IFREG, true },
    { "PresetTemporary", "settings/Presets/Zarn/.Bass.prs.tmpabc", 120, S_IFREG, true },
    { "DeepPresetTemporaryInCapitals", "settings/Presets/Zarn/Bank/.Lead.PRS.tmp0", 120, S_IFREG, true },
    { "BesideALinkedPresetsTarget", "dotfiles/.zarn-Linked.prs.tmpbeef", 120, S_IFREG, true },
    { "BesideTheLinkedSettingsTarget", "dotfiles/.zarn.prop.tmp1", 120, S_IFREG, true },
    { "BesideTheLinkedFavouritesTarget", "dotfiles/.stars.xml.tmp2", 120, S_IFREG, true },
    { "FreshSettingsTemporary", "settings/.Zarn.prop.tmpdead", 5, S_IFREG, false },
    { "FreshPresetTemporary", "settings/Presets/Zarn/.Bass.prs.tmp1", 5, S_IFREG, false },
    { "NoHexDigits", "settings/.Zarn.prop.tmpxyz", 120, S_IFREG, false },
    { "NoDigits", "settings/.Zarn.prop.tmp", 120, S_IFREG, false },
    { "SeventeenDigits", "settings/.Zarn.prop.tmp12345678901234567", 120, S_IFREG, false },
    { "CapitalDigits", "settings/.Zarn.prop.tmpABC", 120, S_IFREG, false },
    { "NotHidden", "settings/Zarn.prop.tmp12", 120, S_IFREG, false },
    { "AnotherFilesTemporary", "settings/.Other.xml.tmp12", 120, S_IFREG, false },
    { "NoPresetsTemporary", "settings/Presets/Zarn/.notes.txt.tmp12", 120, S_IFREG, false },
    { "BesideALinksTargetForAnotherFile", "dotfiles/.other.prs.tmp5", 120, S_IFREG, false },
    { "ALinkNamedLikeATemporary", "settings/.Zarn.prop.tmp99", 120, S_IFLNK, false },
    { "AFolderNamedLikeATemporary", "settings/Presets/Zarn/.Bass.prs.tmp77", 120, S_IFDIR, false },
};

TEST_F (PresetFileSafety, StartingRemovesOnlyOurLeftOverTemporaries)
{
    const auto dotfiles = scratch.getChildFile ("dotfiles");
    const auto link = [] (const juce::File& target, const juce::File& at)
    {
        at.getParentDirectory().createDirectory();
        std::filesystem::create_symlink (target.getFullPathName().toStdString(), at.getFullPathName().toStdString());
    };
    writeFile (dotfiles.getChildFile ("zarn-Linked.prs"), "ZPRS:Linked");
    writeFile (dotfiles.getChildFile ("zarn.prop"), "<PROPERTIES/>");
    writeFile (dotfiles.getChildFile ("stars.xml"), "<FAVORITES/>");
    // Links to the three kinds of file, so the folders beside their targets count as well.
    link (dotfiles.getChildFile ("zarn-Linked.prs"), user.getChildFile ("Linked.prs"));
    link (dotfiles.getChildFile ("zarn.prop"), settings.getChildFile ("Zarn.prop"));
    link (dotfiles.getChildFile ("stars.xml"), favoritesFile);
    user.getChildFile ("Bank").createDirectory();

    for (const auto& row : leftOverRows)
    {
        const auto file = scratch.getChildFile (row.path);
        const auto path = file.getFullPathName().toStdString();
        if (row.kind == S_IFREG)
            writeFile (file, "partly written");
        else if (row.kind == S_IFDIR)
            ASSERT_TRUE (file.createDirectory());
        else
            std::filesystem::create_symlink (home.getChildFile ("Mine.prs").getFullPathName().toStdString(), path);

        // Sets the time back by ageSeconds, for example to two minutes before now.
        // AT_SYMLINK_NOFOLLOW sets the link's own times, not those of home's Mine.prs.
        const timespec written { std::time (nullptr) - row.ageSeconds, 0 };
        const timespec times[] { written, written };
        ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << row.name;
    }
    const auto outsideBefore = outside();

    {
        // Both the settings and the manager are started, so each cleans its own folders. The
        // properties object goes out of scope at the block's end.
        const ApplicationPropertiesUser properties ("Zarn", settings);
        start();
    }

    for (const auto& row : leftOverRows)
        EXPECT_EQ (kindAt (scratch.getChildFile (row.path)), row.removed ? 0 : row.kind) << row.name;
    EXPECT_EQ (outside(), outsideBefore);
}

//==============================================================================
// A rename that overwrites a linked preset keeps the link and writes through it; a drag keeps a
// relative link leading to its file, or refuses.

struct OverwriteRow
{
    const char* name;
    bool relative;
    // The row renames a preset that Save has just made, the way a save over an existing one works.
    bool savedFirst; // the new preset Save made is renamed, as a save over an existing one
};

const OverwriteRow overwriteRows[] {
    { "RenamedOntoAnAbsoluteLink", false, false },
    { "RenamedOntoARelativeLink", true, false },
    { "SavedAndRenamedOntoALink", true, true },
};

struct LinkOverwrite : LinkedFiles, ::testing::WithParamInterface<OverwriteRow>
{
    void SetUp() override
    {
        writeFile (dotfiles.getChildFile ("Pad.prs"), "ZPRS:old pad");
        writeFile (user.getChildFile ("Lead.prs"), "ZPRS:lead");
        user.createDirectory();
        std::filesystem::create_symlink (linkText.toStdString(), link.getFullPathName().toStdString());
    }

    const juce::File link = user.getChildFile ("Pad.prs");
    // From settings/Presets/Zarn, three "../" lead up past Zarn, Presets and settings to scratch,
    // and then into dotfiles.
    const juce::String linkText = GetParam().relative ? juce::String ("../../../dotfiles/Pad.prs") : dotfiles.getChildFile ("Pad.prs").getFullPathName();
};

TEST_P (LinkOverwrite, WritesThroughTheLinkAndTheRenamedPresetGoes)
{
    start();
    auto* renamed = &itemAt<FileItem> ("/PresetFiles/User Presets/Lead");
    if (GetParam().savedFirst)
    {
        client.sound = presetData ("saved");
        manager->saveCurrentPreset();
        renamed = &itemAt<FileItem> ("/PresetFiles/User Presets/New Preset");
    }
    const auto expected = GetParam().savedFirst ? "ZPRS:saved" : "ZPRS:lead";
    const auto renamedFile = renamed->getFile();
    // Starred first, so its path in the favourites must follow the rename onto the link.
    renamed->setFavorite (true);
    deliverPendingMessages();

    client.answerOverwrite = true;
    // Asks before overwriting, and the client answers yes.
    renamed->renameTo ("Pad", RenameMode::ask);
    deliverPendingMessages();

    EXPECT_EQ (window.errors, juce::StringArray());
    EXPECT_EQ (kindAt (link), S_IFLNK);
    EXPECT_EQ (linkTextOf (link), linkText);
    EXPECT_EQ (textOf (dotfiles.getChildFile ("Pad.prs")), expected);
    // The renamed preset's own file is gone, and its content now lives at the link's target.
    EXPECT_FALSE (renamedFile.exists());
    EXPECT_EQ (hiddenFiles(), std::vector<juce::String>());

    // One row for the link, the renamed preset's, with its star.
    EXPECT_EQ (renamed->getFile(), link);
    EXPECT_TRUE (renamed->isFavorite());
    EXPECT_TRUE (textOf (favoritesFile).contains ("\"/PresetFiles/User Presets/Pad\""));
    EXPECT_FALSE (textOf (favoritesFile).contains (renamedFile.getFileNameWithoutExtension() + "\""));
    auto names = namesBelow (userItem());
    // Lead remains only in the saved-first row. Without it, exactly one row named Pad is left, so
    // the link and the renamed preset did not get a row each.
    names.removeString ("Lead");
    EXPECT_EQ (names, juce::StringArray ("Pad"));
    client.sound = presetData ("other");
    ASSERT_TRUE (itemAt<FileItem> ("/PresetFiles/User Presets/Pad").openPreset (true));
    EXPECT_EQ ("ZPRS:" + client.soundName(), expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkOverwrite, ::testing::ValuesIn (overwriteRows), rowName);

// The write through the link fails (the link's folder is another user's): all stays as it was.
TEST_F (LinkedFiles, AnOverwriteThatCannotWriteThroughTheLinkChangesNothingAndSaysWriteError)
{
    writeFile (dotfiles.getChildFile ("Pad.prs"), "ZPRS:old pad");
    writeFile (user.getChildFile ("Lead.prs"), "ZPRS:lead");
    // The user folder is made 0777, so "nobody" could rename in it. The refusal can then come only
    // from writing through the link into dotfiles.
    std::filesystem::create_symlink (dotfiles.getChildFile ("Pad.prs").getFullPathName().toStdString(), user.getChildFile ("Pad.prs").getFullPathName().toStdString());
    ::chmod (user.getFullPathName().toRawUTF8(), 0777);
    start();
    auto& lead = itemAt<FileItem> ("/PresetFiles/User Presets/Lead");

    {
        const ReadOnlyFolder guard (dotfiles);
        lead.renameTo ("Pad", RenameMode::overwrite);
    }

    EXPECT_EQ (window.errors, juce::StringArray (writeError));
    EXPECT_EQ (textOf (dotfiles.getChildFile ("Pad.prs")), "ZPRS:old pad");
    EXPECT_EQ (textOf (user.getChildFile ("Lead.prs")), "ZPRS:lead");
    EXPECT_EQ (kindAt (user.getChildFile ("Pad.prs")), S_IFLNK);
    EXPECT_EQ (lead.getFile(), user.getChildFile ("Lead.prs"));
    // Both rows stay, since neither file changed.
    EXPECT_EQ (namesBelow (userItem()), juce::StringArray ({ "Lead", "Pad" }));
}

// A drop never overwrites: a linked name in the folder makes the dropped preset take a numbered one.
TEST_F (LinkedFiles, ADropOntoALinkedNameKeepsBoth)
{
    writeFile (dotfiles.getChildFile ("Pad.prs"), "ZPRS:linked pad");
    writeFile (user.getChildFile ("Bank/Pad.prs"), "ZPRS:pad");
    std::filesystem::create_symlink ("../../../dotfiles/Pad.prs", user.getChildFile ("Pad.prs").getFullPathName().toStdString());
    start();

    // Pad.prs in the user folder is a link, so the dropped preset takes "Pad(2).prs", and neither
    // the link nor its target is touched.
    EXPECT_TRUE (itemAt<FileItem> ("/PresetFiles/User Presets/Bank/Pad").moveInto (userItem()));

    EXPECT_EQ (textOf (user.getChildFile ("Pad(2).prs")), "ZPRS:pad");
    EXPECT_EQ (linkTextOf (user.getChildFile ("Pad.prs")), "../../../dotfiles/Pad.prs");
    EXPECT_EQ (textOf (dotfiles.getChildFile ("Pad.prs")), "ZPRS:linked pad");
}

struct LinkMoveRow
{
    const char* name;
    const char* text;         // of the link Bank/Pad.prs
    const char* into;         // below the user folder
    // A relative text must change so that it still leads to the same file from the new folder.
    const char* expectedText; // of the moved link; "" when it must stay
};

// user is <scratch>/settings/Presets/Zarn; Bank/Real.prs and <scratch>/dotfiles/Pad.prs hold presets.
const LinkMoveRow linkMoveRows[] {
    { "IntoASubfolder", "../../../../dotfiles/Pad.prs", "Bank/Sub", "../../../../../dotfiles/Pad.prs" },
    { "IntoTheParent", "../../../../dotfiles/Pad.prs", "", "../../../dotfiles/Pad.prs" },
    { "IntoASiblingFolder", "../../../../dotfiles/Pad.prs", "Crate", "../../../../dotfiles/Pad.prs" },
    { "ToItsNeighbourIntoASubfolder", "Real.prs", "Bank/Sub", "../Real.prs" },
    { "ThroughADotDotPath", "Sub/../Real.prs", "Crate", "../Bank/Real.prs" },
    { "AnAbsoluteLink", "@", "Bank/Sub", "@" },
    { "IntoAFolderThatIsNotThere", "../Gone/Pad.prs", "Bank/Sub", "" },
};

struct LinkMove : LinkedFiles, ::testing::WithParamInterface<LinkMoveRow>
{
    // "@" marks the absolute path of dotfiles/Pad.prs, for both the link text and the expected
    // text.
    static juce::String resolve (juce::String text, const juce::File& dotfilesPad)
    {
        return text == "@" ? dotfilesPad.getFullPathName() : text;
    }
};

TEST_P (LinkMove, LeadsToItsFileFromTheNewFolderOrStaysAndSaysWhy)
{
    const auto pad = dotfiles.getChildFile ("Pad.prs");
    writeFile (pad, "ZPRS:pad");
    writeFile (user.getChildFile ("Bank/Real.prs"), "ZPRS:pad");
    user.getChildFile ("Bank/Sub").createDirectory();
    user.getChildFile ("Crate").createDirectory();
    const auto link = user.getChildFile ("Bank/Pad.prs");
    const auto text = resolve (GetParam().text, pad);
    std::filesystem::create_symlink (text.toStdString(), link.getFullPathName().toStdString());
    start();
    auto& moved = itemAt<FileItem> ("/PresetFiles/User Presets/Bank/Pad");
    // An empty "into" means the user folder itself.
    auto& folder = GetParam().into[0] == 0 ? userItem() : itemAt<FolderItem> ("/PresetFiles/User Presets/" + juce::String (GetParam().into));

    // An empty expected text means the move must be refused and change nothing.
    const bool stays = GetParam().expectedText[0] == 0;
    EXPECT_EQ (moved.moveInto (folder), ! stays);

    const auto movedLink = (GetParam().into[0] == 0 ? user : user.getChildFile (GetParam().into)).getChildFile ("Pad.prs");
    if (stays)
    {
        // The "Gone" folder the link leads into does not exist, so no new relative text could be
        // worked out. The link stays put, and the box quotes its text.
        EXPECT_EQ (window.errors, juce::StringArray ("Move Error: \"Pad\" is a symbolic link to \"" + text + "\", which leads into a folder that is not there,"
                                                     " so it cannot be made to lead there from another folder. It stays where it was."));
        EXPECT_EQ (linkTextOf (link), text);
        EXPECT_EQ (moved.getFile(), link);
        EXPECT_EQ (kindAt (movedLink), 0);
        return;
    }

    EXPECT_EQ (window.errors, juce::StringArray());
    EXPECT_EQ (kindAt (link), 0);
    EXPECT_EQ (kindAt (movedLink), S_IFLNK);
    EXPECT_EQ (linkTextOf (movedLink), resolve (GetParam().expectedText, pad));
    EXPECT_EQ (moved.getFile(), movedLink);
    client.sound = presetData ("other");
    // Opened through the link at its new place. Both files hold "ZPRS:pad", so the sound is "pad"
    // wherever the link leads.
    ASSERT_TRUE (moved.openPreset (true));
    EXPECT_EQ (client.soundName(), "pad");
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkMove, ::testing::ValuesIn (linkMoveRows), rowName);

// A folder that is a link moves by the same rule, and what it holds is reached through it.
TEST_F (LinkedFiles, AFolderLinkMovesByTheSameRule)
{
    writeFile (dotfiles.getChildFile ("Kit/Hit.prs"), "ZPRS:hit");
    const auto from = user.getChildFile ("Bank/Kit"), to = user.getChildFile ("Bank/Sub/Kit");
    to.getParentDirectory().createDirectory();
    // Four "../" from Bank, like the preset links. From Bank/Sub it needs five, as checked below.
    std::filesystem::create_directory_symlink ("../../../../dotfiles/Kit", from.getFullPathName().toStdString());

    EXPECT_EQ (Quellmark::Misc::moveKeepingLinks (from, to), Quellmark::Misc::MoveOutcome::moved);

    EXPECT_EQ (linkTextOf (to), "../../../../../dotfiles/Kit");
    EXPECT_EQ (textOf (to.getChildFile ("Hit.prs")), "ZPRS:hit");
    EXPECT_EQ (kindAt (from), 0);
}

//==============================================================================
// The folder's flush after the rename failing (EIO) is a failed save, though the new bytes are
// in place; a file system that cannot flush folders (EINVAL) is no failure.

int folderFlushFails (int)
{
    // Fails as a flush call fails, returning -1 and setting errno, here to EIO.
    errno = EIO;
    return -1;
}

int folderFlushUnsupported (int)
{
    // EINVAL is what a file system that cannot flush folders gives, and the writer treats it as
    // success.
    errno = EINVAL;
    return -1;
}

// A preset larger than a read takes would be set aside as unreadable at its next open: the
// save refuses it and says so, and no file is left.
TEST_F (PresetFileSafety, APresetLargerThanAReadTakesIsNotSaved)
{
    start();
    // The 5 bytes of "ZPRS:" push the file 5 bytes past maxPresetFileSize.
    client.sound = presetData (juce::String::repeatedString ("x", (int) Quellmark::Misc::PresetManager::maxPresetFileSize));
    manager->saveCurrentPreset();

    EXPECT_EQ (window.errors, juce::StringArray (writeError));
    EXPECT_FALSE (user.getChildFile ("New Preset.prs").exists());
    EXPECT_TRUE (namesBelow (userItem()).isEmpty());
}

struct FolderFlush
{
    // Installs the given flush for the object's lifetime. The destructor passes nullptr back.
    explicit FolderFlush (int (*flush) (int)) { Quellmark::Misc::setFolderFsyncForTests (flush); }
    ~FolderFlush() { Quellmark::Misc::setFolderFsyncForTests (nullptr); }
};

TEST_F (PresetFileSafety, AFailedFolderFlushIsAFailedSave)
{
    const auto file = settings.getChildFile ("plain.txt");
    writeFile (file, "old");
    start();
    client.sound = presetData ("new");

    {
        const FolderFlush failing (folderFlushFails);
        // The rename has already happened, so the file holds "new" even though the save reports
        // failure.
        EXPECT_FALSE (Quellmark::Misc::replaceFileSafely (file, juce::String ("new")));
        manager->saveCurrentPreset();
    }

    EXPECT_EQ (textOf (file), "new");
    EXPECT_EQ (window.errors, juce::StringArray (writeError));
    // The saved file is there: its row stays, so that it can be renamed or deleted.
    EXPECT_EQ (textOf (user.getChildFile ("New Preset.prs")), "ZPRS:new");
    // The row stays for a file that is on disk even though its save failed.
    EXPECT_EQ (namesBelow (userItem()), juce::StringArray ("New Preset"));

    const FolderFlush unsupported (folderFlushUnsupported);
    EXPECT_TRUE (Quellmark::Misc::replaceFileSafely (file, juce::String ("newer")));
}

} // namespace
