#pragma once

// The namespace of the voice's inline lane helpers, named for the instruction set that the
// including file is built for.
//
// The voice's vector code is compiled once per code path (VoiceRenderPath), each file with
// its own instruction-set flags. An inline function or template instance that two such files
// share is emitted by each as one weak symbol, and the linker keeps a single copy for every
// caller: baseline callers could end up running AVX code. Declared inside
// `inline namespace ZARN_VOICE_ISA`, every set keeps its own copy under a name of its own,
// while callers name the helpers as before. Every opening of the namespace says `inline`.
//
// Defining ZARN_FLOAT_LANES_SSE as 0 selects plain loops instead of vector registers (to
// check them on x86); those get a namespace of their own too.

#ifndef ZARN_FLOAT_LANES_SSE
 #if defined(__SSE2__) || defined(_M_X64)
  #define ZARN_FLOAT_LANES_SSE 1
 #else
  #define ZARN_FLOAT_LANES_SSE 0
 #endif
#endif

#if ! ZARN_FLOAT_LANES_SSE
    #define ZARN_VOICE_ISA VoiceScalar
#elif defined(__AVX2__)
    #define ZARN_VOICE_ISA VoiceAvx2
#elif defined(__AVX__)
    #define ZARN_VOICE_ISA VoiceAvx
#else
    #define ZARN_VOICE_ISA VoiceSse2
#endif
