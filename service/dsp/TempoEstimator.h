#pragma once

#include "dsp/DrumTranscriber.h"

#include <vector>

namespace tamril::service
{
// Tempo, beat grid and first downbeat from the drum transcription: the tempo
// is the lag of the strongest periodicity of the onset envelope weighted by a
// prior around 120 BPM, refined by fitting a straight beat line through the
// hits near the beats; the downbeat phase is the one that puts kicks on
// beats 1 and 3 and snares (or claps) on beats 2 and 4.
class TempoEstimator
{
public:
    struct Result
    {
        double bpm = 120.0;          // within 30..240
        std::vector<double> grid;    // beat times in [0, duration), ascending
        double anchorTime = 0.0;     // first downbeat (a member of grid when grid is not empty)
    };

    static Result estimate (const DrumTranscriber::Result& drums, double durationSeconds);
};
} // namespace tamril::service
