#pragma once

// The size query, set-up and transforms that every class's members run on its
// description (RealFftClassDescription.h). Each validates its arguments as the entry
// point's contract says, then runs the order with the class's own tables and kernels.

#include "fft/RealFftClassDescription.h"

namespace Quellmark::Fft
{

FftStatus realFftGetSizeFor (const RealFftClassDescription& processorClass, int32_t order, int32_t flag,
                             int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInitFor (const RealFftClassDescription& processorClass, RealFftSpec** spec, int32_t order,
                          int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForwardFor (const RealFftClassDescription& processorClass, const float* src, float* dst,
                             const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverseFor (const RealFftClassDescription& processorClass, const float* src, float* dst,
                             const RealFftSpec* spec, uint8_t* work);

struct RealFftSizes
{
    int32_t specBytes, initBytes, workBytes;
};

// What a class's own set-up and transforms need for an order 0..29.
RealFftSizes realFftClassSizes (const RealFftClassDescription& processorClass, int32_t order);

} // namespace Quellmark::Fft
