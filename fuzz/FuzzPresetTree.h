#pragma once

// The preset folders the fuzzed engine runs with, written once per process into a fresh
// temporary folder and removed at exit:
//   settings/Presets/Zarn/   Bass/{Deep, Sub}, an empty folder, Vol.2/Pad, Lead and a
//                            corrupt Broken.prs
//   data/Quellmark/Presets/Zarn/   factory presets: Init and Keys/Piano
//   settings/Zarn.Favorites.xml    Deep as a favourite
// so that "Preset", "ActiveUserFolder" and "BrowserState" of a fuzzed state can name real
// presets, folders and favourites.

#include "presets/files/PresetLocations.h"

namespace ZarnFuzz
{

Quellmark::Misc::PresetLocations getPresetTreeLocations();

// Identifier paths in the tree, for seeds and the dictionary.
extern const char* const presetTreePaths[];
extern const int numPresetTreePaths;

} // namespace ZarnFuzz
