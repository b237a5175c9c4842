#pragma once

// How large the largest cache is, as the zero and copy kernels of the SSSE3, SSE4.1 and Atom
// classes ask it before they decide on non-temporal stores for a large block: afresh on every
// such call, from cpuid leaf 2 alone, and only on processors of the expected vendor.

#include "fft/classes/ProcessorDetection.h"

#include <cstdint>

namespace Quellmark::Fft
{

// The leaf-2 descriptors of the caches of 512 KB and more, largest first, as (descriptor,
// size code) byte pairs ended by a 0 descriptor; code c stands for (c >> 4) * 2^((c & 15) + 18)
// bytes.
extern const uint8_t largeCacheDescriptorTable[87];

// The size in bytes of the first table entry that the leaf-2 registers name; 0 when their
// count byte is not 1 or none matches. Registers with bit 31 set carry no descriptors, nor
// does the count byte.
int64_t largeCacheBytesFromDescriptors (const CpuidRegisters& leaf2);

// The same from the processor's answers; 0 when its vendor is another.
int64_t askLargeCacheBytes (const CpuidSource& processor);

} // namespace Quellmark::Fft
