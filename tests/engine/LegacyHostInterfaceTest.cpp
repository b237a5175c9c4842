/*
 * Checks the legacy host adapter: how controls are numbered, how signed 32-bit control values map
 * to normalized parameter values and back, and how an engine state is wrapped in a headed chunk
 * and recovered. The chunk tests write a state from one scratch engine and restore it into
 * another, which proves the wrapped bytes still carry parameters and voice count. Any size, null
 * or type that does not fit must unwrap to an empty block.
 */
#include "ScratchEngine.h"
#include "plugin/LegacyHostInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace LegacyHostInterface;
constexpr auto int32Min = std::numeric_limits<std::int32_t>::min();
constexpr auto int32Max = std::numeric_limits<std::int32_t>::max();

TEST (LegacyHostControls, NumberingPutsBypassFirstAndParametersAfterIt)
{
    // Bypass is control 1 and parameter p is control p + 2, so parameter 91 is control 93.
    EXPECT_EQ (bypassControl, 1);
    EXPECT_EQ (controlOfParameter (0), 2);
    EXPECT_EQ (controlOfParameter (91), 93);
    EXPECT_EQ (parameterOfControl (controlOfParameter (57)), 57);
}

TEST (LegacyHostControls, ValuesSpanTheWholeIntegerRange)
{
    struct Row { std::int32_t control; float parameter; };
    // The midpoint falls between 0 and -1, and both integers round to 0.5f in float.
    for (const auto& row : { Row { int32Min, 0.0f }, Row { int32Max, 1.0f }, Row { 0, 0.5f }, Row { -1, 0.5f } })
        EXPECT_EQ (controlValueToParameter (row.control), row.parameter) << row.control;

    struct Back { float parameter; std::int32_t control; };
    // A quarter of the way up is -2^31 + 2^30 = -1073741824. Values past either end and infinity
    // clamp to the nearest end, and NaN maps to the minimum.
    for (const auto& row : { Back { 0.0f, int32Min }, Back { 1.0f, int32Max }, Back { 0.25f, -1073741824 },
                             Back { 1.5f, int32Max }, Back { -3.0f, int32Min },
                             Back { std::numeric_limits<float>::infinity(), int32Max },
                             Back { std::numeric_limits<float>::quiet_NaN(), int32Min } })
        EXPECT_EQ (parameterToControlValue (row.parameter), row.control) << row.parameter;
}

TEST (LegacyHostControls, ParameterValuesSurviveTheRoundTrip)
{
    // This makes 1001 steps of 0.001 across 0..1.
    for (int i = 0; i <= 1000; ++i)
    {
        const float x = (float) i / 1000.0f;
        EXPECT_NEAR (controlValueToParameter (parameterToControlValue (x)), x, 1e-7f) << x;
    }
}

TEST (LegacyHostChunk, CarriesTheStateBehindAFiftySixByteHeader)
{
    ScratchEngine source ("ZarnLegacyHostSource");
    source.engine->setParameterValue (7, 0.25f);
    source.engine->setNumberOfVoices (9);
    juce::MemoryBlock state;
    source.engine->getStateInformation (state);

    const auto chunk = wrapStateChunk (state);
    ASSERT_EQ (chunk.getSize(), chunkHeaderSize + state.getSize());
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // The header holds the whole chunk size at offset 0, the header size at 4, the type word at 8
    // and the name at 24.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes), chunk.getSize());
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunkHeaderSize);
    EXPECT_EQ (std::memcmp (bytes + 8, "ecuj", 4), 0) << "'juce' as a little-endian word";
    EXPECT_STREQ (bytes + 24, chunkName);

    const auto inner = unwrapStateChunk (chunk.getData(), chunk.getSize());
    EXPECT_EQ (inner, state);

    ScratchEngine target ("ZarnLegacyHostTarget");
    target.engine->setStateInformation (inner.getData(), (int) inner.getSize());
    EXPECT_EQ (target.engine->getParameterValue (7), 0.25f);
    EXPECT_EQ (target.engine->getNumberOfVoices(), 9);
}

TEST (LegacyHostChunk, HeaderAloneShortOrForeignChunksRestoreNothing)
{
    juce::MemoryBlock state;
    state.append ("state", 5);
    auto chunk = wrapStateChunk (state);

    // These cases give a size that covers only the header, or one that ends inside it.
    EXPECT_EQ (unwrapStateChunk (chunk.getData(), chunkHeaderSize).getSize(), 0u) << "header alone";
    EXPECT_EQ (unwrapStateChunk (chunk.getData(), 20).getSize(), 0u) << "cut inside the header";
    EXPECT_EQ (unwrapStateChunk (nullptr, 100).getSize(), 0u);

    // Changing the first type byte turns this into a chunk of another type.
    static_cast<char*> (chunk.getData())[8] = 'x';
    EXPECT_EQ (unwrapStateChunk (chunk.getData(), chunk.getSize()).getSize(), 0u) << "another chunk type";
}
} // namespace
