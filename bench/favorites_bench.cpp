// Times an instance's start with many user presets and a large favourites file, in wall-clock
// time, and prints one line per case:
//
//   instance_start presets <n> favorites <m> seconds <s>
//   editor_first_paint presets <n> favorites <m> seconds <s>
//
// instance_start is the engine's construction: the scan of the preset folders and the reading
// of the favourites. editor_first_paint is the editor made for that engine (keyboard and
// preset browser shown, as it opens by default), its pending messages run and its first
// picture painted, headless. Each figure is the cheapest of the runs.
//
// A case's settings folder (in the temporary folder, removed afterwards) holds n presets in
// three folders ("User Presets/F000/P00000"; --folders K for K) and a favourites file of m
// ids: every preset once, in an order other than the tree's, then ids of presets that are
// no longer there (in the same folders). The file stays within the bound that Zarn reads.
//
// Usage:
//   favorites_bench [--runs R] [--folders K] [--case N:M]...
//                         R runs per case (default 3); the cases (default 3000:0,
//                         3000:19500, 18000:19500)
//   favorites_bench [--folders K] --write-settings DIR N M
//                         writes only the presets and favourites, into DIR/Quellmark as the
//                         settings folder ($XDG_CONFIG_HOME=DIR), for bench/standalone-start.sh

#include "engine/AudioEngine.h"
#include "gui/MainControlPanel.h"
#include "presets/files/FavoritesFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct Case
{
    int presets;
    int favorites;
    int folders = 3;
};

[[noreturn]] void fail (const juce::String& message)
{
    std::fprintf (stderr, "favorites_bench: %s\n", message.toRawUTF8());
    std::exit (1);
}

// The first of the folders holds the first share of the presets, and so on.
juce::String presetPath (const Case& c, int index, const char* prefix)
{
    const int perFolder = std::max (1, (c.presets + c.folders - 1) / c.folders);
    return juce::String::formatted ("F%03d/%s%05d", index / perFolder, prefix, index);
}

// Every preset once, in a stride through the tree (coprime with the count), then the gone ones.
juce::String favoriteId (const Case& c, int index, int stride)
{
    const auto path = index < c.presets ? presetPath (c, (int) ((juce::int64) index * stride % c.presets), "P")
                                        : presetPath (c, (index - c.presets) % std::max (c.presets, 1), "G");
    return "/PresetFiles/User Presets/" + path;
}

// Checked before anything is written, so a refused case leaves no folder behind.
juce::MemoryBlock favoritesFileFor (const Case& c)
{
    int stride = 7919;
    while (c.presets > 0 && std::gcd (stride, c.presets) != 1)
        ++stride;

    juce::MemoryOutputStream text;
    text << "<FAVORITES>\n<FAVLIST name=\"Default\" type=\"Presets\">\n";
    for (int i = 0; i < c.favorites; ++i)
        text << "<Preset id=\"" << favoriteId (c, i, stride) << "\"/>\n";
    text << "</FAVLIST>\n</FAVORITES>\n";

    if ((juce::int64) text.getDataSize() > Quellmark::Misc::FavoritesFile::maxFileSize)
        fail ("the favourites file would be larger than Zarn reads");
    return text.getMemoryBlock();
}

void writeSettings (const juce::File& settingsFolder, const Case& c)
{
    const auto favorites = favoritesFileFor (c);
    if (! settingsFolder.createDirectory())
        fail ("cannot create " + settingsFolder.getFullPathName());

    const auto user = settingsFolder.getChildFile ("Presets/Zarn");
    for (int i = 0; i < c.presets; ++i)
    {
        const auto file = user.getChildFile (presetPath (c, i, "P") + ".prs");
        if (! file.getParentDirectory().isDirectory() && ! file.getParentDirectory().createDirectory())
            fail ("cannot create " + file.getParentDirectory().getFullPathName());
        // A start only lists the presets; none is read.
        if (! file.replaceWithText ("ZARN_Preset"))
            fail ("cannot write " + file.getFullPathName());
    }

    if (! settingsFolder.getChildFile ("Zarn.Favorites.xml").replaceWithData (favorites.getData(), favorites.getSize()))
        fail ("cannot write the favourites file");
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

struct Timings
{
    double start = 1e300, paint = 1e300;
};

void timeOneRun (const juce::File& settingsFolder, Timings& best)
{
    const auto startedAt = std::chrono::steady_clock::now();
    auto engine = std::make_unique<AudioEngine> (Quellmark::Misc::PresetLocations (settingsFolder, {}));
    best.start = std::min (best.start, secondsSince (startedAt));

    deliverPendingMessages();
    const auto paintStartedAt = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (engine->createEditorIfNeeded());
    deliverPendingMessages();
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    best.paint = std::min (best.paint, secondsSince (paintStartedAt));

    if (picture.isNull())
        fail ("the editor painted nothing");
    editor.reset();
    engine.reset();
    deliverPendingMessages();
}

Timings timeCase (const Case& c, int runs)
{
    const auto settingsFolder = juce::File::createTempFile ("zarn-favorites-bench");
    writeSettings (settingsFolder, c);

    Timings best;
    for (int run = 0; run < runs; ++run)
        timeOneRun (settingsFolder, best);
    settingsFolder.deleteRecursively();
    return best;
}

void printCase (const Case& c, int runs)
{
    const auto best = timeCase (c, runs);
    std::printf ("instance_start presets %d favorites %d seconds %.3f\n", c.presets, c.favorites, best.start);
    std::printf ("editor_first_paint presets %d favorites %d seconds %.3f\n", c.presets, c.favorites, best.paint);
    std::fflush (stdout);
}

int positiveNumber (const char* text)
{
    const int value = std::atoi (text);
    if (value < 0 || juce::String (value) != juce::String (text))
        fail (juce::String ("not a count: ") + text);
    return value;
}

Case parseCase (const juce::String& text)
{
    if (! text.containsChar (':'))
        fail ("a case is presets:favorites, not " + text);
    return { positiveNumber (text.upToFirstOccurrenceOf (":", false, false).toRawUTF8()),
             positiveNumber (text.fromFirstOccurrenceOf (":", false, false).toRawUTF8()) };
}
} // namespace

int main (int argc, char** argv)
{
    const char* const usage = "usage: favorites_bench [--runs R] [--folders K] [--case N:M]... | [--folders K] --write-settings DIR N M";
    int runs = 3, folders = 3;
    std::vector<Case> cases;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--write-settings" && i + 3 == argc - 1)
        {
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]).getChildFile ("Quellmark");
            writeSettings (folder, { positiveNumber (argv[i + 2]), positiveNumber (argv[i + 3]), folders });
            return 0;
        }
        if (i + 1 >= argc)
            fail (usage);
        if (option == "--runs")
            runs = std::max (1, positiveNumber (argv[++i]));
        else if (option == "--folders")
            folders = std::max (1, positiveNumber (argv[++i]));
        else if (option == "--case")
            cases.push_back (parseCase (argv[++i]));
        else
            fail (usage);
    }
    if (cases.empty())
        cases = { { 3000, 0 }, { 3000, 19500 }, { 18000, 19500 } };
    for (auto& c : cases)
        c.folders = folders;

    const juce::ScopedJuceInitialiser_GUI juce;
    AudioEngine::setEditorFactory ([] (AudioEngine& engine) -> juce::AudioProcessorEditor* { return new MainControlPanel (engine); });

    // The shared tables are built by the first engine, which no case should pay for.
    timeCase ({ 0, 0 }, 1);
    for (const auto& c : cases)
        printCase (c, runs);
    return 0;
}
