/*
 * Builds a scratch preset tree once per process and hands its folders to the engine. getPresetTree
 * writes the tree on first call through writePresetTree, which uses writePreset for each blob, and
 * registers an exit handler that deletes the whole folder. getPresetTreeLocations passes on the
 * settings folder and the data folder's path.
 */
#include "FuzzPresetTree.h"

#include "common/StateBlob.h"

#include <cstdlib>

namespace ZarnFuzz
{

const char* const presetTreePaths[] = {
    "/PresetFiles/User Presets/Bass/Deep",
    "/PresetFiles/User Presets/Bass",
    "/PresetFiles/User Presets/Vol/Pad",
    "/PresetFiles/User Presets/Broken",
    "/PresetFiles/User Presets",
    "/PresetFiles/Factory Presets/Keys/Piano",
    "/Favorites/Deep",
};
// Counted from the array itself, so it follows any added or removed path; seven entries here.
const int numPresetTreePaths = (int) (sizeof (presetTreePaths) / sizeof (presetTreePaths[0]));

namespace
{
void writePreset (const juce::File& file, float glide)
{
    juce::XmlElement preset ("ZARN_Preset");
    preset.setAttribute ("Version", 1);
    // Each preset gets its own glide value, 0.0 to 0.5, so the presets differ.
    preset.setAttribute ("Glide_1", glide);
    juce::MemoryBlock blob;
    Quellmark::Misc::writeStateBlob (preset, blob);
    // Nested names such as Bass/Deep.prs need their parent folder to exist before the file is
    // written.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (blob.getData(), blob.getSize());
}

juce::File writePresetTree()
{
    // A name not yet in use, so the tree starts empty and does not mix with an older one.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ZarnFuzzPresets", {}, false);
    const auto user = folder.getChildFile ("settings/Presets/Zarn");
    const auto factory = folder.getChildFile ("data/Quellmark/Presets/Zarn");

    writePreset (user.getChildFile ("Bass/Deep.prs"), 0.1f);
    writePreset (user.getChildFile ("Bass/Sub.prs"), 0.2f);
    writePreset (user.getChildFile ("Vol.2/Pad.prs"), 0.3f);
    writePreset (user.getChildFile ("Lead.prs"), 0.4f);
    user.getChildFile ("Empty").createDirectory();
    // Plain text rather than a blob, so this file is the corrupt preset.
    user.getChildFile ("Broken.prs").replaceWithText ("no preset");
    writePreset (factory.getChildFile ("Init.prs"), 0.0f);
    writePreset (factory.getChildFile ("Keys/Piano.prs"), 0.5f);

    folder.getChildFile ("settings/Zarn.Favorites.xml")
        .replaceWithText (R"(<FAVORITES><FAVLIST name="Default" type="Presets"><Preset id="/PresetFiles/User Presets/Bass/Deep"/></FAVLIST></FAVORITES>)");
    return folder;
}

// Never destroyed, so it is still there for the handler at exit.
const juce::File& getPresetTree()
{
    static const juce::File* const folder = []
    {
        const auto* written = new juce::File (writePresetTree());
        // The handler reaches the folder through getPresetTree, whose static is set by the time
        // exit runs.
        std::atexit ([] { getPresetTree().deleteRecursively(); });
        return written;
    }();
    return *folder;
}
} // namespace

Quellmark::Misc::PresetLocations getPresetTreeLocations()
{
    const auto& folder = getPresetTree();
    // The settings folder goes in as a file; the data folder goes in as its full path, the only
    // entry of a list.
    return { folder.getChildFile ("settings"), { folder.getChildFile ("data").getFullPathName() } };
}

} // namespace ZarnFuzz
