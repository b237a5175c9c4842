#pragma once

// Where a test engine keeps its settings, user presets and favourites: a folder of the
// test's own. Factory presets are looked for in that folder's "data" only (put them in
// data/Quellmark/Presets/Zarn), never in the machine's data folders.

#include "presets/files/PresetLocations.h"

namespace
{

inline Quellmark::Misc::PresetLocations scratchLocations (const juce::File& settingsFolder)
{
    return { settingsFolder, { settingsFolder.getChildFile ("data").getFullPathName() } };
}

} // namespace
