#pragma once

// One pass of a voice group: what each voice computed up to its filter for passLength
// samples, the lane state that the group carries from pass to pass, and the output of
// the pass. Lane-interleaved: row[n][lane], so the lane kernels load whole registers.
//
// The group's front end (Synth404::FrontLanes) fills the voices' lanes, a lane kernel
// (VoiceLaneKernel.h) runs interpolation, ladder filter, clipper, decimation and amplifier
// on all lanes, and each voice takes its lane of the output.

struct VoiceGroupPass
{
    static constexpr int maxLanes = 16;
    static constexpr int passLength = 16;

    using Row = float[passLength][maxLanes];

    // Per sample, from the voices.
    alignas (64) Row drivenMix;       // the filter's next input sample at the voice rate: pre-gain × mix
    alignas (64) Row coefficients[6]; // LadderFilter::Coefficients in declaration order
    alignas (64) Row drivePreGain;    // a
    alignas (64) Row driveGain;       // b
    alignas (64) Row accentVelocity;  // smoothed accent × velocity²
    alignas (64) Row envelope;        // E
    // Per sample, from the kernel.
    alignas (64) Row output;

    // Carried over from pass to pass, gathered from the voices before the first pass and
    // handed back after the last.
    struct LaneState
    {
        alignas (64) float filter[6][maxLanes];      // s1..s4, z74, zF
        alignas (64) float history[4][maxLanes];     // x0 newest
        alignas (64) float accumulators[4][maxLanes];
        alignas (64) float levelFollower[maxLanes];
        alignas (64) float levelFollowerCoefficient[maxLanes];
    };
    LaneState state;
};

class Synth404;

// Renders `used` distinct voices (at most the kernel's lanes), numSamples into each output:
// the group's front end and the lane kernel of one code path.
using VoiceGroupRender = void (*) (Synth404* const* group, float* const* outputs, int used, int numSamples);

// A code path's group renders: one for few voices, one for up to wideLanes voices.
struct VoiceLaneKernels
{
    int narrowLanes;
    VoiceGroupRender narrow;
    int wideLanes;
    VoiceGroupRender wide;
};

// Baseline (SSE2) renders, and renders built for AVX2; call the AVX2 ones only on a
// processor that has it (VoiceRenderPath).
const VoiceLaneKernels& getSse2VoiceLaneKernels() noexcept;
const VoiceLaneKernels& getAvx2VoiceLaneKernels() noexcept;
