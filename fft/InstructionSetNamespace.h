#pragma once

// The namespace of inline helpers that files of several instruction sets include.
//
// An inline function or template instance that an AVX file and an SSE2 file both use is
// emitted by each as one weak symbol of the same name, and the linker keeps a single copy
// for every caller: the SSE2 callers may end up running VEX-encoded code. Helpers declared
// inside `inline namespace ZARN_FFT_ISA` in Quellmark::Fft get a name of the instruction
// set the including file is built for, taken from the compiler's own macros, so every set
// keeps its own copy while its callers name the helpers as before. Every opening of the
// namespace says `inline`.

#if defined(__AVX2__)
    #define ZARN_FFT_ISA Avx2
#elif defined(__AVX__)
    #define ZARN_FFT_ISA Avx
#elif defined(__SSE4_1__)
    #define ZARN_FFT_ISA Sse41
#elif defined(__SSSE3__) && defined(__MOVBE__)
    #define ZARN_FFT_ISA Atom
#elif defined(__SSSE3__)
    #define ZARN_FFT_ISA Ssse3
#else
    #define ZARN_FFT_ISA Sse2
#endif
