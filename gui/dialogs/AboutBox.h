#pragma once

// The product's about box: a plain MessageBox over parent whose background is a copy of
// "MessageBackground" with the version, the build, credits and notices drawn on it, and two
// link buttons. A click on the box outside the links closes it; it deletes itself then.
// The cached image is never drawn on. Message thread; parent must not be null.

#include <juce_audio_processors/juce_audio_processors.h>

// For the wrapper that loaded the code (juce::PluginHostType::getPluginLoadedAs).
void showAboutBox (juce::Component* parent);
void showAboutBox (juce::Component* parent, juce::AudioProcessor::WrapperType wrapper);

// "VERSION 1.0.3": the product's version.
juce::String getAboutBoxVersionLine();

// The build: "(VST3 Plugin, 64 Bit)" and "(LV2 Plugin, 64 Bit)" for the plug-ins,
// "(64 Bit)" for the standalone program and anything else.
juce::String getAboutBoxBuildLine (juce::AudioProcessor::WrapperType wrapper);
