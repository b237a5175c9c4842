// A second program for the settings tests: saves settings beside a test's own, one key at a
// time, as another plug-in instance or the standalone program would.
//
//   zarn_settings_writer <folder> <key prefix> <count>
//
// Opens <folder>/Zarn.prop, then <count> times sets "<prefix><i>" to i and saves. Exit status
// 0 when every save succeeded, 1 when one failed, 2 on bad arguments.

#include "common/ApplicationPropertiesUser.h"

#include <juce_events/juce_events.h>

int main (int argc, char* argv[])
{
    if (argc != 4)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::String prefix (juce::String::fromUTF8 (argv[2]));
    const auto count = juce::String (argv[3]).getIntValue();

    Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", folder);
    bool allSaved = true;
    for (int i = 0; i < count; ++i)
    {
        settings.setValue (prefix + juce::String (i), i);
        allSaved = settings.save() && allSaved;
    }
    return allSaved ? 0 : 1;
}
