#pragma once

// What the preferences dialog changes in an open editor. The editor implements it; the
// dialog finds it as the engine's active editor. Message thread.
class EditorControls
{
public:
    virtual ~EditorControls() = default;

    // The on-screen keyboard plays and shows this channel; anything outside 1..16 means omni.
    virtual void setKeyboardMidiChannel (int channel) = 0;

    // Whether the CPU-load warning may show; off hides both CPU displays at once.
    virtual void setCpuWarningEnabled (bool enabled) = 0;
};
