// A second program for the favourites tests: stars or unstars user presets beside a test's
// own instance, one write per preset, as another plug-in instance would.
//
//   zarn_favorites_writer <settings folder> <star|unstar> <preset name>...
//
// Reads <settings folder>/Zarn.Favorites.xml with the presets of <settings folder>/Presets/Zarn,
// then switches each named preset's star and writes. Exit status 0 when every write
// succeeded, 1 when a preset was missing or a write failed, 2 on bad arguments.

#include "presets/PresetManager.h"
#include "presets/tree/FileItem.h"

#include <juce_events/juce_events.h>

namespace
{
struct NoSound final : Quellmark::Misc::PresetManager::PresetClient
{
    void getPresetData (juce::MemoryBlock&) override {}
    bool setPresetData (const juce::MemoryBlock&) override { return false; }
    juce::String getDefaultPresetName() const override { return "New Preset"; }
};
} // namespace

int main (int argc, char* argv[])
{
    const juce::String mode (argc > 2 ? argv[2] : "");
    if (argc < 4 || (mode != "star" && mode != "unstar"))
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    NoSound client;
    Quellmark::Misc::PresetManager manager (client, "Zarn", Quellmark::Misc::PresetLocations (folder, {}));
    manager.readFavorites();

    bool allWritten = true;
    for (int i = 3; i < argc; ++i)
    {
        auto* preset = dynamic_cast<Quellmark::Misc::PresetManager::FileItem*> (
            manager.findPresetByPath ("/PresetFiles/User Presets/" + juce::String::fromUTF8 (argv[i])));
        if (preset == nullptr)
            return 1;
        preset->setFavorite (mode == "star");
        allWritten = manager.writeFavoritesIfChanged() && allWritten;
    }
    return allWritten ? 0 : 1;
}
