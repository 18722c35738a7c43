#pragma once

#include "dsp/DrumModel.h"

#include <juce_core/juce_core.h>
#include "drums/DrumInstruments.h"

#include <array>
#include <vector>

namespace tamril::service
{
// Finds the hits of the nine drum instruments in a drum signal and builds the
// onset envelopes the analysis file carries (one value per 512 samples at
// 96 kHz).
//
// The signal's spectrum in a few dozen bands is explained as a sum of the
// fitted DrumModel's templates (a few per class) plus a few slowly changing
// background parts below 5 kHz (non-negative matrix factorisation with the
// Kullback-Leibler divergence); each class's activation is peak-picked on
// its own, so instruments struck together are all found. Every peak is a
// candidate; the model's detector for the class decides from the candidate's
// level, the rises of similar classes at the same moment, the decay, spectrum
// and context, and the factorisation's vote against the class it is most
// easily taken for (closed and open hi-hat, crash and ride, snare and clap,
// kick and tom) whether the class was really struck there.
//
// Kick, snare and hi-hats are taken from the family onsets (FamilyOnsets),
// which place them well on any kit, unless the model hears the moment as the
// band partner (a tom, a clap, a ride or crash); the model decides between
// snare and clap and adds the snares it is sure of that they missed; toms,
// claps, rides, crashes and shakers come from the model (and crashes also
// from the ring the family onsets hear them start).
// The fitted factorisation, gated around the hits, is kept for the stem
// separation (soft masks).
class DrumTranscriber
{
public:
    static constexpr double frameRate = 96000.0 / 512.0; // 187.5 analysis frames per second

    struct Hit
    {
        double time = 0;    // seconds
        float strength = 0; // the class's activation rise (relative to the song's loudest drum)
        int instrument = 0; // AnalysisInstrument
    };

    // The song's factorisation at frameRate, for soft masks: the band
    // spectrum model of each class (its adapted template times its activation,
    // only around its own hits) and of the background.
    struct Model
    {
        int numFrames = 0;
        static constexpr int numBands = DrumModel::numBands;
        std::array<std::array<float, numBands>, drums::numInstruments> templates{};
        std::array<std::vector<float>, drums::numInstruments> activations;
        // Per class and frame, 0..1: open from just before each of its hits
        // until its sound has died away; closed for classes without hits.
        std::array<std::vector<float>, drums::numInstruments> gates;
        // The background's band spectrum per frame (numFrames x numBands).
        std::vector<float> background;
        std::array<bool, drums::numInstruments> played{};

        // The model's magnitude of class c in band b at a time (gated).
        float classAt (int c, int b, double seconds) const;
        float backgroundAt (int b, double seconds) const;

        // The band of a frequency (the nearest one outside the bands' range).
        static int bandOf (double hz);

        // Per bin (bins values, binHz apart) at a time, the share of the
        // drums in what the model hears, 0..1 (Wiener-style, squared magnitudes).
        void drumShare (double seconds, double binHz, int bins, float* share) const;
    };

    // A peak of one class's activation that may be a hit of that class.
    struct Candidate
    {
        int frame = 0;      // analysis frame where its rise starts in earnest
        int instrument = 0; // AnalysisInstrument
        float rise = 0;     // relative to the song's loudest drum
        // Level against the class's loud hits and the loudest drum, against
        // coincident rises of similar classes, the model's share of what is
        // heard in its bands, the observed rise there, contrast with its
        // surroundings, sharpness, decay after 27/64/150/300 ms, the vote
        // against its partner, centroid, low share, upper mids against the
        // top, the gap since the pair's previous clear peak, the pair's level.
        std::array<float, DrumModel::numFeatures> features{};
    };

    struct Result
    {
        int numFrames = 0;
        std::vector<Hit> hits;                                        // every hit, ascending
        std::array<std::vector<double>, drums::numInstruments> peaks; // seconds, ascending
        std::array<std::vector<float>, drums::numInstruments> onsets; // numFrames values, maximum 1 (or all 0)
        std::vector<double> rawPeaks;                                 // every hit of the drum mix
        std::vector<float> onsetEnv;                                  // numFrames values, maximum 1 (or all 0)
        Model model;
        std::vector<Candidate> candidates; // what the detectors chose from
    };

    // The analysis frame count of a duration: round(seconds x 187.5), at least 1.
    static int numFramesFor (double seconds);

    // ring, when given (numSamples values), is the signal that still carries
    // the hats' and cymbals' ring (the mix, where mono is its percussive
    // part): the high band's decays are measured on it.
    // struckLows, when given with it (numSamples values), is the percussive
    // part again with the low bins a stroke set ringing kept (see
    // StemSeparator::percussiveMono): the toms are found and judged on it.
    static Result transcribe (const float* mono, juce::int64 numSamples, double sampleRate, const float* ring = nullptr,
                              const float* struckLows = nullptr);
    static Result transcribe (const float* mono, juce::int64 numSamples, double sampleRate, const DrumModel& model,
                              const float* ring = nullptr, const float* struckLows = nullptr);

    // The band magnitude spectrogram the transcription works on (numFrames x
    // numBands, frame k centred on k / frameRate), scaled so the signal's peak is 1.
    static std::vector<float> bandSpectrogram (const float* mono, juce::int64 numSamples, double sampleRate, int numFrames);
};
} // namespace tamril::service
