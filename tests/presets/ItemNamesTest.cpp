// The names a player may give presets and folders: the characters that would leave the folder
// or hide the file, and the lengths the disk can hold, counted in bytes of UTF-8, for the file
// name, for the temporary file every save writes, and for the whole path. The rule is checked
// against the safe writer itself at the limit, so the two cannot drift apart. And how a name
// on disk that is not valid UTF-8 is shown.

#include "common/files/SafeFileWriter.h"
#include "presets/files/ItemNames.h"

#include "NamedRows.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Quellmark::Misc::findItemNameProblem;
using Quellmark::Misc::ItemNamePlace;
using Quellmark::Misc::maxPathBytes;

// A folder whose path has exactly the given number of bytes ("/" and a run of "p"s).
juce::File folderOfPathBytes (size_t bytes)
{
    return juce::File ("/" + juce::String::repeatedString ("p", (int) bytes - 1));
}

juce::String ascii (int bytes) { return juce::String::repeatedString ("a", bytes); }
// Each "é" is two bytes of UTF-8.
juce::String accented (int letters) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), letters); }

const ItemNamePlace presetInAShortFolder { juce::File ("/presets"), ".prs", false, 0 };
const ItemNamePlace folderInAShortFolder { juce::File ("/presets"), {}, true, 0 };

struct NameRow
{
    const char* name;
    juce::String typed;
    ItemNamePlace place;
    // Empty: the name is accepted; otherwise a part of the reason.
    const char* reason;
};

const NameRow nameRows[] = {
    { "PlainName", "Warm Pad (2)", presetInAShortFolder, "" },
    { "TildeIsAPlainName", "~x", presetInAShortFolder, "" },
    { "InnerDotsArePlain", "v1.5..final", presetInAShortFolder, "" },
    { "Empty", "", presetInAShortFolder, "cannot be empty" },
    { "Dot", ".", folderInAShortFolder, "\".\" names a folder itself" },
    { "DotDot", "..", presetInAShortFolder, "\"..\" names a folder itself" },
    { "LeadingDot", ".hidden", presetInAShortFolder, "cannot start with \".\"" },
    { "Slash", "a/b", folderInAShortFolder, "cannot hold \"/\" or \"\\\"" },
    { "Backslash", "a\\b", presetInAShortFolder, "cannot hold \"/\" or \"\\\"" },
    { "LineBreak", "two\nlines", presetInAShortFolder, "line break" },
    { "Tab", "a\tb", presetInAShortFolder, "control character" },
    { "Delete", "a\x7f", presetInAShortFolder, "control character" },

    // 230 + ".prs" + the temporary name's 21 bytes fill a file name's 255.
    { "PresetAtTheLimit", ascii (230), presetInAShortFolder, "" },
    { "PresetOneByteOver", ascii (231), presetInAShortFolder, "has 231 bytes, but a preset name may hold at most 230" },
    { "PresetInTwoByteLetters", accented (115), presetInAShortFolder, "" },
    { "PresetOverInTwoByteLettersOnly", accented (116), presetInAShortFolder, "has 232 bytes" },
    { "PresetWithAnUpperCaseExtension", ascii (231), { juce::File ("/presets"), ".PRS", false, 0 }, "at most 230" },
    { "FolderAtTheLimit", ascii (255), folderInAShortFolder, "" },
    { "FolderOneByteOver", ascii (256), folderInAShortFolder, "a folder name may hold at most 255" },
    { "FolderKeepingItsExtension", ascii (254), { juce::File ("/presets"), ".2", true, 0 }, "at most 253" },

    // The whole path: a preset's temporary file must fit 4095 bytes, a folder must leave
    // room for the presets saved in it, or for what it holds already.
    { "PresetFillingTheLongestPath", ascii (169), { folderOfPathBytes (3900), ".prs", false, 0 }, "" },
    { "PresetBeyondTheLongestPath", ascii (170), { folderOfPathBytes (3900), ".prs", false, 0 }, "here a preset name may hold at most 169" },
    { "FolderLeavingRoomForPresets", ascii (138), { folderOfPathBytes (3700), {}, true, 0 }, "" },
    { "FolderNotLeavingRoomForPresets", ascii (139), { folderOfPathBytes (3700), {}, true, 0 }, "here a folder name may hold at most 138" },
    { "FolderWhoseContentsWouldNotFit", ascii (95), { folderOfPathBytes (3000), {}, true, 1000 }, "at most 94" },
    { "FolderTooDeepForAnything", "x", { folderOfPathBytes (3900), {}, true, 0 }, "lies too deep for another folder" },
};

