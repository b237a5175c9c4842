#pragma once

// Renders the voices with one code path while it lives, then with the path before it.
// isRunning tells whether the processor has the path; tests skip when it does not.

#include "engine/voice/VoiceRenderPath.h"

namespace
{

class ScopedVoicePath
{
public:
    explicit ScopedVoicePath (VoiceRenderPath path)
        : previous (VoiceRenderPaths::getActive()),
          running (VoiceRenderPaths::force (path))
    {
    }

    ~ScopedVoicePath() { VoiceRenderPaths::force (previous); }

    ScopedVoicePath (const ScopedVoicePath&) = delete;
    ScopedVoicePath& operator= (const ScopedVoicePath&) = delete;

    bool isRunning() const noexcept { return running; }

private:
    const VoiceRenderPath previous;
    const bool running;
};

} // namespace
