// Damaged VST3 states restored into Zarn's VST3 bundle: JUCE's hosting classes load the
// bundle and hand out the plug-in's IComponent, whose setState gets the damaged bytes in a
// memory stream of ours, as a host passes a project's state. See MutationRun.h.
//
//   state_mutation_vst3 [--bundle PATH] [--states N] [--seed S] [--batch N] [--verbose]
//
// Besides the generic kinds: the size of JUCE's private data near the state's end and the
// engine blob's length ("private-size", "blob-length"), and a hostile private ValueTree with
// a size that fits it ("private-tree": counts and sizes far beyond the data, deep nesting).

#include "MutationRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>

// JUCE's own step of its message loop (runDispatchLoopUntil needs modal loops, which are
// off): dispatches what is pending, false when nothing was.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using namespace Quellmark::StateMutation;
using namespace Steinberg;

constexpr const char* privateDataName = "JUCEPrivateData";
// The name's length without its terminating zero; a state must end with exactly these 15 bytes.
constexpr size_t privateNameSize = 15;

// The stream a host hands to getState and setState, over bytes in memory. Lives on the
// caller's stack; the references the plug-in takes are only counted.
class ByteStream final : public IBStream, public ISizeableStream
{
public:
    ByteStream() = default;
    explicit ByteStream (const Bytes& content) : bytes (content) {}

    const Bytes& getBytes() const { return bytes; }

    // Answers for IBStream, FUnknown and ISizeableStream, counting a reference on success.
    // Anything else gets null and kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
            *object = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (iid, ISizeableStream_iid))
            *object = static_cast<ISizeableStream*> (this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    // release never deletes, since the stream lives on the caller's stack; the count only records
    // the calls.
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Copies what is left, at most numBytes. A negative request, or a position at or past the
        // end, reads nothing and still returns kResultOk; e.g. with 10 bytes at position 8, asking
        // for 4 gives 2.
        const auto n = (size_t) std::clamp<int64> ((int64) bytes.size() - position, 0, std::max<int32> (numBytes, 0));
        std::memcpy (buffer, bytes.data() + position, n);
        position += (int64) n;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Writing past the end grows the buffer, and any gap left by a seek beyond it is filled
        // with zeros.
        if ((size_t) position + (size_t) numBytes > bytes.size())
            bytes.resize ((size_t) position + (size_t) numBytes);
        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end. A negative result is refused,
        // while a position past the end is allowed.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) bytes.size();
        if (base + offset < 0)
            return kInvalidArgument;
        position = base + offset;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* result) override
    {
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) bytes.size();
        return kResultOk;
    }
    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        // A negative size empties the stream; the position is left where it was.
        bytes.resize ((size_t) std::max<int64> (size, 0));
        return kResultOk;
    }

private:
    Bytes bytes;
    int64 position = 0;
    std::atomic<uint32> references { 1 };
};

struct ComponentFinder final : juce::ExtensionsVisitor
{
    // Called only for a VST3 client; for any other instance, component stays null, which
    // Vst3StateHost treats as fatal.
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    Vst::IComponent* component = nullptr;
};

class Vst3StateHost final : public StateHost
{
public:
    // Ends the process when no IComponent is found, before anything else is touched. It then
    // enables all buses and prepares for 48 kHz and 256 samples. The buffer has at least one
    // channel even for a plug-in without outputs.
    explicit Vst3StateHost (std::unique_ptr<juce::AudioPluginInstance> instanceToUse) : instance (std::move (instanceToUse))
    {
        ComponentFinder finder;
        instance->getExtensions (finder);
        component = finder.component;
        if (component == nullptr)
        {
            std::fprintf (stderr, "state_mutation_vst3: the plug-in gives no IComponent\n");
            std::exit (1);
        }
        instance->enableAllBuses();
        instance->setRateAndBufferSizeDetails (48000.0, 256);
        instance->prepareToPlay (48000.0, 256);
        block.setSize (std::max (1, instance->getTotalNumOutputChannels()), 256);
    }

    ~Vst3StateHost() override { instance->releaseResources(); }