class ItemNames : public ::testing::TestWithParam<NameRow>
{
};

TEST_P (ItemNames, AreRefusedWithTheirReason)
{
    const auto& row = GetParam();
    const auto problem = findItemNameProblem (row.typed, row.place);

    if (juce::String (row.reason).isEmpty())
        EXPECT_EQ (problem, "");
    else
        EXPECT_TRUE (problem.contains (row.reason)) << problem;
}

INSTANTIATE_TEST_SUITE_P (Rows, ItemNames, ::testing::ValuesIn (nameRows), rowName);

struct ReadableRow
{
    const char* name;
    std::string onDisk;
    // "?" stands for U+FFFD.
    const char* shown;
};

const ReadableRow readableRows[] = {
    { "Ascii", "Warm Pad", "Warm Pad" },
    { "ValidUtf8", "Caf\xc3\xa9 \xf0\x9f\x8e\xb9", nullptr },
    { "Latin1Byte", "Caf\xe9 Lead", "Caf? Lead" },
    { "OverlongDotDotSlash", "\xc0\xae\xc0\xae\xc0\xafX", "??????X" },
    { "CutShortInTheMiddle", "a\xe2\x82z", "a?z" },
    { "CutShortAtTheEnd", "a\xf0\x9f\x8e", "a?" },
    { "EncodedSurrogate", "\xed\xa0\x80", "???" },
    { "BeyondTheLastCodePoint", "\xf4\x90\x80\x80", "????" },
    { "StrayContinuationBytes", "\x80\xbfok", "??ok" },
    { "NeverALeadByte", "\xff\xfe", "??" },
};

class ReadableNames : public ::testing::TestWithParam<ReadableRow>
{
};

TEST_P (ReadableNames, ShowEachSequenceThatCannotBeReadAsOneReplacementCharacter)
{
    const auto& row = GetParam();
    const auto expected = row.shown == nullptr ? juce::String::fromUTF8 (row.onDisk.data(), (int) row.onDisk.size())
                                               : juce::String (row.shown).replaceCharacter ('?', (juce::juce_wchar) 0xfffd);

    EXPECT_EQ (Quellmark::Misc::getReadableName (row.onDisk), expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, ReadableNames, ::testing::ValuesIn (readableRows), rowName);

TEST (ItemNamesOnDisk, TheLongestAcceptedPresetNameIsWrittenAndOneMoreIsNot)
{
    const ScratchFolder scratch ("ItemNames");
    const ItemNamePlace place { scratch.getFolder(), ".prs", false, 0 };

    auto longest = ascii (200);
    while (findItemNameProblem (longest + "a", place).isEmpty())
        longest << "a";

    const auto write = [&] (const juce::String& name)
    { return Quellmark::Misc::replaceFileSafely (scratch.getFolder().getChildFile (name + ".prs"), juce::String ("ZPRS:x")); };

    EXPECT_TRUE (write (longest)) << longest.length() << " bytes";
    EXPECT_TRUE (write (longest)) << "and written again over itself";
    EXPECT_FALSE (write (longest + "a"));
}

TEST (ItemNamesOnDisk, AnAcceptedFolderHoldsTheLongestPresetNameAtTheLongestPath)
{
    const ScratchFolder scratch ("ItemNames");

    // Folders of 200 bytes down to where the next one would not be accepted.
    auto folder = scratch.getFolder();
    for (;;)
    {
        const auto name = ascii (200);
        if (findItemNameProblem (name, { folder, {}, true, 0 }).isNotEmpty())
            break;
        folder = folder.getChildFile (name);
        ASSERT_TRUE (folder.createDirectory().wasOk()) << folder.getFullPathName().getNumBytesAsUTF8() << " bytes";
    }
    EXPECT_GT (folder.getFullPathName().getNumBytesAsUTF8(), maxPathBytes - 500);

    const auto name = ascii (230);
    ASSERT_EQ (findItemNameProblem (name, { folder, ".prs", false, 0 }), "");
    EXPECT_TRUE (Quellmark::Misc::replaceFileSafely (folder.getChildFile (name + ".prs"), juce::String ("ZPRS:x")));
}

} // namespace
