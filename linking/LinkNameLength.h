#pragma once

// Link names hold at most this many characters: the link editor takes no more, and
// ParameterLinkManager cuts longer ones (also those read from preset data), so that a preset
// with every link named stays far below what a preset file may hold
// (PresetManager::maxPresetFileSize).
constexpr int maxLinkNameLength = 64;
