#pragma once

// One synthesizer voice and the parameter set of the device it plays on.
//
// Synth404 renders mono samples at the voice rate (the host rate times the
// oversampling factor, 88.2 kHz or more): oscillator (band-limited saw, pulse with
// finite edges, or filtered noise) -> pre-gain -> ladder filter at four times the
// voice rate between a cubic interpolator and its matching decimator -> soft clipper
// -> amplifier curve of envelope, velocity and accent. Pitch glides; two triangle
// LFOs, owned by the device, modulate pitch or pulse width and the cutoff.
//
// A pool renders its voices in groups (renderGroup), with the code path chosen for the
// processor (VoiceRenderPath): the group's front end computes every voice's filter input
// and coefficients, one lane per voice, and a lane kernel runs the rest of the group's
// voices side by side in SIMD lanes; the output is bit-identical to rendering alone, on
// every code path.
//
// Synth404::Sound holds a device's values in converted units, its two LFOs and the
// list of voices currently playing on it.
//
// Threads: a voice is used on the audio thread only (prepare while audio is
// stopped). Sound setters may be called from any thread; they store the value and
// mark its voice update pending. The audio thread applies pending updates with
// applyPendingUpdates at the start of each block, changes and walks the voice list,
// moves the LFOs and publishes the LED summary. The LED queries read atomics only.

#include "engine/voice/BandLimitedWavetableSet.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/ParameterSmoother.h"
#include "engine/voice/VoiceGroupPass.h"
#include "engine/allocation/VoiceManager.h"
#include "engine/voice/WavetableOscillator.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

class Synth404 : public VoiceManager::Voice
{
public:
    enum class tOscillatorMode : int { Off = 0, Saw = 1, Pulse = 2, Noise = 3 };
    enum class tOscillatorModulationMode : int { Off = 0, FM = 1, PWM = 2 };
    enum class tTrackingMode : int { Off = 0, Half = 1, Full = 2 };

    class Sound;

    // Builds the shared wavetable set when this is the process's first voice.
    Synth404();
    // Leaves its device, and frees the wavetable set when this is the last voice.
    ~Synth404() override;

    Synth404 (const Synth404&) = delete;
    Synth404& operator= (const Synth404&) = delete;

    // VoiceManager::Voice. prepare while audio is stopped; the device's values must
    // be applied again afterwards (the engine reruns every setter).
    void prepare (float sampleRate) override;
    // Flushes denormals for the call; overwrites numSamples samples.
    void render (float* output, int numSamples) override;

    // Renders count distinct voices, numSamples into each output, with exactly the samples
    // that rendering them one by one gives. Faster: the voices' ladder filters, each a
    // serial recursion that leaves the processor waiting, run side by side in SIMD lanes,
    // up to 8 voices at once on the SSE2 path and 16 on the AVX2 path.
    static void renderGroup (Synth404* const* voices, float* const* outputs, int count, int numSamples);

    int getState() const override;
    float getLevel() const override;
    float getPitch() const override;

    // The bend moves the pitch by twice its value in semitones; it is read at the
    // start of each render call (null reads 0).
    void start (const std::atomic<float>* pitchBend, float velocity, bool retrigger);
    // glideFromNote -1 starts at the note itself.
    void setNote (int note, float glideFromNote);
    void release (bool quick);

    Sound* getSound() const noexcept { return sound; }

    // The values that the device's updates set directly on the voice; the others
    // are targets of the smoother.
    struct Settings
    {
        double glideCoefficient = 1.0;
        double attackCoefficient = 1.0;
        double decayCoefficient = 1.0;
        double releaseCoefficient = 1.0;
        double sustainTarget = 0.0;
        float tune = 0.0f;
        float keyTracking = 0.0f;
        float accentCurve = 0.0f;
        tOscillatorModulationMode modulationMode = tOscillatorModulationMode::Off;
    };
    const Settings& getSettings() const noexcept { return settings; }
    const std::array<float, ParameterSmoother::numValues>& getSmoothedTargets() const noexcept { return smoother.getTargets(); }

    // The level follower of the output (20 ms), which the device's drive LED shows.
    float getLevelFollower() const noexcept { return levelFollower; }
    // True while the pitch is still moving towards the note (the glide LED).
    bool isGliding() const noexcept;

