// Damaged LV2 states restored into Zarn's LV2 bundle: lilv loads and runs the plug-in, and
// the plug-in's state interface restores through a retrieve function of ours that hands it
// the damaged state string (or, for the "program" kind, a program number). See MutationRun.h.
//
//   state_mutation_lv2 [--bundle PATH] [--states N] [--seed S] [--batch N] [--verbose]
//
// Besides the generic kinds, on the text: the count before the dot replaced ("prefix"); on
// the engine's blob inside, encoded again with a true count: its length field, flipped bits
// and truncation ("blob-length", "blob-bits", "blob-truncation"); and any program number.

#include "Lv2Host.h"
#include "MutationRun.h"
#include "plugin/Lv2StateText.h"

#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace
{
using namespace Quellmark::Lv2Host;
using namespace Quellmark::StateMutation;

constexpr const char* zarnUri = "https://quellmark.example/plugins/zarn";
const std::string stateKeyUri = std::string (zarnUri) + ":StateString";
const std::string programKeyUri = std::string (zarnUri) + ":Program";

class Lv2StateHost final : public StateHost
{
public:
    Lv2StateHost (const LilvPlugin* plugin, Host& hostToUse, const Nodes& nodes)
        : host (hostToUse), player (plugin, host, nodes),
          stateKey (host.urid.map (stateKeyUri.c_str())), programKey (host.urid.map (programKeyUri.c_str())),
          atomString (host.urid.map (LV2_ATOM__String)), atomInt (host.urid.map (LV2_ATOM__Int))
    {
        interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (player.getInstance(), LV2_STATE__interface));
        if (interface == nullptr)
        {
            std::fprintf (stderr, "state_mutation_lv2: the plug-in has no state interface\n");
            std::exit (1);
        }
    }

    // The state string as the plug-in stores it, with its closing 0 byte.
    Bytes currentState() override
    {
        stored.clear();
        interface->save (lilv_instance_get_handle (player.getInstance()), store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host.getFeatures());
        return stored;
    }

    bool restore (const Mutation& mutation) override
    {
        answer = mutation.bytes;
        answerIsProgram = mutation.kind == "program";
        const auto status = interface->restore (lilv_instance_get_handle (player.getInstance()), retrieve, this, 0, host.getFeatures());
        return status == LV2_STATE_SUCCESS;
    }

    void renderBlock() override
    {
        play ({ { 0x90, 60, 100 } });
        play ({ { 0x80, 60, 0 } });
    }

    void play (const std::vector<std::vector<uint8_t>>& messages) { player.runBlock (messages); }

private:
    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        auto& self = *static_cast<Lv2StateHost*> (handle);
        if (key == self.stateKey)
            self.stored.assign (static_cast<const unsigned char*> (value), static_cast<const unsigned char*> (value) + size);
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& self = *static_cast<Lv2StateHost*> (handle);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        if (key != (self.answerIsProgram ? self.programKey : self.stateKey))
            return nullptr;
        *size = self.answer.size();
        *type = self.answerIsProgram ? self.atomInt : self.atomString;
        return self.answer.data();
    }

    Host& host;
    Player player;
    const LV2_State_Interface* interface = nullptr;
    LV2_URID stateKey, programKey, atomString, atomInt;
    Bytes stored, answer;
    bool answerIsProgram = false;
};

std::string asText (const Bytes& bytes)
{
    const auto zero = std::find (bytes.begin(), bytes.end(), 0);
    return std::string (bytes.begin(), zero);
}

