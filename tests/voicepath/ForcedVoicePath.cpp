// Linked into every engine test program: ZARN_TEST_VOICE_PATH=sse2 or avx2 in the
// environment makes the voices render with that code path for the whole run, so every
// test of the program runs on it. A path the processor lacks leaves the path chosen at
// start-up, with a note on stderr.

#include "engine/voice/VoiceRenderPath.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
bool forceFromEnvironment()
{
    const char* wanted = std::getenv ("ZARN_TEST_VOICE_PATH");
    if (wanted == nullptr || *wanted == '\0')
        return false;

    for (const auto path : VoiceRenderPaths::all)
        if (std::string (wanted) == VoiceRenderPaths::getName (path))
        {
            if (VoiceRenderPaths::force (path))
                return true;
            std::fprintf (stderr, "ZARN_TEST_VOICE_PATH: this processor cannot run the %s path; running %s\n",
                          wanted, VoiceRenderPaths::getName (VoiceRenderPaths::getActive()));
            return false;
        }

    std::fprintf (stderr, "ZARN_TEST_VOICE_PATH: unknown path %s (sse2 or avx2)\n", wanted);
    std::exit (2);
}

[[maybe_unused]] const bool forced = forceFromEnvironment();
} // namespace