    // Amplifier gain for the smoothed accent × velocity² value and the envelope
    // output E: a curve through 0 with curve (1) = 1.
    static float amplifierGain (float accentVelocity, float envelope) noexcept;
    // The accent curve value for Accent a in 0..1.
    static float accentCurve (float accent) noexcept;
    // The cutoff base pitch (semitones, MIDI scale) for Frequency and Emphasis in 0..1.
    static float cutoffBasePitch (float frequency, float emphasis) noexcept;

private:
    enum Stage { attackStage = 0, decayStage = 1, releaseStage = 2 };

    // Voice updates, run by the device on the audio thread.
    void updateGlide (float seconds) noexcept;
    void updateTune (float semitones) noexcept;
    void updatePulseWidth (float width) noexcept;
    void updateOscillatorMode (tOscillatorMode mode) noexcept;
    void updateModulationMode (tOscillatorModulationMode mode) noexcept;
    void updateLfo1Level (float level) noexcept;
    void updateLfo2Level (float level) noexcept;
    void updateCutoffBase (float frequency, float emphasis) noexcept;
    void updateEmphasis (float frequency, float emphasis) noexcept;
    void updateTracking (tTrackingMode mode) noexcept;
    void updateEnvelope (float amount) noexcept;
    void updateAccent (float accent) noexcept;
    void updateAttack (float seconds) noexcept;
    void updateDecaySustain (float decay, float sustain) noexcept;
    void updateRelease (float seconds) noexcept;
    void updateDrive (float drive) noexcept;

    float readBend() const noexcept;

    // One group of at most numLanes voices: front end and lane kernel, compiled for each
    // code path from Synth404Lanes.h (InstructionSet: a type of the path's lane namespace).
    template <int numLanes, class InstructionSet>
    struct FrontLanes;
    template <int numLanes, class InstructionSet>
    static void renderLanes (Synth404* const* group, float* const* outputs, int used, int numSamples);
    friend const VoiceLaneKernels& getSse2VoiceLaneKernels() noexcept;
    friend const VoiceLaneKernels& getAvx2VoiceLaneKernels() noexcept;
    static void clearUnusedLanes (VoiceGroupPass& pass) noexcept;
    // The voice's filter, interpolation, decimation and level-follower state, into and out of a lane.
    void storeLane (VoiceGroupPass::LaneState& lanes, size_t lane) const noexcept;
    void loadLane (const VoiceGroupPass::LaneState& lanes, size_t lane) noexcept;

    // Wraps an LFO phase into [-1, 1] for any finite step (the pool and the voices
    // may step by more than a period).
    template <typename T>
    static T wrapLfoPhase (T phase) noexcept
    {
        if (phase > T (1) || phase < T (-1))
            phase -= T (2) * std::floor ((phase + T (1)) / T (2));
        return phase;
    }

    float sampleRate = 1.0f;
    ParameterSmoother smoother;
    Settings settings;

    int stage = releaseStage;
    double quickReleaseCoefficient = 1.0;
    double env = 0.0;
    bool quick = false;

    double targetNote = 40.0;
    const std::atomic<float>* bend = nullptr;
    double glidePitch = 40.0;

    std::shared_ptr<const BandLimitedWavetableSet> wavetables;
    WavetableOscillator oscillator;

    float pulsePhase = 0.0f;

    std::uint32_t noiseState = 1;
    float noiseG = 0.0f;
    float noiseNormalise = 1.0f; // 1 / (1 + g)
    float noiseTwoG = 0.0f;
    float noiseZ = 0.0f;

    LadderFilter filter;

    float history[4] {};     // x0 newest
    float accumulators[4] {};

    float velocitySquared = 0.0f;

    float levelFollower = 0.0f;
    float levelFollowerCoefficient = 1.0f;

    // The device, and the links of its voice list.
    Sound* sound = nullptr;
    Synth404* previousInSound = nullptr;
    Synth404* nextInSound = nullptr;
};

class Synth404::Sound
{
public:
    Sound();
    // Detaches the voices still on it.
    ~Sound();

    Sound (const Sound&) = delete;
    Sound& operator= (const Sound&) = delete;