    Bytes currentState() override
    {
        // Pending messages are dispatched first, so a state the plug-in applies later on its
        // message thread shows in what getState writes. Each call fills a fresh stream, so nothing
        // from an earlier call is mixed in.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        ByteStream stream;
        component->getState (&stream);
        return stream.getBytes();
    }

    bool restore (const Mutation& mutation) override
    {
        ByteStream stream (mutation.bytes);
        // Only kResultOk counts as accepted; any other result is a refusal.
        return component->setState (&stream) == kResultOk;
    }

    void renderBlock() override
    {
        juce::MidiBuffer midi;
        // The note starts at sample 0 and ends at 200, within the 256-sample block, and the buffer
        // is cleared so each block starts from silence.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
        block.clear();
        instance->processBlock (block, midi);
    }

    void edit()
    {
        // Sets every parameter whose name starts with Tune_ or Frequency_ to 0.25, then renders a
        // block, so the second state for splices differs from the default one.
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (64).startsWith ("Tune_") || parameter->getName (64).startsWith ("Frequency_"))
                parameter->setValueNotifyingHost (0.25f);
        renderBlock();
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Vst::IComponent* component = nullptr;
    juce::AudioBuffer<float> block;
};

//==============================================================================
// JUCE's ValueTree stream form, to build hostile private data with.
void putCompressedInt (Bytes& out, std::int64_t value)
{
    // Writes a length byte, with 0x80 added for a negative value, then the magnitude's bytes
    // lowest first: 300 gives 02 2C 01, -1 gives 81 01, and 0 gives a single 00.
    const bool negative = value < 0;
    auto magnitude = (std::uint64_t) (negative ? -value : value);
    Bytes digits;
    for (; magnitude != 0; magnitude >>= 8)
        digits.push_back ((unsigned char) magnitude);
    out.push_back ((unsigned char) (digits.size() | (negative ? 0x80u : 0u)));
    out.insert (out.end(), digits.begin(), digits.end());
}

void putName (Bytes& out, const char* name)
{
    // The terminating zero is written too.
    out.insert (out.end(), name, name + std::strlen (name) + 1);
}

// A tree of the wrapper's kind, one bypass property, and what the reader is told follows.
Bytes hostileTree (Random& random)
{
    Bytes tree;
    putName (tree, privateDataName);
    // Appends one property named Bypass: its size counter, then its marker byte.
    const auto bypassProperty = [&tree] (int marker, std::int64_t size) {
        putName (tree, "Bypass");
        putCompressedInt (tree, size);
        tree.push_back ((unsigned char) marker);
    };
    const std::int64_t huge[] { 0x7fffffff, 0x40000000, 0x10000000, -1, -0x7fffffff };
    // One of five extreme counts, two of them negative, used by whichever case is drawn.
    const auto hugeCount = huge[between (random, 0, std::size (huge) - 1)];

    // Seven cases, drawn equally; as cases 0 and 1 show, the first counter after a tree's name is
    // its property count and the second is its child count.
    switch (between (random, 0, 6))
    {
        case 0: // children
            putCompressedInt (tree, 0);
            putCompressedInt (tree, hugeCount);
            break;
        case 1: // properties
            putCompressedInt (tree, hugeCount);
            break;
        case 2: // a binary value's size
            putCompressedInt (tree, 1);
            bypassProperty (8, hugeCount);
            break;
        case 3: // a string value's size
            putCompressedInt (tree, 1);
            bypassProperty (5, hugeCount);
            break;
        case 4: // an array's count
            putCompressedInt (tree, 1);
            bypassProperty (7, 2);
            putCompressedInt (tree, hugeCount);
            break;
        case 5: // a counter of more than four bytes
            tree.push_back ((unsigned char) between (random, 5, 127));
            break;
        default: // children nested far beyond any stack
        {
            putCompressedInt (tree, 0);
            // Each level is one child named "a" with no properties, whose own child count opens
            // the next level; the deepest level gets 0 children. There are 1000 to 300000 levels.
            const auto depth = (int) between (random, 1000, 300000);
            for (int level = 0; level < depth; ++level)
            {
                putCompressedInt (tree, 1);
                putName (tree, "a");
                putCompressedInt (tree, 0);
            }
            putCompressedInt (tree, 0);
            break;
        }
    }
    return tree;
}

