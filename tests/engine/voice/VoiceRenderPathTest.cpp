// The voices' code path: chosen at start-up as the fastest the processor has, and every
// path the processor has can be forced (then a render uses it); one it lacks is refused.

#include "ScopedVoicePath.h"
#include "engine/voice/Synth404.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The AVX2 path needs AVX2 and FMA (/proc/cpuinfo's flags) and an operating system that
// saves the AVX registers, which every Linux kernel that lists avx does.
bool cpuinfoListsAvx2()
{
    const auto info = juce::File ("/proc/cpuinfo").loadFileAsString();
    const auto flags = juce::StringArray::fromTokens (info.fromFirstOccurrenceOf ("\nflags", false, false).upToFirstOccurrenceOf ("\n", false, false), " :\t", "");
    return flags.contains ("avx2") && flags.contains ("fma") && flags.contains ("avx");
}

TEST (VoiceRenderPath, TheBaselinePathIsAlwaysThere)
{
    EXPECT_TRUE (VoiceRenderPaths::isAvailable (VoiceRenderPath::sse2));
    EXPECT_STREQ (VoiceRenderPaths::getName (VoiceRenderPath::sse2), "sse2");
    EXPECT_STREQ (VoiceRenderPaths::getName (VoiceRenderPath::avx2), "avx2");
}

TEST (VoiceRenderPath, TheAvx2PathIsThereExactlyWhenTheProcessorHasAvx2)
{
    if (! juce::File ("/proc/cpuinfo").existsAsFile())
        GTEST_SKIP() << "no /proc/cpuinfo";
    EXPECT_EQ (VoiceRenderPaths::isAvailable (VoiceRenderPath::avx2), cpuinfoListsAvx2());
}

TEST (VoiceRenderPath, StartsOnTheFastestPathUnlessTheTestRunForcesOne)
{
    if (std::getenv ("ZARN_TEST_VOICE_PATH") != nullptr)
        GTEST_SKIP() << "the run forces a path";
    const auto fastest = VoiceRenderPaths::isAvailable (VoiceRenderPath::avx2) ? VoiceRenderPath::avx2 : VoiceRenderPath::sse2;
    EXPECT_EQ (VoiceRenderPaths::getActive(), fastest);
}

TEST (VoiceRenderPath, EveryPathTheProcessorHasCanBeForcedAndOthersAreRefused)
{
    for (const auto path : VoiceRenderPaths::all)
    {
        const ScopedVoicePath forced (path);
        EXPECT_EQ (forced.isRunning(), VoiceRenderPaths::isAvailable (path)) << VoiceRenderPaths::getName (path);
        if (forced.isRunning())
        {
            EXPECT_EQ (VoiceRenderPaths::getActive(), path);
            EXPECT_EQ (&VoiceRenderPaths::getActiveKernels(),
                       path == VoiceRenderPath::avx2 ? &getAvx2VoiceLaneKernels() : &getSse2VoiceLaneKernels());
        }
    }
}

} // namespace
