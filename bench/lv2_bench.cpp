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

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int atomCapacity = 8192;
constexpr const char* zarnUri = "https://quellmark.example/plugins/zarn";
constexpr const char* peerUri = "http://synthv1.sourceforge.net/lv2";
constexpr int voiceModeController = 90;
constexpr int revolverValue = 51; // 0.4 of the range

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// urid:map and urid:unmap over one table.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        uris.emplace_back (uri);
        return ids[uri] = (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

// worker:schedule answered at once on the calling thread, responses delivered after run.
class Worker
{
public:
    LV2_Worker_Schedule feature { this, [] (LV2_Worker_Schedule_Handle h, uint32_t size, const void* data)
                                  {
                                      auto& queued = static_cast<Worker*> (h)->jobs;
                                      queued.emplace_back ((const char*) data, (const char*) data + size);
                                      return LV2_WORKER_SUCCESS;
                                  } };

    void runJobs (const LV2_Worker_Interface* worker, LV2_Handle handle)
    {
        while (worker != nullptr && ! jobs.empty())
        {
            const auto job = jobs.front();
            jobs.erase (jobs.begin());
            worker->work (handle, respond, this, (uint32_t) job.size(), job.data());
        }
        for (const auto& response : responses)
            worker->work_response (handle, (uint32_t) response.size(), response.data());
        responses.clear();
        if (worker != nullptr && worker->end_run != nullptr)
            worker->end_run (handle);
    }

private:
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle h, uint32_t size, const void* data)
    {
        static_cast<Worker*> (h)->responses.emplace_back ((const char*) data, (const char*) data + size);
        return LV2_WORKER_SUCCESS;
    }

    std::vector<std::vector<char>> jobs, responses;
};

struct Uris
{
    explicit Uris (UridMap& map)
        : atomSequence (map.map (LV2_ATOM__Sequence)),
          atomChunk (map.map (LV2_ATOM__Chunk)),
          atomInt (map.map (LV2_ATOM__Int)),
          atomFloat (map.map (LV2_ATOM__Float)),
          midiEvent (map.map (LV2_MIDI__MidiEvent)),
          maxBlockLength (map.map (LV2_BUF_SIZE__maxBlockLength)),
          minBlockLength (map.map (LV2_BUF_SIZE__minBlockLength)),
          nominalBlockLength (map.map (LV2_BUF_SIZE__nominalBlockLength)),
          sequenceSize (map.map (LV2_BUF_SIZE__sequenceSize)),
          paramSampleRate (map.map (LV2_PARAMETERS__sampleRate))
    {
    }

    LV2_URID atomSequence, atomChunk, atomInt, atomFloat, midiEvent, maxBlockLength, minBlockLength, nominalBlockLength,
        sequenceSize, paramSampleRate;
};