Bytes asStoredValue (const std::string& text)
{
    Bytes bytes (text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}

// The engine's blob in a stored state string, and the value that stores a blob.
Bytes blobOf (const Bytes& state)
{
    const auto text = asText (state);
    return *Quellmark::Plugin::decodeLv2StateText (text.data(), text.size());
}

Bytes storedValueOf (const Bytes& blob)
{
    return asStoredValue (Quellmark::Plugin::encodeLv2StateText (blob.data(), blob.size()));
}

std::vector<MutationKind> lv2Kinds (const Bytes& state, const Bytes& otherState)
{
    auto kinds = genericKinds (state, otherState);
    const auto text = asText (state);
    const auto dot = text.find ('.');
    const auto count = std::strtoull (text.substr (0, dot).c_str(), nullptr, 10);
    const auto blob = blobOf (state);

    kinds.push_back ({ "prefix", [text, dot, count] (Random& random) {
                          const std::string choices[] { "-1", "3000000000", "0", "", "+" + std::to_string (count), " " + std::to_string (count),
                                                        "2147483647", "2147483648", "4294967296", "99999999999999999999", "0x10",
                                                        "-" + std::to_string (count), std::to_string (count) + " ",
                                                        std::to_string (damagedCount (count, 4, random)),
                                                        std::to_string ((std::int64_t) damagedCount (count, 8, random)) };
                          const auto& prefix = choices[between (random, 0, std::size (choices) - 1)];
                          // Now and then the dot goes too.
                          return asStoredValue (prefix + (between (random, 0, 9) == 0 ? "" : ".") + text.substr (dot + 1));
                      } });
    kinds.push_back ({ "blob-length", [blob] (Random& random) {
                          auto damaged = blob;
                          writeLittleEndian (damaged, 4, damagedCount (readLittleEndian (blob, 4, 4), 4, random), 4);
                          return storedValueOf (damaged);
                      } });
    kinds.push_back ({ "blob-bits", [blob] (Random& random) {
                          auto damaged = blob;
                          for (auto flips = between (random, 1, 8); flips > 0; --flips)
                              damaged[between (random, 0, damaged.size() - 1)] ^= (unsigned char) (1u << between (random, 0, 7));
                          return storedValueOf (damaged);
                      } });
    kinds.push_back ({ "blob-truncation", [blob] (Random& random) {
                          return storedValueOf (Bytes (blob.begin(), blob.begin() + (std::ptrdiff_t) between (random, 1, blob.size() - 1)));
                      } });
    kinds.push_back ({ "program", [] (Random& random) {
                          const std::int32_t choices[] { 0, 1, -1, 2, 0x7fffffff, (std::int32_t) 0x80000000, (std::int32_t) random() };
                          Bytes number (4);
                          writeLittleEndian (number, 0, (std::uint32_t) choices[between (random, 0, std::size (choices) - 1)], 4);
                          // A host may also give a size other than an int's.
                          if (between (random, 0, 7) == 0)
                              number.resize ((size_t) between (random, 0, 8));
                          return number;
                      } });
    return kinds;
}

const LilvPlugin* findZarn (LilvWorld* world, std::string bundlePath)
{
    if (bundlePath.back() != '/')
        bundlePath += '/';
    LilvNode* bundle = lilv_new_file_uri (world, nullptr, bundlePath.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);
    LilvNode* uri = lilv_new_uri (world, zarnUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);
    if (plugin == nullptr)
        std::fprintf (stderr, "state_mutation_lv2: no plug-in %s in %s\n", zarnUri, bundlePath.c_str());
    return plugin;
}

int runLv2Child (const RunOptions& options)
{
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = findZarn (world, options.bundle);
    if (plugin == nullptr)
        return 1;

    Host host;
    Nodes nodes (world);
    Lv2StateHost stateHost (plugin, host, nodes);
    const auto defaultState = stateHost.currentState();

    // The second state for splices: another instance in another voice mode (controller 90).
    Lv2StateHost edited (plugin, host, nodes);
    edited.play ({ { 0xb0, 90, 51 } });
    const auto otherState = edited.currentState();

    return runChild (options, stateHost, lv2Kinds (defaultState, otherState));
}
} // namespace

int main (int argc, char* argv[])
{
    RunOptions options;
    options.bundle = ZARN_LV2_BUNDLE;
    if (! parseRunOptions (argc, argv, "state_mutation_lv2", options))
        return 1;

    if (options.child)
        return runLv2Child (options);

    // Zarn keeps its settings and presets in a folder of this run's own, not the user's.
    char folder[] = "/tmp/state-mutation-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 1;
    setenv ("XDG_CONFIG_HOME", folder, 1);
    const int status = runParent (options, "lv2", argv[0]);
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return status;
}
