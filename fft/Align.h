#pragma once

// Address and size helpers for the files of every instruction set, each set its own copy
// (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{

// Rounds an address up to the next multiple of 64 bytes (an aligned address stays).
template <typename T>
inline T* alignUp64 (T* p)
{
    const auto address = reinterpret_cast<std::uintptr_t> (p);
    return reinterpret_cast<T*> ((address + 63u) & ~std::uintptr_t (63u));
}

// Rounds a byte count up to a multiple of 64.
constexpr int64_t roundUp64 (int64_t bytes) { return (bytes + 63) & ~int64_t (63); }

inline bool isAligned16 (const void* p) { return (reinterpret_cast<std::uintptr_t> (p) & 15u) == 0; }

} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
