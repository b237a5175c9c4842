#pragma once

// The set-up record: a header of 21 32-bit words followed by the tables of the
// order and processor class, placed by realFftInit at the first 64-byte boundary
// of the caller's spec memory and read-only afterwards.
//
// The table words hold 32-bit byte offsets from the record's start (0 = absent)
// rather than pointers, so the header keeps its 84-byte layout on 64-bit builds.
// A built record still must not be copied on its own: the tables live behind it.

#include "fft/FftTypes.h"

namespace Quellmark::Fft
{

constexpr int32_t realFftSpecId = 6;
constexpr int realFftSpecHeaderWords = 21;
constexpr int realFftSpecHeaderBytes = realFftSpecHeaderWords * 4;

struct RealFftSpec
{
    int32_t id;                          // 0: realFftSpecId once the flag was accepted
    int32_t order;                       // 1
    int32_t scaleForward;                // 2: forward result × scale
    int32_t scaleInverse;                // 3: inverse result × scale
    float scale;                         // 4
    int32_t hint;                        // 5: kept, not used
    int32_t workBufferBytes;             // 6
    float reserved7;                     // 7
    int32_t reserved8;                   // 8
    uint32_t bitReversalTableOffset;     // 9
    uint32_t twiddlesOffset;             // 10
    uint32_t largeTwiddlesOffset[2];     // 11-12
    uint32_t splitTwiddlesForwardOffset; // 13
    uint32_t splitTwiddlesInverseOffset; // 14
    int32_t reserved15[3];               // 15-17
    uint32_t levelTablesOffset[3];       // 18-20

    const int32_t* bitReversalTable() const { return tableAt<int32_t> (bitReversalTableOffset); }
    const float* twiddles() const { return tableAt<float> (twiddlesOffset); }
    const float* splitTwiddlesForward() const { return tableAt<float> (splitTwiddlesForwardOffset); }
    const float* splitTwiddlesInverse() const { return tableAt<float> (splitTwiddlesInverseOffset); }
    const float* levelTable (int depth) const { return tableAt<float> (levelTablesOffset[depth]); }

    // The byte offset of a table address inside this record.
    uint32_t offsetOf (const void* table) const
    {
        return uint32_t (static_cast<const uint8_t*> (table) - reinterpret_cast<const uint8_t*> (this));
    }

private:
    template <typename T>
    const T* tableAt (uint32_t offset) const
    {
        return offset == 0 ? nullptr
                           : reinterpret_cast<const T*> (reinterpret_cast<const uint8_t*> (this) + offset);
    }
};

static_assert (sizeof (RealFftSpec) == realFftSpecHeaderBytes, "the header is 21 words");
static_assert (offsetof (RealFftSpec, workBufferBytes) == 6 * 4);
static_assert (offsetof (RealFftSpec, bitReversalTableOffset) == 9 * 4);
static_assert (offsetof (RealFftSpec, twiddlesOffset) == 10 * 4);
static_assert (offsetof (RealFftSpec, splitTwiddlesForwardOffset) == 13 * 4);
static_assert (offsetof (RealFftSpec, splitTwiddlesInverseOffset) == 14 * 4);
static_assert (offsetof (RealFftSpec, levelTablesOffset) == 18 * 4);

} // namespace Quellmark::Fft
