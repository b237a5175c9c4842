// A small offline LV2 host that plays the same notes through Zarn's LV2 bundle and a peer's
// (synthv1, Debian's synthv1-lv2) and times each plug-in's run calls in thread CPU time.
//
//   lv2_bench [--seconds S] [--runs N] [--notes 0,4,16] [--zarn BUNDLE]
//
// Every run makes a fresh instance at 48 kHz with 256-sample blocks. Zarn first gets
// controller 90 = 51, its voice mode Revolver (JUCE's LV2 parameters are no control ports,
// so the mode is set by MIDI), so held notes cycle over its four devices; then, as for the
// peer, the notes (every second key from C2) are held from the first block to the end.
// Control ports keep their defaults. Runs are interleaved (plug-ins and note counts take
// turns), and each figure is the median of the runs:
//
//   lv2 plugin <zarn|synthv1> notes <n> rate 48000 block 256 seconds <s> runs <r> cpu_percent <median> min <p> max <p>
//   lv2 ratio notes <n> zarn_over_synthv1 <r>
//
// Pin it to one core (taskset -c 7) and expect noise on a shared machine.

#include "Lv2Host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Quellmark::Lv2Host;

constexpr const char* zarnUri = "https://quellmark.example/plugins/zarn";
constexpr const char* peerUri = "http://synthv1.sourceforge.net/lv2";
constexpr int voiceModeController = 90;
constexpr int revolverValue = 51; // 0.4 of the range

// CPU time of the run calls per second of audio, in % of a core.
double timeRun (const LilvPlugin* plugin, bool isZarn, int notes, double seconds, Host& host, const Nodes& nodes)
{
    Player player (plugin, host, nodes);
    std::vector<std::vector<uint8_t>> first;
    if (isZarn)
        first.push_back ({ 0xb0, voiceModeController, revolverValue });
    for (int i = 0; i < notes; ++i)
        first.push_back ({ 0x90, (uint8_t) (36 + 2 * i), 100 });

    const int blocks = std::max (1, (int) (seconds * sampleRate / blockSize));
    double spent = player.runBlock (first);
    for (int b = 1; b < blocks; ++b)
        spent += player.runBlock ({});
    if (notes > 0 && player.isSilent())
    {
        std::fprintf (stderr, "lv2_bench: %d held notes play nothing\n", notes);
        std::exit (1);
    }
    return 100.0 * spent / (blocks * blockSize / sampleRate);
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::vector<int> parseCounts (const std::string& text)
{
    std::vector<int> counts;
    std::stringstream stream (text);
    for (std::string item; std::getline (stream, item, ',');)
        counts.push_back (std::clamp (std::atoi (item.c_str()), 0, 45));
    return counts;
}

const LilvPlugin* findPlugin (LilvWorld* world, const char* uri)
{
    LilvNode* node = lilv_new_uri (world, uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    if (plugin == nullptr)
        std::fprintf (stderr, "lv2_bench: no plug-in %s (is synthv1-lv2 installed, is the Zarn bundle built?)\n", uri);
    return plugin;
}
} // namespace

int main (int argc, char* argv[])
{
    double seconds = 20.0;
    int runs = 5;
    std::vector<int> noteCounts { 0, 4, 16 };
    std::string zarnBundle = ZARN_LV2_BUNDLE;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--seconds")
            seconds = std::max (0.1, std::atof (value.c_str()));
        else if (option == "--runs")
            runs = std::max (1, std::atoi (value.c_str()));
        else if (option == "--notes")
            noteCounts = parseCounts (value);
        else if (option == "--zarn")
            zarnBundle = value;
        else
        {
            std::fprintf (stderr, "usage: lv2_bench [--seconds S] [--runs N] [--notes 0,4,16] [--zarn BUNDLE]\n");
            return 1;
        }
    }
    if (argc % 2 == 0)
    {
        std::fprintf (stderr, "usage: lv2_bench [--seconds S] [--runs N] [--notes 0,4,16] [--zarn BUNDLE]\n");
        return 1;
    }

    // Zarn keeps its settings and presets in a folder of this run's own, not the user's.
    char folder[] = "/tmp/lv2-bench-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 1;
    setenv ("XDG_CONFIG_HOME", folder, 1);
    // The peer starts a Qt application when it loads; it needs no display here.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    if (zarnBundle.back() != '/')
        zarnBundle += '/';
    LilvNode* bundle = lilv_new_file_uri (world, nullptr, zarnBundle.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    const LilvPlugin* zarn = findPlugin (world, zarnUri);
    const LilvPlugin* peer = findPlugin (world, peerUri);
    if (zarn == nullptr || peer == nullptr)
        return 1;

    Host host;
    auto nodes = std::make_unique<Nodes> (world);
    std::map<std::pair<int, int>, std::vector<double>> figures; // (plug-in, notes) -> runs
    for (int run = 0; run < runs; ++run)
        for (const int notes : noteCounts)
            for (int which = 0; which < 2; ++which)
                figures[{ which, notes }].push_back (timeRun (which == 0 ? zarn : peer, which == 0, notes, seconds, host, *nodes));

    for (const int notes : noteCounts)
    {
        for (int which = 0; which < 2; ++which)
        {
            const auto& values = figures[{ which, notes }];
            std::printf ("lv2 plugin %s notes %d rate %.0f block %d seconds %.1f runs %d cpu_percent %.3f min %.3f max %.3f\n",
                         which == 0 ? "zarn" : "synthv1", notes, sampleRate, blockSize, seconds, runs, median (values),
                         *std::min_element (values.begin(), values.end()), *std::max_element (values.begin(), values.end()));
        }
        std::printf ("lv2 ratio notes %d zarn_over_synthv1 %.2f\n", notes,
                     median (figures[{ 0, notes }]) / std::max (1.0e-9, median (figures[{ 1, notes }])));
    }

    nodes.reset();
    lilv_world_free (world);
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return 0;
}
