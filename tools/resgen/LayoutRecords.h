#pragma once

// The editor's layout records, written from the geometry table: the main panel
// ("MainControlPanel") and the options dialog with its two pages ("OptionsDialog",
// "MiscOptions", "MIDIOptions").

#include <juce_core/juce_core.h>

namespace Zarn::Resgen::LayoutRecords
{

juce::MemoryBlock writeMainControlPanel();
juce::MemoryBlock writeOptionsDialog();
juce::MemoryBlock writeMiscOptions();
juce::MemoryBlock writeMidiOptions();

} // namespace Zarn::Resgen::LayoutRecords
