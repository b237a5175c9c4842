// The built program's command line and its start without a display, answered before anything
// of the program runs: --help and --version print on stdout and end with status 0, with or
// without a display; any other argument is a usage error on stderr (status 1); without a
// display that can be opened the program says so on stderr and ends with status 1 instead of
// crashing. Whatever the answer, the program leaves its folders as they were: no settings
// folder, no lock, nothing in the home, runtime or temporary folder.

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ChildProgram.h"
#include "support/ProgramSandbox.h"

namespace
{

constexpr const char* noDisplay = nullptr;
// No server: a display number whose TCP port would lie beyond the last one, and no socket.
constexpr const char* displayWithoutServer = ":59998";

struct CommandLineRow
{
    const char* name;
    std::vector<std::string> arguments;
    const char* display;
    int status;
    // The whole of stdout, or its first line followed by more ("...").
    const char* output;
    const char* errorOutput;
};

class ProgramCommandLine : public ::testing::TestWithParam<CommandLineRow>
{
protected:
    // The folders the program would touch (its home, settings, data, runtime and temporary
    // folders) and what they hold, one path a line.
    juce::String everythingInTheSandbox() const
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (sandbox.scratch.getFolder(), true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (sandbox.scratch.getFolder()));
        paths.removeString ("out.log");
        paths.removeString ("error.log");
        paths.sort (false);
        return paths.joinIntoString ("\n");
    }

    const ProgramSandbox sandbox { "zarn-command-line" };
    const juce::File temporaryFolder = sandbox / "tmp";
};

bool matches (const juce::String& text, const juce::String& expected)
{
    return expected.endsWith ("...") ? text.startsWith (expected.dropLastCharacters (3)) : text == expected;
}

TEST_P (ProgramCommandLine, IsAnsweredBeforeAnythingRunsAndTouchesNothing)
{
    const auto& row = GetParam();
    ASSERT_TRUE (temporaryFolder.createDirectory());
    const auto before = everythingInTheSandbox();

    auto environment = sandbox.environment ("zarn-command-line-none");
    environment["DISPLAY"] = row.display == nullptr ? std::optional<std::string>() : std::string (row.display);
    environment["TMPDIR"] = temporaryFolder.getFullPathName().toStdString();
    environment["JACK_NO_START_SERVER"] = "1";
    auto arguments = row.arguments;
    arguments.insert (arguments.begin(), ZARN_STANDALONE_PROGRAM);
    ChildProgram program (arguments, environment, sandbox / "out.log", sandbox / "error.log");

    EXPECT_EQ (program.waitForExit (10000), std::optional<int> (row.status));
    const auto output = (sandbox / "out.log").loadFileAsString();
    const auto errorOutput = (sandbox / "error.log").loadFileAsString();
    EXPECT_TRUE (matches (output, row.output)) << "stdout:\n" << output;
    EXPECT_TRUE (matches (errorOutput, row.errorOutput)) << "stderr:\n" << errorOutput;
    EXPECT_EQ (everythingInTheSandbox(), before);
}

const CommandLineRow commandLineRows[] {
    { "Help", { "--help" }, noDisplay, 0, "usage: Zarn [--help] [--version]\n...", "" },
    { "ShortHelpWithADisplayWithoutServer", { "-h" }, displayWithoutServer, 0, "usage: Zarn [--help] [--version]\n...", "" },
    { "HelpBeforeAnUnknownOption", { "--help", "--bogus" }, noDisplay, 0, "usage: Zarn [--help] [--version]\n...", "" },
    { "Version", { "--version" }, noDisplay, 0, "Zarn " JucePlugin_VersionString "\n", "" },
    { "UnknownOption", { "--bogus" }, noDisplay, 1, "", "Zarn: unknown option --bogus\nusage: Zarn [--help] [--version]\n" },
    { "UnexpectedArgument", { "song.prs" }, noDisplay, 1, "", "Zarn: unexpected argument song.prs\nusage: Zarn [--help] [--version]\n" },
    { "NoDisplay", {}, noDisplay, 1, "", "Zarn: cannot open a display: DISPLAY is not set..." },
    { "DisplayWithoutServer", {}, displayWithoutServer, 1, "", "Zarn: cannot open the display \":59998\" that DISPLAY names..." },
};
INSTANTIATE_TEST_SUITE_P (Rows, ProgramCommandLine, ::testing::ValuesIn (commandLineRows), rowName);

} // namespace