// What an instance needs from its host, shared by every run.
class Host
{
public:
    Host() : uris (urid)
    {
        options = { { LV2_OPTIONS_INSTANCE, 0, uris.maxBlockLength, sizeof (int32_t), uris.atomInt, &block },
                    { LV2_OPTIONS_INSTANCE, 0, uris.minBlockLength, sizeof (int32_t), uris.atomInt, &minBlock },
                    { LV2_OPTIONS_INSTANCE, 0, uris.nominalBlockLength, sizeof (int32_t), uris.atomInt, &block },
                    { LV2_OPTIONS_INSTANCE, 0, uris.sequenceSize, sizeof (int32_t), uris.atomInt, &sequenceBytes },
                    { LV2_OPTIONS_INSTANCE, 0, uris.paramSampleRate, sizeof (float), uris.atomFloat, &rate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        features = { { LV2_URID__map, &urid.mapFeature },
                     { LV2_URID__unmap, &urid.unmapFeature },
                     { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr },
                     { LV2_WORKER__schedule, &worker.feature } };
        for (auto& feature : features)
            featureList.push_back (&feature);
        featureList.push_back (nullptr);
    }

    UridMap urid;
    Uris uris;
    Worker worker;
    const LV2_Feature* const* getFeatures() const { return featureList.data(); }

private:
    int32_t block = blockSize, minBlock = 1, sequenceBytes = atomCapacity;
    float rate = (float) sampleRate;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
};

struct Nodes
{
    explicit Nodes (LilvWorld* world)
        : audio (lilv_new_uri (world, LV2_CORE__AudioPort)),
          control (lilv_new_uri (world, LV2_CORE__ControlPort)),
          cv (lilv_new_uri (world, LV2_CORE__CVPort)),
          atom (lilv_new_uri (world, LV2_ATOM__AtomPort)),
          input (lilv_new_uri (world, LV2_CORE__InputPort))
    {
    }

    ~Nodes()
    {
        for (auto* node : { audio, control, cv, atom, input })
            lilv_node_free (node);
    }

    LilvNode *audio, *control, *cv, *atom, *input;
};

// One instance with every port connected, fed one block of MIDI at a time.
class Player
{
public:
    Player (const LilvPlugin* plugin, Host& hostToUse, const Nodes& nodes) : host (hostToUse)
    {
        instance = lilv_plugin_instantiate (plugin, sampleRate, host.getFeatures());
        if (instance == nullptr)
        {
            std::fprintf (stderr, "lv2_bench: cannot instantiate %s\n", lilv_node_as_uri (lilv_plugin_get_uri (plugin)));
            std::exit (1);
        }
        worker = (const LV2_Worker_Interface*) lilv_instance_get_extension_data (instance, LV2_WORKER__interface);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts, 0.0f);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        controls.resize (numPorts);
        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, nodes.input);
            if (lilv_port_is_a (plugin, port, nodes.audio) || lilv_port_is_a (plugin, port, nodes.cv))
            {
                audio.emplace_back (blockSize, 0.0f);
                lilv_instance_connect_port (instance, index, audio.back().data());
            }
            else if (lilv_port_is_a (plugin, port, nodes.control))
            {
                controls[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
                lilv_instance_connect_port (instance, index, &controls[index]);
            }
            else if (lilv_port_is_a (plugin, port, nodes.atom))
            {
                atoms.emplace_back (atomCapacity / sizeof (uint64_t), 0);
                auto* sequence = (LV2_Atom_Sequence*) atoms.back().data();
                (isInput ? inputs : outputs).push_back (sequence);
                lilv_instance_connect_port (instance, index, sequence);
            }
            else
                lilv_instance_connect_port (instance, index, nullptr);
        }
        lilv_instance_activate (instance);
    }

    ~Player()
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    // Runs one block with the given MIDI messages at its first sample; returns the CPU time
    // of the run call.
    double runBlock (const std::vector<std::vector<uint8_t>>& messages)
    {
        for (auto* sequence : inputs)
            writeMidi (sequence, messages);
        for (auto* sequence : outputs)
        {
            sequence->atom.type = host.uris.atomChunk;
            sequence->atom.size = atomCapacity - sizeof (LV2_Atom);
        }
        const double before = threadCpuSeconds();
        lilv_instance_run (instance, blockSize);
        const double spent = threadCpuSeconds() - before;
        host.worker.runJobs (worker, lilv_instance_get_handle (instance));
        return spent;
    }

    // Whether the last block left every audio output silent.
    bool isSilent() const
    {
        for (const auto& samples : audio)
            for (float x : samples)
                if (x != 0.0f)
                    return false;
        return true;
    }

private:
    void writeMidi (LV2_Atom_Sequence* sequence, const std::vector<std::vector<uint8_t>>& messages)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &host.urid.mapFeature);
        lv2_atom_forge_set_buffer (&forge, (uint8_t*) sequence, atomCapacity);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head (&forge, &frame, 0);
        for (const auto& message : messages)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_atom (&forge, (uint32_t) message.size(), host.uris.midiEvent);
            lv2_atom_forge_write (&forge, message.data(), (uint32_t) message.size());
        }
        lv2_atom_forge_pop (&forge, &frame);
    }

    Host& host;
    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> audio;
    std::vector<std::vector<uint64_t>> atoms;
    std::vector<LV2_Atom_Sequence*> inputs, outputs;
};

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
