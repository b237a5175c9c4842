#pragma once

// The engine state's part of the preset tree: which folders are open, the current preset
// and the save target ("BrowserState", "Preset", "ActiveUserFolder").
//
// The tree changes only on the message thread, but hosts save and restore states on threads
// of their own, at any time. So the part a state holds is kept here as a copy under a lock:
// the tree as the message thread last saw it, or a restored part that the message thread
// has not applied yet. A restore on another thread fills the copy and hands the part over;
// a state written meanwhile holds the restored values, so nothing restored is lost by a
// save that comes first. On the message thread both act on the tree at once. Without a
// message manager (tools, single-threaded tests) the calling thread owns the tree.
//
// Never on the audio thread: the lock is a plain one and the copies allocate.

#include "presets/PresetManager.h"

#include <juce_events/juce_events.h>

#include <memory>

class PresetTreeHandOver final : private juce::AsyncUpdater
{
public:
    // Takes its first copy of the tree on the building thread, before anyone else sees it.
    explicit PresetTreeHandOver (Quellmark::Misc::PresetManager& manager);
    ~PresetTreeHandOver() override;

    // Any thread. openness: the first child of a state's "BrowserState"; null leaves the
    // folders as they are.
    void restore (const juce::XmlElement* openness, const juce::String& presetPath, const juce::String& activeUserFolder);

    // Any thread: adds "BrowserState" (with the open folders) and the "Preset" and
    // "ActiveUserFolder" attributes to a state.
    void writeTo (juce::XmlElement& state);

    // Message thread: the tree changed (the manager's word for it); the copy follows.
    void treeChanged();

    // Openness nested deeper than this is left out of a state, so that a state always stays
    // within the nesting its reader accepts; folders below come back closed.
    static constexpr int maxOpennessDepth = 32;

private:
    static bool ownsTree();
    bool applyRestoredPart();
    void copyTree();
    void handleAsyncUpdate() override;

    Quellmark::Misc::PresetManager& manager;

    juce::CriticalSection lock;
    std::unique_ptr<juce::XmlElement> openness;
    juce::String presetPath, activeUserFolder;
    bool restoredPartWaits = false, restoredOpennessWaits = false;

    JUCE_DECLARE_NON_COPYABLE (PresetTreeHandOver)
};
