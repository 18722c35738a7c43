#pragma once

#include "editor/ThreeBandPoint.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <vector>

// Reduces a track to ThreeBandPoints: the mono signal (left + right) / 2 is
// split by second-order Butterworth filters at two crossovers into a low band
// (low-pass at the low crossover), a mid band (high-pass at the low crossover,
// then low-pass at the high one) and a high band (high-pass at the high
// crossover), and every 256 samples the peak of each band and of the signal
// itself becomes one point.
//
// Feed it with process() in any block sizes and call finish(); or let
// analyseReader / analyseFile stream a whole file in 16384-sample blocks.
class ThreeBandAnalyser
{
public:
    static constexpr int samplesPerPoint = 256;
    static constexpr int readBlockSamples = 16384;
    static constexpr double lowCrossoverHz = 250.0;
    static constexpr double highCrossoverHz = 4000.0;

    // The crossover actually used for a wanted frequency: at least 10 Hz, but
    // always below 0.49 x the sample rate, so the filters stay stable even at
    // very low sample rates (where 10 Hz would reach or pass Nyquist).
    static double crossoverFor (double wantedHz, double sampleRate);

    explicit ThreeBandAnalyser (double sampleRate);

    // Room for the points of a file of this many samples.
    void reserveFor (juce::int64 numSamples);

    // Runs the next samples through the bands. right may equal left (a mono
    // file), in which case the mono signal is the channel itself.
    void process (const float* left, const float* right, int numSamples);

    // Appends the point of the 1..255 samples left over since the last full
    // point, if any, and hands over all points (ceil (N / 256) for N samples).
    std::vector<ThreeBandPoint> finish();

    //==========================================================================
    enum class Status
    {
        done,       // every sample was analysed
        unreadable, // no reader, or no samples, or no sample rate
        stopped     // beforeBlock asked to stop
    };

    struct Analysis
    {
        Status status = Status::unreadable;
        std::vector<ThreeBandPoint> points;
        double sampleRate = 0.0;
        int samplesPerPoint = ThreeBandAnalyser::samplesPerPoint;
    };

    // Called before each block with the block's first sample; returning false
    // stops the analysis (its points are dropped).
    using BeforeBlock = std::function<bool (juce::int64 position)>;

    // Streams the reader through one reusable buffer of 16384 samples.
    static Analysis analyseReader (juce::AudioFormatReader& reader, const BeforeBlock& beforeBlock = {});

    // Opens the file with the program's audio formats and analyses it.
    static Analysis analyseFile (const juce::File& file, const BeforeBlock& beforeBlock = {});

private:
    // One biquad in direct form I, single precision.
    struct Biquad
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        // One sample through the filter; results too small to matter become
        // 0 so a decaying tail never drags the filter into denormals.
        float process (float x) noexcept
        {
            float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            if (std::abs (y) < 1.0e-15f)
                y = 0.0f;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    static Biquad makeLowPass (double frequency, double sampleRate);
    static Biquad makeHighPass (double frequency, double sampleRate);

    Biquad lowPass1, highPass1, lowPass2, highPass2;
    float maxLow = 0, maxMid = 0, maxHigh = 0, maxFull = 0;
    int samplesInPoint = 0;
    std::vector<ThreeBandPoint> points;
};
