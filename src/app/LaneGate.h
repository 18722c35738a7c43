#pragma once

#include <juce_core/juce_core.h>

namespace tamril::engine
{
// The drum-lane gate. It does not listen to the audio: it follows the lane's
// onset envelope (one value per 512 samples at 96 kHz) against the lane's
// threshold, looking ahead by the attack time so a transient is already open
// when it arrives, and holding open for the release time after the last hit.
class LaneGate
{
public:
    static constexpr double frameSeconds = 0.005333333333333333;
    static constexpr float minRiseSeconds = 0.005f;
    static constexpr float minFallSeconds = 0.03f;

    struct Coefficients
    {
        float rise = 0.0f, fall = 0.0f; // gain change per sample
        int lookFrames = 0;             // envelope frames looked ahead
        int holdSamples = 0;            // samples held open after a hit
    };

    struct State
    {
        float gain = 0.0f;
        int hold = 0;
    };

    // What the gate sees of the envelope this block. When the envelope lock
    // could not be taken, `available` is false and the gate only drifts.
    struct Envelope
    {
        const double* values = nullptr;
        int size = 0;
        float peak = 1.0f;
        bool available = false;
    };

    static Coefficients coefficientsFor (float attackMs, float releaseMs, double sampleRate) noexcept;

    // Advances the gate over numSamples samples whose first one plays at
    // startSeconds of the song, writing the gain of every sample to gainsOut.
    // Each sample reads the envelope at its own time, so the result does not
    // depend on how the audio is cut into blocks.
    static void run (State& state, const Coefficients& c, float threshold, const Envelope& envelope,
                     double startSeconds, double sampleRate, float* gainsOut, int numSamples) noexcept;
};
} // namespace tamril::engine
