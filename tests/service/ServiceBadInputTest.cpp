// Audio no producer means to send but some will: silence, a master clipped
// flat, a telephone-rate mono file and a ten-minute song. Each gets a
// finished analysis and no crash; silence gets no hits.

#include "AnalysisPipeline.h"
#include "service/TrainingSong.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tamril::service::AnalysisPipeline;
using namespace tamril::test;

const char* const kLanes[] = {"kick_peaks", "snare_peaks", "hihats_peaks", "toms_peaks", "openhats_peaks",
                              "ride_peaks", "claps_peaks", "crash_peaks", "shaker_peaks"};

AnalysisPipeline::Outcome analyse (const TempDir& dir, const juce::AudioBuffer<float>& audio, double rate, const juce::String& mode)
{
    const auto input = dir["input.wav"];
    EXPECT_TRUE (writeAudioFile (input, audio, rate, 24));
    AnalysisPipeline::Request r;
    r.audioFile = input;
    r.mode = mode;
    r.wholeSong = true;
    r.songFolder = "Input";
    r.workFolder = dir["work"];
    r.workFolder.createDirectory();
    return AnalysisPipeline::run (r);
}

int hitsIn (const juce::var& analysis, const char* lane)
{
    const auto* a = analysis[lane].getArray();
    return a == nullptr ? 0 : a->size();
}

int allHits (const juce::var& analysis)
{
    int n = 0;
    for (const char* lane : kLanes)
        n += hitsIn (analysis, lane);
    return n;
}

// Drums alone on a kit of the packages the bootstrap installs, so that the
// song is the same on every machine.
juce::AudioBuffer<float> renderedSong (unsigned int seed, double seconds, const char* kit, double* rate)
{
    SongSpec spec;
    spec.seed = seed;
    spec.kit = kit;
    spec.seconds = seconds;
    spec.production = false;
    RenderedSong song;
    juce::String error;
    EXPECT_TRUE (renderSong (spec, song, &error)) << error;
    *rate = song.sampleRate;
    return song.audio;
}
} // namespace

// Nothing sounds: the lanes stay empty in both modes, and the tempo is a
// number the grid can use.
TEST (ServiceBadInput, SilenceGivesNoHits)
{
    const double rate = 44100.0;
    juce::AudioBuffer<float> audio (2, (int)(20.0 * rate));
    audio.clear();
    for (const char* mode : {"DRUMS_ONLY", "FULL_MIX"})
    {
        TempDir dir;
        const auto outcome = analyse (dir, audio, rate, mode);
        ASSERT_TRUE (outcome.ok) << mode << ": " << outcome.error;
        EXPECT_EQ (allHits (outcome.analysis), 0) << mode;
        const double bpm = outcome.analysis["bpm"];
        EXPECT_TRUE (std::isfinite (bpm) && bpm > 0.0) << mode;
    }
}

// Damaged or poor deliveries of a real performance still find its kicks.
TEST (ServiceBadInput, ClippedMasterAndTelephoneRateStillFindTheKicks)
{
    double rate = 0;
    const auto song = renderedSong (31337u, 20.0, "TimGM6mb Standard", &rate);
    ASSERT_GT (song.getNumSamples(), 0);

    // Clipped: driven 18 dB into a hard ceiling.
    juce::AudioBuffer<float> clipped (song);
    const float gain = 8.0f / std::max (1.0e-6f, song.getMagnitude (0, song.getNumSamples()));
    for (int c = 0; c < clipped.getNumChannels(); ++c)
        for (int i = 0; i < clipped.getNumSamples(); ++i)
            clipped.setSample (c, i, juce::jlimit (-1.0f, 1.0f, clipped.getSample (c, i) * gain));

    // Mono at 8 kHz.
    const double low = 8000.0;
    const double ratio = rate / low;
    juce::AudioBuffer<float> mono (1, (int)(song.getNumSamples() / ratio));
    juce::LagrangeInterpolator interpolator;
    juce::AudioBuffer<float> mixed (1, song.getNumSamples());
    mixed.clear();
    mixed.addFrom (0, 0, song, 0, 0, song.getNumSamples(), 0.5f);
    mixed.addFrom (0, 0, song, 1, 0, song.getNumSamples(), 0.5f);
    // Band-limit before decimating, as any converter would.
    juce::IIRFilter lowPass;
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, 3600.0));
    lowPass.processSamples (mixed.getWritePointer (0), mixed.getNumSamples());
    interpolator.process (ratio, mixed.getReadPointer (0), mono.getWritePointer (0), mono.getNumSamples());

    for (const auto& [name, audio, r] : {std::tuple<const char*, const juce::AudioBuffer<float>&, double>{"clipped", clipped, rate},
                                         std::tuple<const char*, const juce::AudioBuffer<float>&, double>{"mono 8 kHz", mono, low}})
    {
        TempDir dir;
        const auto outcome = analyse (dir, audio, r, "DRUMS_ONLY");
        ASSERT_TRUE (outcome.ok) << name << ": " << outcome.error;
        EXPECT_GT (hitsIn (outcome.analysis, "kick_peaks"), 5) << name;
        EXPECT_LT (allHits (outcome.analysis), 2000) << name;
    }
}

// The longest selection there is: ten minutes of a song run through to
// the end, with hits all along it.
TEST (ServiceBadInput, TenMinuteSong)
{
    double rate = 0;
    const auto part = renderedSong (4711u, 30.0, "AVL Black Pearl", &rate);
    ASSERT_GT (part.getNumSamples(), 0);
    const int n = (int)(600.0 * rate);
    juce::AudioBuffer<float> audio (2, n);
    for (int at = 0; at < n; at += part.getNumSamples())
        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, at, part, c, 0, std::min (part.getNumSamples(), n - at));
    TempDir dir;
    const auto outcome = analyse (dir, audio, rate, "FULL_MIX");
    ASSERT_TRUE (outcome.ok) << outcome.error;
    const auto* kicks = outcome.analysis["kick_peaks"].getArray();
    ASSERT_NE (kicks, nullptr);
    ASSERT_GT (kicks->size(), 20);
    EXPECT_GT ((double)kicks->getLast(), 570.0);
}
