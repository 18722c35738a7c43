#pragma once

#include <vector>

namespace tamril::service
{
// The tempo, the beats and the first downbeat of a song from the drum
// network's beat and downbeat activations (one value per frame).
//
// The beat period is the strongest periodicity of the beat activation
// between 50 and 220 BPM, weighed mildly towards 120 BPM. The beats are then
// the path through the activation that collects the most of it while each
// step stays near that period (dynamic programming, so a song that drifts
// is followed), each refined between frames. Bars are four beats: the phase
// whose beats the downbeat activation marks most strongly starts them.
class TempoEstimator
{
public:
    struct Options
    {
        double minBpm = 50.0, maxBpm = 220.0;
        double preferredBpm = 120.0;
        double priorOctaves = 1.0;    // the width of the pull towards preferredBpm
        double tightness = 20.0;      // how dearly a step off the period costs
        double halfPeriodShare = 0.8; // half the period wins where it correlates this much as well
        float silence = 0.05f;        // below this everywhere, the song has no beat to follow
    };

    struct Result
    {
        double bpm = 120.0;
        std::vector<double> grid; // beat times, seconds, ascending, covering [0, duration)
        double anchorTime = 0.0;  // the first downbeat, one of beats
        bool found = false;       // false: no beat was heard, the grid is a default
    };

    static Result estimate (const std::vector<float>& beat, const std::vector<float>& downbeat, double frameRate,
                            double durationSeconds, const Options& options);
    static Result estimate (const std::vector<float>& beat, const std::vector<float>& downbeat, double frameRate,
                            double durationSeconds)
    {
        return estimate (beat, downbeat, frameRate, durationSeconds, Options{});
    }

    // A steady grid at a tempo from a first beat, covering [0, duration).
    static std::vector<double> steadyGrid (double bpm, double firstBeat, double durationSeconds);
};
} // namespace tamril::service
