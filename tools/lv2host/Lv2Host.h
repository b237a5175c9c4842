/*
 * A Host owns the URID table, the URIs mapped from it, the Worker, and the option and feature
 * arrays it hands to every instance. A Player borrows a Host and the lilv port classes in Nodes,
 * then instantiates, connects and activates one plugin. Each runBlock writes the MIDI into the
 * atom inputs, resets the atom outputs, times the run call in thread CPU, and then lets the Worker
 * drain what the plugin scheduled. Features and options point into the Host's own members, so a
 * Host must stay in place and outlive every Player that uses it.
 */
#pragma once

// What a small offline LV2 host needs from lilv and the LV2 headers: the URID map, a worker
// that answers on the calling thread, the options an instance asks for, and a player that
// connects every port of an instance and runs it block by block with MIDI at the first
// sample. Shared by the LV2 benchmark and the state mutation host; no JUCE.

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

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace Quellmark::Lv2Host
{
constexpr double sampleRate = 48000.0;
// Each audio buffer holds this many samples and each run processes exactly this many; it is also
// advertised as both the maximum and the nominal block length.
constexpr int blockSize = 256;
// Byte size of each atom sequence buffer, also advertised as the sequence size option.
constexpr int atomCapacity = 8192;

// Counts only this thread's CPU time, so sleeping or other threads add nothing; the return of
// clock_gettime is not checked, and a zeroed timespec gives 0.0.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// urid:map and urid:unmap over one table.
class UridMap
{
public:
    // IDs start at 1 because each new URI gets the list size after its push: the first gets 1 and
    // the second gets 2, so 0 is never handed out, as LV2 reserves it.
    LV2_URID map (const char* uri)
    {
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        uris.emplace_back (uri);
        return ids[uri] = (LV2_URID) uris.size();
    }

    // Index id - 1 reverses map; 0 or an id above the count gives nullptr.
    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    // Both features capture this, so a copy of the object would still call into the original.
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
    // The bytes are copied at once so the caller's buffer may change after the call; jobs wait
    // until runJobs.
    LV2_Worker_Schedule feature { this, [] (LV2_Worker_Schedule_Handle h, uint32_t size, const void* data)
                                  {
                                      auto& queued = static_cast<Worker*> (h)->jobs;
                                      queued.emplace_back ((const char*) data, (const char*) data + size);
                                      return LV2_WORKER_SUCCESS;
                                  } };

    // Runs jobs first in, first out, and rechecks the queue each time. Responses are delivered
    // only after every job, in the order they came, and end_run comes last.
    void runJobs (const LV2_Worker_Interface* worker, LV2_Handle handle)
    {
        while (worker != nullptr && ! jobs.empty())
        {
            // Copied before erase, since erasing the front would invalidate a reference to it.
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
    // uris is built from urid, which works only because urid is declared before uris.
    Host() : uris (urid)
    {
        // Each option points at a member of this Host, and the all-zero entry ends the list.
        options = { { LV2_OPTIONS_INSTANCE, 0, uris.maxBlockLength, sizeof (int32_t), uris.atomInt, &block },
                    { LV2_OPTIONS_INSTANCE, 0, uris.minBlockLength, sizeof (int32_t), uris.atomInt, &minBlock },
                    { LV2_OPTIONS_INSTANCE, 0, uris.nominalBlockLength, sizeof (int32_t), uris.atomInt, &block },
                    { LV2_OPTIONS_INSTANCE, 0, uris.sequenceSize, sizeof (int32_t), uris.atomInt, &sequenceBytes },
                    { LV2_OPTIONS_INSTANCE, 0, uris.paramSampleRate, sizeof (float), uris.atomFloat, &rate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        // options.data() stays valid because options is never resized after this.
        // boundedBlockLength carries no data and only announces the promise.
        features = { { LV2_URID__map, &urid.mapFeature },
                     { LV2_URID__unmap, &urid.unmapFeature },
                     { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr },
                     { LV2_WORKER__schedule, &worker.feature } };
        for (auto& feature : features)
            featureList.push_back (&feature);
        // LV2 expects the feature list to end with a null pointer.
        featureList.push_back (nullptr);
    }

    UridMap urid;
    Uris uris;
    Worker worker;
    const LV2_Feature* const* getFeatures() const { return featureList.data(); }

private:
    // Read by the plugin through the option pointers, so these must live as long as the Host.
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
        // A failed instantiation ends the whole process with status 1.
        instance = lilv_plugin_instantiate (plugin, sampleRate, host.getFeatures());
        if (instance == nullptr)
        {
            std::fprintf (stderr, "cannot instantiate %s\n", lilv_node_as_uri (lilv_plugin_get_uri (plugin)));
            std::exit (1);
        }
        worker = (const LV2_Worker_Interface*) lilv_instance_get_extension_data (instance, LV2_WORKER__interface);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts, 0.0f);
        // lilv gives NaN for ports without a default, which is handled below.
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        // Sized to every port up front and never resized, so &controls[index] stays valid and
        // matches the port index.
        controls.resize (numPorts);
        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, nodes.input);
            if (lilv_port_is_a (plugin, port, nodes.audio) || lilv_port_is_a (plugin, port, nodes.cv))
            {
                // Moving the outer vector keeps each inner buffer, so the connected pointers
                // survive later emplace_back calls.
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
                // Storing the buffer as uint64_t words keeps it 8-byte aligned as atoms need: 8192
                // / 8 gives 1024 words.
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
            // Marks each output as an empty Chunk with the whole buffer minus its header free.
            // Without this, the plugin would see the previous block's contents and size.
            sequence->atom.type = host.uris.atomChunk;
            sequence->atom.size = atomCapacity - sizeof (LV2_Atom);
        }
        // Only the run call is timed; the worker's jobs fall outside the measurement.
        const double before = threadCpuSeconds();
        lilv_instance_run (instance, blockSize);
        const double spent = threadCpuSeconds() - before;
        host.worker.runJobs (worker, lilv_instance_get_handle (instance));
        return spent;
    }

    LilvInstance* getInstance() const { return instance; }

    // Whether the last block left every audio output silent.
    bool isSilent() const
    {
        // Audio input buffers are included, but nothing here writes them, so they stay at zero.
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
        // The forge stops writing once atomCapacity bytes are used, so a long message list is cut
        // off rather than overrunning the buffer.
        lv2_atom_forge_set_buffer (&forge, (uint8_t*) sequence, atomCapacity);
        LV2_Atom_Forge_Frame frame;
        // Frame time 0 for every message puts all events at the first sample of the block.
        lv2_atom_forge_sequence_head (&forge, &frame, 0);
        for (const auto& message : messages)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_atom (&forge, (uint32_t) message.size(), host.uris.midiEvent);
            lv2_atom_forge_write (&forge, message.data(), (uint32_t) message.size());
        }
        // Popping the frame writes the sequence's final size into its header.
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

} // namespace Quellmark::Lv2Host