    // Setters, any thread: store the converted value and mark its voice update
    // pending, also when the value is unchanged. Non-finite values are ignored.
    void setGlide (float seconds);
    void setTune (float semitones);
    void setPulseWidth (float width);
    void setOscillatorMode (tOscillatorMode mode);
    void setOscillatorModulationMode (tOscillatorModulationMode mode);
    void setLfo1Level (float level);
    void setLfo1Rate (float hz);
    void setFrequency (float frequency);
    void setTracking (tTrackingMode mode);
    void setEnvelope (float amount);
    void setLfo2Level (float level);
    void setLfo2Rate (float hz);
    void setEmphasis (float emphasis);
    void setAccent (float accent);
    void setAttack (float seconds);
    void setDecay (float decay);
    void setSustain (float sustain);
    void setRelease (float seconds);
    void setDrive (float drive);

    // The voice rate that LFO rates refer to; set before the LFO rates. Values that
    // are not finite and positive are ignored.
    void setSampleRate (float voiceRate);

    // Audio thread: runs every pending voice update on every voice of the device.
    void applyPendingUpdates() noexcept;

    // Audio thread: the voice list. addVoice takes the voice off its previous device
    // and applies all of this device's values to it at once.
    void addVoice (Synth404* voice) noexcept;
    void removeVoice (Synth404* voice) noexcept;
    int getNumVoices() const noexcept { return numVoices; }
    Synth404* getVoice (int index) const noexcept;

    // Audio thread: LFO phases live in [-1, 1].
    void resetLfoPhases() noexcept;
    void advanceLfos (int numSamples) noexcept;
    // Audio thread, after each rendered chunk: computes what the LED queries read.
    void publishVoiceSummary() noexcept;

    // Any thread.
    float getLfoPhase (bool lfo2) const noexcept;
    float getLfoIncrement (bool lfo2) const noexcept;

    // LED queries, message thread.
    bool isAnyVoiceGliding() const noexcept;
    // Whether a voice of the device had its key held at the last summary.
    bool isAnyVoiceHeld() const noexcept;
    // Mean of |triangle| over the last 0.1 s of the LFO.
    float getLfoDisplayValue (bool lfo2) const noexcept;
    float getMaxVoiceLevel() const noexcept;

private:
    enum Update : unsigned
    {
        glideUpdate = 0,
        tuneUpdate,
        pulseWidthUpdate,
        oscillatorModeUpdate,
        modulationModeUpdate,
        lfo1LevelUpdate,
        lfo2LevelUpdate,
        cutoffBaseUpdate,
        emphasisUpdate,
        trackingUpdate,
        envelopeUpdate,
        accentUpdate,
        attackUpdate,
        decaySustainUpdate,
        releaseUpdate,
        driveUpdate,
        numUpdates,
    };

    void store (std::atomic<float>& field, float value, Update update) noexcept;
    void markPending (Update update) noexcept;
    void applyUpdate (Synth404& voice, Update update) const noexcept;
    void setLfoRate (std::atomic<float>& increment, float hz) noexcept;

    std::atomic<float> glide { 0.0f };
    std::atomic<float> tune { 0.0f };
    std::atomic<float> pulseWidth { 0.0f };
    std::atomic<float> lfo1Level { 0.0f };
    std::atomic<float> frequency { 0.0f };
    std::atomic<float> envelope { 0.0f };
    std::atomic<float> lfo2Level { 0.0f };
    std::atomic<float> emphasis { 0.0f };
    std::atomic<float> accent { 0.0f };
    std::atomic<float> attack { 0.0f };
    std::atomic<float> decay { 0.0f };
    std::atomic<float> sustain { 0.0f };
    std::atomic<float> release { 0.0f };
    std::atomic<float> drive { 0.0f };
    std::atomic<tOscillatorMode> oscillatorMode { tOscillatorMode::Saw };
    std::atomic<tOscillatorModulationMode> modulationMode { tOscillatorModulationMode::Off };
    std::atomic<tTrackingMode> tracking { tTrackingMode::Off };

    std::atomic<float> sampleRate { 1.0f };
    std::atomic<float> lfo1Phase { 0.5f };
    std::atomic<float> lfo1Increment { 0.0f };
    std::atomic<float> lfo2Phase { 0.5f };
    std::atomic<float> lfo2Increment { 0.0f };

    std::atomic<std::uint32_t> pendingUpdates { 0 };

    std::atomic<bool> anyVoiceGliding { false };
    std::atomic<bool> anyVoiceHeld { false };
    std::atomic<float> maxVoiceLevel { 0.0f };

    // Audio thread only.
    Synth404* firstVoice = nullptr;
    Synth404* lastVoice = nullptr;
    int numVoices = 0;
};