std::vector<MutationKind> vst3Kinds (const Bytes& state, const Bytes& otherState)
{
    auto kinds = genericKinds (state, otherState);
    // The state ends with the private data, its 8-byte little-endian size and the 15-byte name. A
    // 1000-byte state gives sizeOffset 977, and a stored size of 200 puts privateStart at 777.
    const auto sizeOffset = state.size() - privateNameSize - 8;
    const auto privateSize = readLittleEndian (state, sizeOffset, 8);
    const auto privateStart = (size_t) (sizeOffset - privateSize);

    kinds.push_back ({ "private-size", [state, sizeOffset, privateSize] (Random& random) {
                          auto damaged = state;
                          // Only the size field changes; the data it describes stays as it was.
                          writeLittleEndian (damaged, sizeOffset, damagedCount (privateSize, 8, random), 8);
                          return damaged;
                      } });
    kinds.push_back ({ "blob-length", [state] (Random& random) {
                          auto damaged = state;
                          // Replaces the 4-byte counter at offset 4 with a damaged count of the
                          // same width.
                          writeLittleEndian (damaged, 4, damagedCount (readLittleEndian (state, 4, 4), 4, random), 4);
                          return damaged;
                      } });
    kinds.push_back ({ "private-tree", [state, privateStart] (Random& random) {
                          // Keeps everything before the private data, then puts the hostile tree
                          // in its place, followed by the tree's true size and the name. The size
                          // field thus agrees with what follows, and only the tree's content is
                          // hostile.
                          Bytes damaged (state.begin(), state.begin() + (std::ptrdiff_t) privateStart);
                          const auto tree = hostileTree (random);
                          damaged.insert (damaged.end(), tree.begin(), tree.end());
                          Bytes size (8);
                          writeLittleEndian (size, 0, tree.size(), 8);
                          damaged.insert (damaged.end(), size.begin(), size.end());
                          damaged.insert (damaged.end(), privateDataName, privateDataName + privateNameSize);
                          return damaged;
                      } });
    return kinds;
}

int runVst3Child (const RunOptions& options)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, options.bundle);
    // The bundle must hold exactly one plug-in; none or several end the child with 1.
    if (found.size() != 1)
    {
        std::fprintf (stderr, "state_mutation_vst3: no plug-in in %s\n", options.bundle.c_str());
        return 1;
    }

    juce::String error;
    // Every instance comes from the one description, and a failure to create one ends the process
    // with 1.
    auto load = [&] {
        auto instance = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 256, error);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "state_mutation_vst3: %s\n", error.toRawUTF8());
            std::exit (1);
        }
        return instance;
    };

    // The second state for splices: another instance with some values moved.
    Bytes otherState;
    {
        // Scoped so the edited instance is released before the one under test is created.
        Vst3StateHost edited (load());
        edited.edit();
        otherState = edited.currentState();
    }

    Vst3StateHost host (load());
    const auto defaultState = host.currentState();
    // The length check keeps sizeOffset in vst3Kinds from wrapping below zero.
    if (defaultState.size() < privateNameSize + 8
        || std::memcmp (defaultState.data() + defaultState.size() - privateNameSize, privateDataName, privateNameSize) != 0)
    {
        std::fprintf (stderr, "state_mutation_vst3: the state ends without the wrapper's private data\n");
        return 1;
    }
    return runChild (options, host, vst3Kinds (defaultState, otherState));
}
} // namespace

int main (int argc, char* argv[])
{
    RunOptions options;
    options.bundle = ZARN_VST3_BUNDLE;
    if (! parseRunOptions (argc, argv, "state_mutation_vst3", options))
        return 1;

    // The children started by runParent re-enter main with --child and take this branch.
    if (options.child)
        return runVst3Child (options);

    // Zarn keeps its settings and presets in a folder of this run's own, not the user's.
    char folder[] = "/tmp/state-mutation-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 1;
    // Set before any child starts, so each child inherits it through fork and execv. The folder is
    // removed at the end, and errors there are ignored.
    setenv ("XDG_CONFIG_HOME", folder, 1);
    const int status = runParent (options, "vst3", argv[0]);
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return status;
}
