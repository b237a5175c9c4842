/*
 * Declares RealFftMembers, a record of seven function pointers, along with the per-class functions
 * that fill it and the table that RealFftDispatch.cpp defines with one record per processor class.
 * The Atom and SSE4.1 transform members are thin wrappers that pass their class description to the
 * shared steps. The SSE2 members carry their own size and set-up code. The public entry points
 * call whichever record the current processor class selects.
 */
#pragma once

// The members behind the seven entry points, one set per processor class, and the
// dispatch table that routes each entry point to the member of the current class.
// A class's size, set-up and transform members run the shared steps (RealFftSteps.h) on
// its description. The SSSE3 and Atom columns allocate through the SSSE3 allocator, the others
// through SSE2's; both are the same allocator.

#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

// membersOf in RealFftDispatch.cpp initialises these fields by position, so their order here fixes
// the order of its brace list.
struct RealFftMembers
{
    // Writes the byte counts a caller must supply for the spec memory, the init buffer and the
    // work buffer of one order and flag; the outputs are written only when the status is
    // FftStatusOk.
    FftStatus (*getSize) (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
    uint8_t* (*allocBytes) (int32_t n);
    // Places the record at the first 64-byte boundary of specMemory and sets *spec only on
    // success; initBuffer is read only for orders whose sine table is built at set-up.
    FftStatus (*init) (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
    float* (*allocFloats) (int32_t n);
    FftStatus (*forward) (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
    // Releases memory from allocBytes or allocFloats.
    void (*freeAligned) (void* p);
    FftStatus (*inverse) (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
};

// One column per processor class.
extern const RealFftMembers realFftDispatchTable[numProcessorClasses];

// Aligned allocation members of the baseline, SSE2, SSE4.1, AVX and AVX2 columns.
uint8_t* allocAlignedBytes_SSE2 (int32_t n);
float* allocAlignedFloats_SSE2 (int32_t n);
void freeAligned_SSE2 (void* p);

// This set serves both the baseline and SSE2 columns; its size and set-up members are in
// RealFftSize_SSE2.cpp and RealFftSetup_SSE2.cpp.
FftStatus realFftGetSize_SSE2 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_SSE2 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

// Allocation members of the SSSE3 and Atom columns.
uint8_t* allocAlignedBytes_SSSE3 (int32_t n);
float* allocAlignedFloats_SSSE3 (int32_t n);
void freeAligned_SSSE3 (void* p);

FftStatus realFftGetSize_SSSE3 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_SSSE3 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_SSSE3 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_SSSE3 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

// Defined in RealFftClass_Atom.cpp; each forwards to the shared step of the same role with the
// Atom description.
FftStatus realFftGetSize_Atom (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_Atom (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

// Defined in RealFftClass_SSE41.cpp the same way, with the SSE4.1 description.
FftStatus realFftGetSize_SSE41 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_SSE41 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_SSE41 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_SSE41 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

// These and the AVX2 set fill the last two columns of the dispatch table.
FftStatus realFftGetSize_AVX (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_AVX (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_AVX (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_AVX (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

FftStatus realFftGetSize_AVX2 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_AVX2 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_AVX2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_AVX2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

} // namespace Quellmark::Fft
