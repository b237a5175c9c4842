#pragma once

// Command line of zarn-render:
//   zarn-render [--rate HZ] [--block N] [--voices N] [--state FILE] [--set Name=value]...
//               [--tail SECONDS] [--bench] input.mid output.wav
//   zarn-render --help

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

struct RenderOptions
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    std::optional<int> voices;
    juce::File stateFile;
    std::vector<std::pair<juce::String, float>> parameterValues; // record name, normalized value
    double tailSeconds = 2.0;
    bool bench = false;
    bool help = false; // only the usage is wanted; nothing else is read
    juce::File input, output;
};

// The one line that says how zarn-render is called.
juce::String getRenderUsage();

// The options, or an error text of one line.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, juce::String& error);
