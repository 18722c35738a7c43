// The analysis on a drum loop whose hits we know: tempo, first downbeat, the
// kick, snare and hi-hat hits, and how cleanly the drum stem separates the
// drums from the pad.

#include "dsp/DrumClasses.h"
#include "AnalysisPipeline.h"
#include "service/DrumLoopSynth.h"
#include "service/DrumPerformance.h"
#include "drums/DrumInstruments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace
{
using tamril::service::AnalysisPipeline;
using namespace tamril::test;

std::vector<double> toTimes (const juce::var& array)
{
    std::vector<double> out;
    if (auto* a = array.getArray())
        for (const auto& v : *a)
            out.push_back ((double)v);
    return out;
}

// F-measure of detected against reference onsets, each matched at most once within the tolerance.
double fMeasure (const std::vector<double>& detected, const std::vector<double>& reference, double tolerance = 0.03)
{
    std::vector<bool> used (reference.size(), false);
    int hits = 0;
    for (const double d : detected)
        for (size_t i = 0; i < reference.size(); ++i)
            if (!used[i] && std::abs (reference[i] - d) <= tolerance)
            {
                used[i] = true;
                ++hits;
                break;
            }
    if (detected.empty() || reference.empty())
        return 0.0;
    const double precision = hits / (double)detected.size(), recall = hits / (double)reference.size();
    return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0.0;
}

double dot (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double s = 0;
    for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            s += (double)a.getSample (c, i) * b.getSample (c, i);
    return s;
}

struct Analysed
{
    AnalysisPipeline::Outcome outcome;
    juce::File project;
};

Analysed analyse (const TempDir& dir, const juce::AudioBuffer<float>& audio, double sampleRate, const juce::String& mode)
{
    const auto input = dir["loop.wav"];
    EXPECT_TRUE (writeAudioFile (input, audio, sampleRate, 24));
    AnalysisPipeline::Request r;
    r.audioFile = input;
    r.mode = mode;
    r.preTrimmed = true;
    r.wholeSong = true;
    r.songFolder = "Loop";
    r.workFolder = dir["work"];
    r.workFolder.createDirectory();
    Analysed a;
    a.outcome = AnalysisPipeline::run (r);
    a.project = r.workFolder.getChildFile ("library").getChildFile (a.outcome.projectPath);
    return a;
}

// A groove or song played on a kit and analysed; error says why it could
// not be (empty when it was).
struct PlayedGroove
{
    Performance performance;
    juce::var analysis;
    juce::String error;
};

PlayedGroove playOnFittingKit (SoundFontLibrary& fonts, const juce::String& kitName, const std::vector<DrumEvent>& events, double seconds)
{
    PlayedGroove out;
    const auto kits = fittingKits();
    const auto kit = std::find_if (kits.begin(), kits.end(), [&kitName] (const auto& k)
                                   { return k.name == kitName; });
    if (kit == kits.end())
        out.error = "no fitting kit " + kitName;
    else if (!renderEvents (*kit, events, seconds, 44100.0, fonts, out.performance, &out.error))
        out.error = "could not render on " + kitName + ": " + out.error;
    else
    {
        TempDir dir;
        const auto a = analyse (dir, out.performance.drums, out.performance.sampleRate, "DRUMS_ONLY");
        out.analysis = a.outcome.analysis;
        if (!a.outcome.ok)
            out.error = "analysis failed: " + a.outcome.error;
    }
    return out;
}

void expectDrumAccuracy (const juce::var& analysis, const DrumLoop& loop)
{

    EXPECT_NEAR ((double)analysis["bpm"], loop.bpm, 1.0);
    EXPECT_NEAR ((double)analysis["anchor_time"], loop.kicks.front(), 0.03);

    const auto kicks = toTimes (analysis["kick_peaks"]);
    const auto snares = toTimes (analysis["snare_peaks"]);
    const auto hats = toTimes (analysis["hihats_peaks"]);
    EXPECT_GE (fMeasure (kicks, loop.kicks), 0.9) << kicks.size() << " kicks found, " << loop.kicks.size() << " played";
    EXPECT_GE (fMeasure (snares, loop.snares), 0.9) << snares.size() << " snares found, " << loop.snares.size() << " played";
    EXPECT_GE (fMeasure (hats, loop.hats), 0.9) << hats.size() << " hats found, " << loop.hats.size() << " played";
}
} // namespace

TEST (ServiceAccuracy, FullMixDrumLoop)
{
    TempDir dir;
    const auto loop = synthesiseDrumLoop ({});
    const auto a = analyse (dir, loop.mix, loop.sampleRate, "FULL_MIX");
    ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
    expectDrumAccuracy (a.outcome.analysis, loop);

    // The drum stem holds most of the drums and little of the pad.
    double rate = 0;
    const auto drumStem = readAudioFile (a.project.getChildFile ("drums.flac"), &rate);
    ASSERT_EQ (drumStem.getNumSamples(), loop.mix.getNumSamples());
    EXPECT_EQ (rate, loop.sampleRate);
    const double drumEnergy = dot (loop.drums, loop.drums), padEnergy = dot (loop.pad, loop.pad);
    const double drumsCaptured = dot (drumStem, loop.drums) / drumEnergy;
    const double padLeaked = dot (drumStem, loop.pad) / padEnergy;
    EXPECT_GT (drumsCaptured, 0.5);
    EXPECT_LT (padLeaked, 0.12);

    // The nine drum stems are cut from the drum stem: together they carry
    // most of it, and an instrument not played stays silent.
    juce::AudioBuffer<float> nine (drumStem.getNumChannels(), drumStem.getNumSamples());
    nine.clear();
    for (const char* name : {"kick", "snare", "hihat", "tom", "openhat", "ride", "clap", "crash", "shaker"})
    {
        const auto stem = readAudioFile (a.project.getChildFile (juce::String ("separated_drums/") + name + ".flac"));
        ASSERT_EQ (stem.getNumSamples(), drumStem.getNumSamples()) << name;
        ASSERT_EQ (stem.getNumChannels(), drumStem.getNumChannels()) << name;
        for (int c = 0; c < stem.getNumChannels(); ++c)
            nine.addFrom (c, 0, stem, c, 0, stem.getNumSamples());
    }
    EXPECT_GT (dot (nine, drumStem) / dot (drumStem, drumStem), 0.6);
    EXPECT_LT (dot (nine, loop.pad) / padEnergy, 0.12);
    const auto crash = readAudioFile (a.project.getChildFile ("separated_drums/crash.flac"));
    EXPECT_EQ (crash.getMagnitude (0, crash.getNumSamples()), 0.0f);
}

TEST (ServiceAccuracy, DrumsOnlyLoop)
{
    TempDir dir;
    DrumLoopOptions o;
    o.withBassAndPad = false;
    o.seconds = 12.0;
    o.sampleRate = 48000.0;
    o.firstBeat = 0.05;
    const auto loop = synthesiseDrumLoop (o);
    const auto a = analyse (dir, loop.drums, loop.sampleRate, "DRUMS_ONLY");
    ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
    expectDrumAccuracy (a.outcome.analysis, loop);

    // Instruments that were not played stay empty and their stems silent.
    for (const char* key : {"toms_peaks", "openhats_peaks", "ride_peaks", "claps_peaks", "crash_peaks", "shaker_peaks"})
        EXPECT_EQ (toTimes (a.outcome.analysis[key]).size(), 0u) << key;
    const auto crash = readAudioFile (a.project.getChildFile ("separated_drums/crash.flac"));
    EXPECT_EQ (crash.getNumSamples(), loop.drums.getNumSamples());
    EXPECT_EQ (crash.getMagnitude (0, crash.getNumSamples()), 0.0f);
}

namespace
{
using tamril::test::DrumEvent;

// A short groove on a sound-font kit: kick on 1 and 3, snare on 2 and 4, the
// given time keeping on every eighth, and the given accent once a bar.
struct PairCase
{
    const char* name;
    int keeper, accent; // AnalysisInstrument of the eighths and of the accent
    int accentStep;     // the eighth (0..7) of the accent in every bar
    const char* keeperKey;
    const char* accentKey;
    double keeperF, accentF; // the least F-measure of each at +-30 ms (0: not checked)
    bool withKeeper = false; // the keeper is struck with the accent as well
};

int foundNear (const std::vector<double>& found, const std::vector<double>& times)
{
    int n = 0;
    for (const double t : times)
        n += std::any_of (found.begin(), found.end(), [t] (double f)
                          { return std::abs (f - t) <= 0.03; })
                 ? 1
                 : 0;
    return n;
}

std::vector<DrumEvent> pairGroove (const PairCase& c, double bpm, double seconds)
{
    std::vector<DrumEvent> events;
    const double eighth = 30.0 / bpm;
    for (int i = 0; 0.2 + i * eighth < seconds - 0.5; ++i)
    {
        const double t = 0.2 + i * eighth;
        const int step = i % 8;
        events.push_back ({t, step == c.accentStep ? c.accent : c.keeper, step % 2 == 0 ? 100 : 80, -1, 0.0});
        if (step == c.accentStep && c.withKeeper)
            events.push_back ({t, c.keeper, 100, -1, 0.0});
        if (step == 0 || step == 4)
            events.push_back ({t, tamril::service::analysisKick, 110, -1, 0.0});
        if (step == 2 || step == 6)
            events.push_back ({t, tamril::service::analysisSnare, 110, -1, 0.0});
    }
    return events;
}
} // namespace

// Classes that share a band are told apart on a kit's real sounds: a closed
// hi-hat groove with an open hat once a bar (closed by the next hat), a
// ride groove with a crash on every downbeat, and a closed hi-hat groove with
// a crash struck with the kick and the hat on every downbeat (the hat's and
// kick's onsets hide the crash's; its ring over the next strokes shows it).
// Hardly an accent may be taken for its partner too.
TEST (ServiceAccuracy, ClassesSharingABandOnASoundFontKit)
{
    using tamril::service::analysisCrash;
    using tamril::service::analysisHiHats;
    using tamril::service::analysisOpenHats;
    using tamril::service::analysisRide;
    const PairCase cases[] = {
        {"closed and open hi-hat", analysisHiHats, analysisOpenHats, 7, "hihats_peaks", "openhats_peaks", 0.9, 0.75},
        {"ride and crash", analysisRide, analysisCrash, 0, "ride_peaks", "crash_peaks", 0.75, 0.75},
        {"crash with a closed hi-hat", analysisHiHats, analysisCrash, 0, "hihats_peaks", "crash_peaks", 0.9, 0.75, true},
    };
    tamril::test::SoundFontLibrary fonts;
    const auto kits = tamril::test::fittingKits();
    const auto kit = std::find_if (kits.begin(), kits.end(), [] (const auto& k)
                                   { return k.name == "MuseScore Standard"; });
    ASSERT_NE (kit, kits.end());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempDir dir;
        tamril::test::Performance p;
        juce::String error;
        ASSERT_TRUE (tamril::test::renderEvents (*kit, pairGroove (c, 110.0, 14.0), 14.0, 44100.0, fonts, p, &error)) << error;
        const auto a = analyse (dir, p.drums, p.sampleRate, "DRUMS_ONLY");
        ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
        const auto keeper = toTimes (a.outcome.analysis[c.keeperKey]);
        const auto accent = toTimes (a.outcome.analysis[c.accentKey]);
        if (c.keeperF > 0.0)
        {
            EXPECT_GE (fMeasure (keeper, p.hits[(size_t)c.keeper]), c.keeperF) << keeper.size() << " found, " << p.hits[(size_t)c.keeper].size() << " played";
        }
        EXPECT_GE (fMeasure (accent, p.hits[(size_t)c.accent]), c.accentF) << accent.size() << " found, " << p.hits[(size_t)c.accent].size() << " played";
        // Hardly an accent is also taken for its partner (unless the partner was struck with it).
        if (!c.withKeeper)
        {
            EXPECT_LE (foundNear (keeper, p.hits[(size_t)c.accent]), (int)p.hits[(size_t)c.accent].size() / 6);
        }
    }
}

// An open hat struck out of a closed hi-hat groove (the band quiet before it)
// rings on until the next hat closes it, much as a ride rings on between its
// strokes; but a ride struck again leaves the band where its ring already
// was, where the open hat's ring stands far above the closed hats' level.
// On kits and tempos where the open hat's first fall is quick (or a snare
// struck with it hides it), it must still be the open hat, not the ride.
TEST (ServiceAccuracy, OpenHatsOutOfClosedHatsAreNoRide)
{
    using tamril::service::analysisHiHats;
    using tamril::service::analysisOpenHats;
    tamril::test::SoundFontLibrary fonts;
    struct OpenHatCase
    {
        const char* kit;
        int step; // the eighth of the open hat in every bar
        double bpm;
    };
    const OpenHatCase cases[] = {
        {"MuseScore Power 1", 7, 110.0}, // before the downbeat, alone
        {"MuseScore Power 1", 3, 90.0},
        {"MuseScore Standard", 6, 130.0}, // struck with the snare
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kit) + ", step " + juce::String (c.step) + ", " + juce::String (c.bpm) + " BPM");
        const PairCase groove{"closed and open hi-hat", analysisHiHats, analysisOpenHats, c.step, "hihats_peaks", "openhats_peaks", 0.9, 0.75};
        const auto run = playOnFittingKit (fonts, c.kit, pairGroove (groove, c.bpm, 14.0), 14.0);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto open = toTimes (run.analysis["openhats_peaks"]);
        const auto rides = toTimes (run.analysis["ride_peaks"]);
        const auto& openPlayed = p.hits[(size_t)analysisOpenHats];
        EXPECT_GE (fMeasure (open, openPlayed), 0.75) << open.size() << " found, " << openPlayed.size() << " played";
        EXPECT_EQ (foundNear (rides, openPlayed), 0) << rides.size() << " rides found";
    }
}

// A ride groove on a kit whose ride falls as fast as an open hat soon after
// each stroke: the band is back at the level it rang at before the stroke
// by the next one, and the ride's wash is dark at the top where an open
// hat's sizzle is bright. Its strokes must stay the ride.
TEST (ServiceAccuracy, RideStrokesOverASteadyRingAreNoOpenHats)
{
    using tamril::service::analysisOpenHats;
    using tamril::service::analysisRide;
    tamril::test::SoundFontLibrary fonts;
    for (const double bpm : {80.0, 110.0})
    {
        SCOPED_TRACE (juce::String (bpm) + " BPM");
        const PairCase groove{"ride", analysisRide, analysisRide, -1, "ride_peaks", "ride_peaks", 0.0, 0.0};
        const auto run = playOnFittingKit (fonts, "MuseScore TR-808", pairGroove (groove, bpm, 14.0), 14.0);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto rides = toTimes (run.analysis["ride_peaks"]);
        const auto open = toTimes (run.analysis["openhats_peaks"]);
        const auto& played = p.hits[(size_t)analysisRide];
        EXPECT_LE (foundNear (open, played), (int)played.size() / 10) << open.size() << " open hats found";
        EXPECT_GE (fMeasure (rides, played), 0.65) << rides.size() << " found, " << played.size() << " played";
    }
}

namespace
{
// A closed hi-hat on every eighth (the off-beats at offBeatVelocity), with
// the kick on 1 and 3 and the snare on 2 and 4.
std::vector<DrumEvent> hatKickSnareGroove (double bpm, double seconds, int offBeatVelocity)
{
    using namespace tamril::service;
    const double eighth = 30.0 / bpm;
    std::vector<DrumEvent> events;
    for (int i = 0; 0.2 + i * eighth < seconds - 0.5; ++i)
    {
        const double t = 0.2 + i * eighth;
        const int step = i % 8;
        events.push_back ({t, analysisHiHats, step % 2 == 0 ? 100 : offBeatVelocity, -1, 0.0});
        if (step == 0 || step == 4)
            events.push_back ({t, analysisKick, 110, -1, 0.0});
        if (step == 2 || step == 6)
            events.push_back ({t, analysisSnare, 110, -1, 0.0});
    }
    return events;
}

// The hats struck with a kick or a snare (with true), or alone (with false).
std::vector<double> hatsStruckWithADrum (const tamril::test::Performance& p, bool withDrum)
{
    using namespace tamril::service;
    std::vector<double> hats;
    for (const double t : p.hits[(size_t)analysisHiHats])
        if ((foundNear (p.hits[(size_t)analysisKick], {t}) + foundNear (p.hits[(size_t)analysisSnare], {t}) > 0) == withDrum)
            hats.push_back (t);
    return hats;
}

// The groove above at 110 BPM with a crash on every other downbeat; from
// bar rideFrom on the eighths are played on the ride instead.
std::vector<DrumEvent> crashHatGroove (double seconds, int rideFrom)
{
    using namespace tamril::service;
    const double eighth = 30.0 / 110.0;
    auto events = hatKickSnareGroove (110.0, seconds, 80);
    for (int i = 0; 0.2 + i * eighth < seconds - 0.5; ++i)
    {
        const int step = i % 8, bar = i / 8;
        if (step == 0 && bar % 2 == 0)
            events.push_back ({0.2 + i * eighth, analysisCrash, 110, -1, 0.0});
    }
    for (auto& e : events)
        if (e.drumClass == analysisHiHats && (int)((e.time - 0.2) / eighth + 0.5) / 8 >= rideFrom)
            e.drumClass = analysisRide;
    return events;
}
} // namespace

// A closed hi-hat groove struck in the ring of a crash on every other
// downbeat, then a ride section: the band rings on under the hats as it does
// under a ride, but it falls back to the crash's ring right after each hat,
// where a ride stroke is heard above its ring for longer. No hat may be
// taken for the ride, and the ride is still found.
TEST (ServiceAccuracy, ClosedHatsInACrashRingAreNoRide)
{
    using tamril::service::analysisHiHats;
    using tamril::service::analysisRide;
    tamril::test::SoundFontLibrary fonts;
    const auto kits = tamril::test::fittingKits();
    const double seconds = 18.0;
    const auto events = crashHatGroove (seconds, 4);
    const auto run = playOnFittingKit (fonts, "MuseScore Standard", events, seconds);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto hats = toTimes (run.analysis["hihats_peaks"]);
    const auto rides = toTimes (run.analysis["ride_peaks"]);
    const auto& hatsPlayed = p.hits[(size_t)analysisHiHats];
    const auto& ridesPlayed = p.hits[(size_t)analysisRide];
    EXPECT_LE (foundNear (rides, hatsPlayed), (int)hatsPlayed.size() / 10) << rides.size() << " rides found";
    EXPECT_GE (fMeasure (hats, hatsPlayed), 0.85) << hats.size() << " hats found, " << hatsPlayed.size() << " played";
    EXPECT_GE (fMeasure (rides, ridesPlayed), 0.75) << rides.size() << " rides found, " << ridesPlayed.size() << " played";
}

// A closed hi-hat groove with a crash on every other downbeat, on kits whose
// hats ring on in the crash's ring much as a ride does over its own: the
// strokes after the crash has faded are hats, so the strokes in its ring are
// hats too, not the ride.
TEST (ServiceAccuracy, StrokesInACrashRingFollowTheSection)
{
    using tamril::service::analysisHiHats;
    tamril::test::SoundFontLibrary fonts;
    for (const char* name : {"MuseScore Power 1", "MuseScore Electronic"})
    {
        SCOPED_TRACE (name);
        const double seconds = 16.0;
        const auto events = crashHatGroove (seconds, std::numeric_limits<int>::max());
        const auto run = playOnFittingKit (fonts, name, events, seconds);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto hats = toTimes (run.analysis["hihats_peaks"]);
        const auto rides = toTimes (run.analysis["ride_peaks"]);
        const auto& hatsPlayed = p.hits[(size_t)analysisHiHats];
        EXPECT_LE (foundNear (rides, hatsPlayed), (int)hatsPlayed.size() / 20) << rides.size() << " rides found";
        EXPECT_GE (fMeasure (hats, hatsPlayed), 0.88) << hats.size() << " hats found, " << hatsPlayed.size() << " played";
    }
}

// A ride groove with a crash struck with the kick on every other downbeat:
// the ride's ring already holds the band up, so the crash lifts its top
// little, but its broad ring lifts the upper mids, where the ride hardly
// rings. The crashes are found, and the ride strokes stay the ride.
TEST (ServiceAccuracy, CrashesStruckIntoARideRing)
{
    using tamril::service::analysisCrash;
    using tamril::service::analysisRide;
    tamril::test::SoundFontLibrary fonts;
    for (const char* name : {"MuseScore Standard", "MuseScore Electronic", "MuseScore TR-808"})
    {
        SCOPED_TRACE (name);
        const double seconds = 16.0;
        const auto run = playOnFittingKit (fonts, name, crashHatGroove (seconds, 0), seconds);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto crashes = toTimes (run.analysis["crash_peaks"]);
        const auto rides = toTimes (run.analysis["ride_peaks"]);
        const auto& crashesPlayed = p.hits[(size_t)analysisCrash];
        const auto& ridesPlayed = p.hits[(size_t)analysisRide];
        EXPECT_GE (fMeasure (crashes, crashesPlayed), 0.9) << crashes.size() << " crashes found, " << crashesPlayed.size() << " played";
        EXPECT_GE (fMeasure (rides, ridesPlayed), 0.8) << rides.size() << " rides found, " << ridesPlayed.size() << " played";
    }
}

// A crash struck hard with the kick over a soft backbeat: the start of its
// broad ring lifts the mids above the snares, with a noise much like a
// clap's. No crash may be taken for a clap, and the crashes are still found.
TEST (ServiceAccuracy, CrashesOverASoftBackbeatAreNoClaps)
{
    using tamril::service::analysisCrash;
    using tamril::service::analysisSnare;
    tamril::test::SoundFontLibrary fonts;
    const double seconds = 16.0;
    auto events = crashHatGroove (seconds, std::numeric_limits<int>::max());
    for (auto& e : events)
        if (e.drumClass == analysisCrash || e.drumClass == analysisSnare)
            e.velocity = e.drumClass == analysisCrash ? 127 : 70;
    const auto run = playOnFittingKit (fonts, "TimGM6mb TR-808", events, seconds);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto claps = toTimes (run.analysis["claps_peaks"]);
    const auto crashes = toTimes (run.analysis["crash_peaks"]);
    const auto& crashesPlayed = p.hits[(size_t)analysisCrash];
    EXPECT_EQ (foundNear (claps, crashesPlayed), 0) << claps.size() << " claps found";
    EXPECT_GE (fMeasure (crashes, crashesPlayed), 0.75) << crashes.size() << " crashes found, " << crashesPlayed.size() << " played";
}

// Full mixes whose bass line plucks notes between the kicks: the pluck rises
// in the percussive part's low band as a kick does, but the model hears no
// kick there. Hardly a bass note may be taken for a kick, and the kicks are
// still found.
TEST (ServiceAccuracy, BassNotesInAFullMixAreNoKicks)
{
    using tamril::service::analysisKick;
    struct Case
    {
        const char* kit;
        unsigned int seed;
        double bpm, swing, firstBeat;
    };
    const Case cases[] = {
        {"TimGM6mb Power", 1001u, 117.3, 0.5, 0.47},
        {"MuseScore Electronic", 1005u, 86.5, 0.66, 0.75},
    };
    tamril::test::SoundFontLibrary fonts;
    const auto kits = tamril::test::fittingKits();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kit);
        const auto kit = std::find_if (kits.begin(), kits.end(), [&c] (const auto& k)
                                       { return k.name == c.kit; });
        ASSERT_NE (kit, kits.end());
        tamril::test::PerformanceOptions o;
        o.seed = c.seed;
        o.bpm = c.bpm;
        o.swing = c.swing;
        o.swingSixteenths = c.swing > 0.5 && c.bpm < 100.0;
        o.firstBeat = c.firstBeat;
        o.seconds = 15.0;
        o.accompaniment = true;
        tamril::test::Performance p;
        juce::String error;
        ASSERT_TRUE (tamril::test::makePerformance (*kit, o, fonts, p, &error)) << error;
        TempDir dir;
        const auto a = analyse (dir, p.mix, p.sampleRate, "FULL_MIX");
        ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
        const auto kicks = toTimes (a.outcome.analysis["kick_peaks"]);
        const auto& played = p.hits[(size_t)analysisKick];
        const int found = foundNear (kicks, played);
        const int falseKicks = (int)kicks.size() - foundNear (played, kicks);
        EXPECT_LE (falseKicks, (int)played.size() / 8) << kicks.size() << " kicks found, " << played.size() << " played";
        EXPECT_GE (found, (int)played.size() * 9 / 10) << kicks.size() << " kicks found, " << played.size() << " played";
    }
}

// A closed hi-hat on every eighth, struck with the kick on 1 and 3 and with
// the snare on 2 and 4, on kits whose kick and snare rise in the high band
// as much as their hats do: the drum's rise there hides the hat's onset, but
// the hat is still found.
TEST (ServiceAccuracy, HatsStruckWithKickAndSnare)
{
    using namespace tamril::service;
    tamril::test::SoundFontLibrary fonts;
    const auto kits = tamril::test::fittingKits();
    for (const char* name : {"TimGM6mb TR-808", "MuseScore Standard", "MuseScore Electronic"})
    {
        SCOPED_TRACE (name);
        const double seconds = 12.0;
        const auto events = hatKickSnareGroove (120.0, seconds, 75);
        const auto run = playOnFittingKit (fonts, name, events, seconds);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto hats = toTimes (run.analysis["hihats_peaks"]);
        const auto& played = p.hits[(size_t)analysisHiHats];
        const auto withDrum = hatsStruckWithADrum (p, true);
        EXPECT_GE (foundNear (hats, withDrum), (int)withDrum.size() * 9 / 10) << withDrum.size() << " struck with a kick or snare";
        EXPECT_GE (fMeasure (hats, played), 0.8) << hats.size() << " hats found, " << played.size() << " played";
    }
}

namespace
{
// One of the benchmark's 30 s songs on one of the kits, analysed as drums
// only or in its full mix, for a case only such a song shows.
PlayedGroove playBenchmarkSong (const std::vector<tamril::test::Kit>& kits, const juce::String& kitName, unsigned int seed, double bpm,
                                double swing, double firstBeat, bool fullMix = false)
{
    PlayedGroove out;
    const auto kit = std::find_if (kits.begin(), kits.end(), [&kitName] (const auto& k)
                                   { return k.name == kitName; });
    if (kit == kits.end())
    {
        out.error = "no kit " + kitName;
        return out;
    }
    tamril::test::SoundFontLibrary fonts;
    tamril::test::PerformanceOptions o;
    o.seed = seed;
    o.bpm = bpm;
    o.swing = swing;
    o.swingSixteenths = swing > 0.5 && bpm < 100.0;
    o.firstBeat = firstBeat;
    o.seconds = 30.0;
    o.accompaniment = fullMix;
    if (!tamril::test::makePerformance (*kit, o, fonts, out.performance, &out.error))
        return out;
    TempDir dir;
    const auto& p = out.performance;
    const auto a = analyse (dir, fullMix ? p.mix : p.drums, p.sampleRate, fullMix ? "FULL_MIX" : "DRUMS_ONLY");
    out.analysis = a.outcome.analysis;
    if (!a.outcome.ok)
        out.error = "analysis failed: " + a.outcome.error;
    return out;
}

// ... on a held-out kit.
PlayedGroove playHeldOutSong (const juce::String& kitName, unsigned int seed, double bpm, double swing, double firstBeat, bool fullMix = false)
{
    return playBenchmarkSong (tamril::test::heldOutKits(), kitName, seed, bpm, swing, firstBeat, fullMix);
}

// One benchmark song on a held-out kit, for the cases that play several.
struct HeldOutSong
{
    const char* kit;
    unsigned int seed;
    double bpm, swing, firstBeat;
};

PlayedGroove playHeldOutSong (const HeldOutSong& song, bool fullMix = false)
{
    return playHeldOutSong (song.kit, song.seed, song.bpm, song.swing, song.firstBeat, fullMix);
}

// A class's strokes, its ghost notes left out: those may be found or not.
std::vector<double> strokesOf (const tamril::test::Performance& p, int drumClass)
{
    const auto& played = p.hits[(size_t)drumClass];
    const auto& ghosts = p.ghosts[(size_t)drumClass];
    std::vector<double> strokes;
    std::set_difference (played.begin(), played.end(), ghosts.begin(), ghosts.end(), std::back_inserter (strokes));
    return strokes;
}

// Expects at least foundShare of a song's strokes of a class found and, for
// a falseShare of zero or more, no more hits of it found where none was
// played than that share of the strokes.
void expectStrokesFound (const PlayedGroove& run, int drumClass, const char* key, double foundShare, double falseShare = -1.0)
{
    const auto found = toTimes (run.analysis[key]);
    const auto& played = run.performance.hits[(size_t)drumClass];
    const auto strokes = strokesOf (run.performance, drumClass);
    const auto counts = std::to_string (found.size()) + " found, " + std::to_string (strokes.size()) + " strokes played";
    EXPECT_GE (foundNear (found, strokes), std::floor (foundShare * (double)strokes.size() + 1.0e-9)) << key << ": " << counts;
    if (falseShare >= 0.0)
    {
        EXPECT_LE ((int)found.size() - foundNear (played, found), falseShare * (double)strokes.size()) << key << ": " << counts;
    }
}

// Held-out songs whose toms must be found: at least foundShare of each
// song's strokes, and no more false toms than falseShare of them.
struct TomSong
{
    HeldOutSong song;
    double foundShare, falseShare;
};

void expectTomsFound (std::initializer_list<TomSong> songs, bool fullMix)
{
    for (const auto& s : songs)
    {
        SCOPED_TRACE (juce::String (s.song.kit) + ", seed " + juce::String (s.song.seed));
        const auto run = playHeldOutSong (s.song, fullMix);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        ASSERT_FALSE (strokesOf (run.performance, tamril::service::analysisToms).empty());
        expectStrokesFound (run, tamril::service::analysisToms, "toms_peaks", s.foundShare, s.falseShare);
    }
}

// Expects no more than maxFalse hats found where none was played, and at
// least foundTenths tenths of the hats played found.
void expectHatsFound (const PlayedGroove& run, int maxFalse, int foundTenths)
{
    const auto hats = toTimes (run.analysis["hihats_peaks"]);
    const auto& playedHats = run.performance.hits[(size_t)tamril::service::analysisHiHats];
    const auto counts = std::to_string (hats.size()) + " hats found, " + std::to_string (playedHats.size()) + " played";
    EXPECT_LE ((int)hats.size() - foundNear (playedHats, hats), maxFalse) << counts;
    EXPECT_GE (foundNear (hats, playedHats), (int)playedHats.size() * foundTenths / 10) << counts;
}
} // namespace

// A kit whose kick sets the snare's wires buzzing, in a groove of kick and
// ride strokes between the backbeats: each kick rises a little in the
// snare's band, and the model half hears a snare there. Hardly a kick may be
// taken for a snare, and the backbeats are still found.
TEST (ServiceAccuracy, SnareWiresBuzzingUnderAKickAreNoSnare)
{
    using tamril::service::analysisSnare;
    const auto run = playHeldOutSong ("AVL Black Pearl", 1016u, 166.8, 0.5, 1.22);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    expectStrokesFound (run, analysisSnare, "snare_peaks", 0.7, 0.5);
}

// Songs on a kit whose kick and cymbals struck together rise in the
// snare's band about as much as a soft backbeat, while the model hears the
// kick and little of a snare: those moments are no snares. Its snares struck
// with a kick sound their body, and stay snares.
TEST (ServiceAccuracy, KickAndCymbalInTheMidsAreNoSnare)
{
    using tamril::service::analysisSnare;
    struct Song
    {
        unsigned int seed;
        double bpm, firstBeat;
    };
    for (const auto& song : {Song{1013u, 134.9, 0.11}, Song{1001u, 117.3, 0.47}})
    {
        SCOPED_TRACE (song.seed);
        const auto run = playHeldOutSong ("AVL Red Zeppelin", song.seed, song.bpm, 0.5, song.firstBeat);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisSnare, "snare_peaks", 0.8, 0.2);
    }
}

// A snare whose body the low band's onsets hear as a tom that the model
// rejects, as it rejects a kick there, while it hears the snare: the stroke
// is the snare's, not lost.
TEST (ServiceAccuracy, SnareBodyHeardDownLowIsASnare)
{
    using tamril::service::analysisSnare;
    for (const auto& song : {HeldOutSong{"AVL Red Zeppelin", 1021u, 73.3, 0.5, 0.67}, HeldOutSong{"MuseScore Room 3", 1002u, 164.6, 0.62, 0.84}})
    {
        SCOPED_TRACE (song.kit);
        const auto run = playHeldOutSong (song);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisSnare, "snare_peaks", 0.95);
    }
}

// A song whose loud shaker strokes set the bar for the high band's faint
// rises far above its soft closed hats struck between them: each such hat
// still stands well out of the quiet band, and is found.
TEST (ServiceAccuracy, SoftHatsBetweenLoudShakerStrokes)
{
    using tamril::service::analysisHiHats;
    const auto run = playHeldOutSong ("AVL Black Pearl", 1012u, 87.6, 0.5, 0.94);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    expectStrokesFound (run, analysisHiHats, "hihats_peaks", 0.55, 0.5);
}

// A song whose shaker, on a kit with a bright, brief shaker, runs along
// with the ride through a section: its grains fall away at once and hardly
// reach under 5 kHz, and are taken for shaker strokes rather than hats.
TEST (ServiceAccuracy, BriefShakerGrainsAreNoHats)
{
    using tamril::service::analysisShaker;
    const auto run = playHeldOutSong ("MuseScore Room 3", 1022u, 120.6, 0.5, 1.04);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto shakers = toTimes (run.analysis["shaker_peaks"]);
    const auto& playedShakers = run.performance.hits[(size_t)analysisShaker];
    expectHatsFound (run, 44, 8);
    EXPECT_GE (foundNear (shakers, playedShakers), 10) << shakers.size() << " shakers found, " << playedShakers.size() << " played";
}

// Songs with tom fills on kits whose toms' sticks reach into the high band
// with a dull click, gone at once: the model hears the tom there, and those
// clicks are no hats.
TEST (ServiceAccuracy, TomSticksInTheHighBandAreNoHats)
{
    for (const auto& song : {HeldOutSong{"MuseScore Room 3", 1014u, 72.2, 0.62, 0.48}, HeldOutSong{"MuseScore Jazz 3", 1003u, 101.9, 0.5, 1.21}})
    {
        SCOPED_TRACE (song.kit);
        const auto run = playHeldOutSong (song);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        ASSERT_FALSE (run.performance.hits[(size_t)tamril::service::analysisToms].empty());
        expectHatsFound (run, 2, 9);
    }
}

// A fast song played on the ride, on a kit whose kick the model now and
// then hears as a hat as well: nothing rises above 8.8 kHz with those kicks,
// and they are no hats. The hats played are still found.
TEST (ServiceAccuracy, KicksWithNoRiseAtTheTopAreNoHats)
{
    const auto run = playHeldOutSong ("AVL Black Pearl", 1016u, 166.8, 0.5, 1.22);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    expectHatsFound (run, 5, 9);
}

// A song in its full mix whose closed hats run along in sixteenths with the
// shaker: now and then a hat seems to ring on into the next stroke like a
// ride, though the strokes on either side of it were hats. The song has no
// ride, and those strokes are hats.
TEST (ServiceAccuracy, StrayRideStrokesAmongHatsAreHats)
{
    using tamril::service::analysisHiHats;
    const auto run = playHeldOutSong ("AVL Red Zeppelin", 1001u, 117.3, 0.5, 0.47, true);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto rides = toTimes (run.analysis["ride_peaks"]);
    ASSERT_TRUE (run.performance.hits[(size_t)tamril::service::analysisRide].empty());
    EXPECT_LE ((int)rides.size(), 4);
    const auto hats = toTimes (run.analysis["hihats_peaks"]);
    const auto& playedHats = run.performance.hits[(size_t)analysisHiHats];
    EXPECT_GE (foundNear (hats, playedHats), 132) << hats.size() << " hats found, " << playedHats.size() << " played";
}

namespace
{
// Two bars of groove (hats on the eighths, kick on 1 and the and of 3, snare
// on 2 and 4), then a bar whose second half is a fill of sixteenth toms
// walking from the high tom down to the lowest floor tom, over and over.
std::vector<DrumEvent> tomFillGroove (int numToms, double bpm, double seconds)
{
    using namespace tamril::service;
    std::vector<DrumEvent> events;
    const double sixteenth = 15.0 / bpm;
    for (int i = 0; 0.5 + i * sixteenth < seconds - 0.5; ++i)
    {
        const double t = 0.5 + i * sixteenth;
        const int step = i % 16;
        if ((i / 16) % 2 == 1 && step >= 8)
        {
            events.push_back ({t, analysisToms, step % 2 == 0 ? 100 : 110, (step - 8) * numToms / 8, 0.0});
            continue;
        }
        if (step % 2 == 0)
            events.push_back ({t, analysisHiHats, 90, -1, 0.0});
        if (step == 0 || step == 10)
            events.push_back ({t, analysisKick, 110, -1, 0.0});
        if (step == 4 || step == 12)
            events.push_back ({t, analysisSnare, 110, -1, 0.0});
    }
    return events;
}
} // namespace

// Tom fills down to the floor toms: the low band's onsets take a floor tom
// for a kick by the pitch of its body, the model hears the tom; the toms are
// found all the way down.
TEST (ServiceAccuracy, TomFillsReachTheFloorToms)
{
    using tamril::service::analysisToms;
    tamril::test::SoundFontLibrary fonts;
    const auto kits = tamril::test::fittingKits();
    for (const char* name : {"TimGM6mb Standard", "MuseScore Standard"})
    {
        SCOPED_TRACE (name);
        const auto kit = std::find_if (kits.begin(), kits.end(), [name] (const auto& k)
                                       { return k.name == name; });
        ASSERT_NE (kit, kits.end());
        const double seconds = 16.0;
        const auto events = tomFillGroove ((int)kit->pieces[(size_t)analysisToms].keys.size(), 100.0, seconds);
        TempDir dir;
        tamril::test::Performance p;
        juce::String error;
        ASSERT_TRUE (tamril::test::renderEvents (*kit, events, seconds, 44100.0, fonts, p, &error)) << error;
        const auto a = analyse (dir, p.drums, p.sampleRate, "DRUMS_ONLY");
        ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
        const auto toms = toTimes (a.outcome.analysis["toms_peaks"]);
        const auto& tomsPlayed = p.hits[(size_t)analysisToms];
        EXPECT_GE (fMeasure (toms, tomsPlayed), 0.7) << toms.size() << " toms found, " << tomsPlayed.size() << " played";
    }
}

// Kits whose kick clicks far louder in the high band than their closed hat
// sounds at all: a hat on every eighth, with the kick on 1 and 3 and the
// snare on 2 and 4. The hats struck alone are still found; on the kit whose
// kick is found at all, so are the rest of the groove's hats, kicks and
// snares (no hat struck alone may make a kick look like another drum's spill).
TEST (ServiceAccuracy, SoftHatsUnderABrightKick)
{
    using namespace tamril::service;
    tamril::test::SoundFontLibrary fonts;
    struct SoftHatCase
    {
        const char* kit;
        bool wholeGroove; // the kick, the snare and the hats struck with them are checked too
    };
    for (const auto& c : {SoftHatCase{"TimGM6mb Standard", true}, SoftHatCase{"TimGM6mb Power", false}})
    {
        SCOPED_TRACE (c.kit);
        const double seconds = 12.0;
        const auto events = hatKickSnareGroove (100.0, seconds, 90);
        const auto run = playOnFittingKit (fonts, c.kit, events, seconds);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto hats = toTimes (run.analysis["hihats_peaks"]);
        const auto& played = p.hits[(size_t)analysisHiHats];
        const auto alone = hatsStruckWithADrum (p, false);
        EXPECT_GE (foundNear (hats, alone), (int)alone.size() * 8 / 10) << alone.size() << " struck alone, " << hats.size() << " hats found";
        if (!c.wholeGroove)
            continue;
        EXPECT_GE (fMeasure (hats, played), 0.8) << hats.size() << " hats found, " << played.size() << " played";
        for (const auto& [drum, key] : {std::pair{analysisKick, "kick_peaks"}, std::pair{analysisSnare, "snare_peaks"}})
        {
            SCOPED_TRACE (key);
            const auto found = toTimes (run.analysis[key]);
            EXPECT_GE (fMeasure (found, p.hits[(size_t)drum]), 0.9) << found.size() << " found, " << p.hits[(size_t)drum].size() << " played";
        }
    }
}

// A kit whose snare has a deep body, in a shuffled groove: the low band's
// onsets hear a tom in many backbeats and the model half agrees, but the
// snare's wires ring on after each one. Those backbeats are snares, not toms.
TEST (ServiceAccuracy, DeepSnaresWithRingingWiresAreNoToms)
{
    using tamril::service::analysisSnare;
    using tamril::service::analysisToms;
    const auto run = playHeldOutSong ("AVL Red Zeppelin", 1017u, 104.1, 0.66, 0.39);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto toms = toTimes (run.analysis["toms_peaks"]);
    const auto snares = toTimes (run.analysis["snare_peaks"]);
    const auto& tomsPlayed = p.hits[(size_t)analysisToms];
    const auto strokes = strokesOf (p, analysisSnare);
    const int falseToms = (int)toms.size() - foundNear (tomsPlayed, toms);
    EXPECT_LE (falseToms, 3) << toms.size() << " toms found, " << tomsPlayed.size() << " played";
    EXPECT_GE (foundNear (snares, strokes), (int)strokes.size() * 2 / 3) << snares.size() << " snares found, " << strokes.size() << " strokes played";
}

// Songs whose fills strike the toms so hard that they sound across the mids,
// where the band's onsets take each stroke for a snare's, and the model is
// half sure of a snare too; but no snare's wires ring on after those
// strokes. The toms are found, and no snare where none was played.
TEST (ServiceAccuracy, LoudTomsHeardInTheMidsAreNoSnares)
{
    using tamril::service::analysisSnare;
    using tamril::service::analysisToms;
    struct LoudTomSong
    {
        bool heldOut;
        const char* kit;
        unsigned int seed;
        double bpm, swing, firstBeat;
    };
    for (const auto& c : {LoudTomSong{false, "MuseScore TR-808", 1013u, 134.9, 0.5, 0.11},
                          LoudTomSong{true, "AVL Red Zeppelin", 1009u, 165.7, 0.5, 1.03}})
    {
        SCOPED_TRACE (c.kit);
        const auto run = playBenchmarkSong (c.heldOut ? tamril::test::heldOutKits() : tamril::test::fittingKits(), c.kit, c.seed, c.bpm, c.swing, c.firstBeat);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto toms = toTimes (run.analysis["toms_peaks"]);
        const auto snares = toTimes (run.analysis["snare_peaks"]);
        const auto tomStrokes = strokesOf (p, analysisToms);
        // The toms struck with no snare anywhere near.
        std::vector<double> tomsAlone;
        for (const double t : tomStrokes)
            if (foundNear (p.hits[(size_t)analysisSnare], {t}) == 0)
                tomsAlone.push_back (t);
        ASSERT_FALSE (tomsAlone.empty());
        EXPECT_GE (foundNear (toms, tomStrokes), (int)tomStrokes.size() * 3 / 4) << toms.size() << " toms found, " << tomStrokes.size() << " strokes played";
        EXPECT_LE (foundNear (snares, tomsAlone), (int)tomsAlone.size() / 4) << tomsAlone.size() << " toms struck without a snare";
    }
}

// A kit whose clap rings on with a loud noise, in a full mix: the model
// hears the body of many claps struck with a kick as a tom, though the
// noise rings on loud after the stroke. Those claps are no toms.
TEST (ServiceAccuracy, RingingClapsInAFullMixAreNoToms)
{
    using tamril::service::analysisClaps;
    using tamril::service::analysisToms;
    const auto run = playBenchmarkSong (tamril::test::fittingKits(), "TimGM6mb TR-808", 1009u, 165.7, 0.5, 1.03, true);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto toms = toTimes (run.analysis["toms_peaks"]);
    // The claps struck with no tom anywhere near.
    std::vector<double> clapsAlone;
    for (const double t : p.hits[(size_t)analysisClaps])
        if (foundNear (p.hits[(size_t)analysisToms], {t}) == 0)
            clapsAlone.push_back (t);
    ASSERT_FALSE (clapsAlone.empty());
    EXPECT_LE (foundNear (toms, clapsAlone), 1) << clapsAlone.size() << " claps struck without a tom, " << toms.size() << " toms found";
}

// Full mixes with tom fills on a kit whose toms ring low and long: the
// percussive split hands most of each tom's ringing body to the
// accompaniment, and what is left of it is too faint for a tom. Judged with
// the low bins each stroke set ringing kept, the toms are found, and no tom
// where none was played.
TEST (ServiceAccuracy, TomBodiesTheSplitHandsToTheAccompanimentAreHeard)
{
    expectTomsFound ({{{"MuseScore Room 3", 1002u, 164.6, 0.62, 0.84}, 0.75, 0.0}, {{"MuseScore Room 3", 1022u, 120.6, 0.5, 1.04}, 0.75, 0.0}}, true);
}

// Full mixes whose tom fills the model only half hears, leaning a little
// against a tom at some strokes: those toms are known by their body ringing
// on, read on the low bins each stroke set ringing kept. That signal lets a
// body go once it stops falling steadily, so a tom's ring reads lower there
// than on the drums alone; the strokes are still found, and no tom where
// none was played.
TEST (ServiceAccuracy, DoubtedTomsRingingOnInAFullMixAreHeard)
{
    using tamril::service::analysisToms;
    struct Song
    {
        bool heldOut;
        const char* kit;
        unsigned int seed;
        double bpm, swing, firstBeat, tomsFound;
    };
    for (const auto& c : {Song{true, "MuseScore Room 3", 1010u, 103.0, 0.5, 0.2, 0.75}, Song{false, "MuseScore Standard", 1010u, 103.0, 0.5, 0.2, 1.0}})
    {
        SCOPED_TRACE (c.kit);
        const auto run = playBenchmarkSong (c.heldOut ? tamril::test::heldOutKits() : tamril::test::fittingKits(), c.kit, c.seed, c.bpm, c.swing, c.firstBeat, true);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        ASSERT_FALSE (strokesOf (run.performance, analysisToms).empty());
        expectStrokesFound (run, analysisToms, "toms_peaks", c.tomsFound, 0.0);
    }
}

// A full mix whose bass plays a note with every kick: the note lifts the
// pitch of what rises down low, and the low band's onsets and the model
// hear a tom at many kicks. Those kicks are found as kicks, not toms.
TEST (ServiceAccuracy, KicksWithABassNoteInAFullMixAreNoToms)
{
    using tamril::service::analysisKick;
    using tamril::service::analysisToms;
    const auto run = playHeldOutSong ("AVL Black Pearl", 1000u, 70.0, 0.5, 0.1, true);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto toms = toTimes (run.analysis["toms_peaks"]);
    std::vector<double> kicksAlone;
    for (const double t : p.hits[(size_t)analysisKick])
        if (foundNear (p.hits[(size_t)analysisToms], {t}) == 0)
            kicksAlone.push_back (t);
    ASSERT_FALSE (kicksAlone.empty());
    EXPECT_LE (foundNear (toms, kicksAlone), 1) << kicksAlone.size() << " kicks struck without a tom, " << toms.size() << " toms found";
    expectStrokesFound (run, analysisKick, "kick_peaks", 0.9);
}

// Full mixes whose accompaniment keeps the drums' body band busy: a
// snare's wires read low against it, and the model hears many backbeats'
// bodies as toms. The wires still ring on after those strokes where a
// tom's stick noise dies away: they are snares, not toms.
TEST (ServiceAccuracy, SnaresWithRingingWiresInAFullMixAreNoToms)
{
    using tamril::service::analysisSnare;
    using tamril::service::analysisToms;
    struct Song
    {
        unsigned int seed;
        double bpm, swing, firstBeat, snaresFound;
    };
    for (const auto& song : {Song{1016u, 166.8, 0.5, 1.22, 0.6}, Song{1020u, 136.0, 0.62, 0.3, 0.9}})
    {
        SCOPED_TRACE (song.seed);
        const auto run = playHeldOutSong ("AVL Black Pearl", song.seed, song.bpm, song.swing, song.firstBeat, true);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto toms = toTimes (run.analysis["toms_peaks"]);
        std::vector<double> snaresAlone;
        for (const double t : strokesOf (p, analysisSnare))
            if (foundNear (p.hits[(size_t)analysisToms], {t}) == 0)
                snaresAlone.push_back (t);
        ASSERT_FALSE (snaresAlone.empty());
        EXPECT_LE (foundNear (toms, snaresAlone), 1) << snaresAlone.size() << " snares struck without a tom, " << toms.size() << " toms found";
        expectStrokesFound (run, analysisSnare, "snare_peaks", song.snaresFound);
    }
}

// A hand clap is a few noise bursts a dozen milliseconds apart. Layered on
// every backbeat, where the model hears the snare far surer than the clap,
// its later bursts still stand above the snare's wires. The claps are found,
// and the snares stay.
TEST (ServiceAccuracy, ClapsOnTheBackbeatAreHeardByTheirBursts)
{
    using tamril::service::analysisClaps;
    using tamril::service::analysisSnare;
    tamril::test::SoundFontLibrary fonts;
    for (const char* name : {"TimGM6mb Power", "TimGM6mb Standard", "MuseScore Power 1"})
    {
        SCOPED_TRACE (name);
        const double seconds = 14.0, bpm = 100.0;
        auto events = hatKickSnareGroove (bpm, seconds, 80);
        std::vector<DrumEvent> claps;
        for (const auto& e : events)
            if (e.drumClass == analysisSnare)
                claps.push_back ({e.time, analysisClaps, 110, -1, 0.0});
        events.insert (events.end(), claps.begin(), claps.end());
        const auto run = playOnFittingKit (fonts, name, events, seconds);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto found = toTimes (run.analysis["claps_peaks"]);
        const auto snares = toTimes (run.analysis["snare_peaks"]);
        EXPECT_GE (fMeasure (found, p.hits[(size_t)analysisClaps]), 0.75) << found.size() << " claps found, " << p.hits[(size_t)analysisClaps].size() << " played";
        EXPECT_GE (fMeasure (snares, p.hits[(size_t)analysisSnare]), 0.9) << snares.size() << " snares found, " << p.hits[(size_t)analysisSnare].size() << " played";
    }
}

// A full mix whose loud backbeat's noise reaches into the crash's bands:
// the model hears a crash at many snares where no high-band onset rose, but
// it is surer of the snare there. Hardly a snare may be taken for a crash,
// and the crashes played are still found.
TEST (ServiceAccuracy, LoudSnaresInAFullMixAreNoCrashes)
{
    using tamril::service::analysisCrash;
    const auto run = playHeldOutSong ("AVL Black Pearl", 1004u, 149.2, 0.5, 0.38, true);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    const auto& p = run.performance;
    const auto crashes = toTimes (run.analysis["crash_peaks"]);
    const auto& played = p.hits[(size_t)analysisCrash];
    const int falseCrashes = (int)crashes.size() - foundNear (played, crashes);
    EXPECT_LE (falseCrashes, 4) << crashes.size() << " crashes found, " << played.size() << " played";
    EXPECT_GE (foundNear (crashes, played), 2) << crashes.size() << " crashes found, " << played.size() << " played";
}

// Jazz songs whose snare is always struck with the ride or a kick: the
// snare's band never rises alone (in the full mix the accompaniment masks
// its ghost notes too), and each backbeat's rise there sits under what the
// louder ride or kick is taken to spill into it. Where the model is sure of
// a snare, the backbeat is still found, and the ride's strokes between them
// are no snares. In the full mix many backbeats rise even under the song's
// faint cut, but the wires ring on loud after each: they are found too.
TEST (ServiceAccuracy, SnaresNeverHeardAloneInTheMids)
{
    using tamril::service::analysisSnare;
    struct Song
    {
        unsigned int seed;
        double bpm, swing, firstBeat;
        bool fullMix;
        double foundShare;
    };
    for (const auto& song : {Song{1023u, 167.9, 0.66, 0.21, false, 0.95}, Song{1015u, 119.5, 0.5, 0.85, true, 0.75}})
    {
        SCOPED_TRACE (song.seed);
        const auto run = playHeldOutSong ("MuseScore Jazz 3", song.seed, song.bpm, song.swing, song.firstBeat, song.fullMix);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisSnare, "snare_peaks", song.foundShare, 0.2);
    }
}

// A full mix on a kit whose kick, struck with the ride, rises in the snare's
// band where the model half hears a snare and a tom, and whose toms sound
// across the mids: no wires ring on after any of those strokes, and they are
// no snares. The backbeats, whose wires ring, are still found.
TEST (ServiceAccuracy, LowDrumsWithSilentWiresAreNoSnares)
{
    using tamril::service::analysisSnare;
    const auto run = playHeldOutSong ("AVL Red Zeppelin", 1005u, 86.5, 0.66, 0.75, true);
    ASSERT_TRUE (run.error.isEmpty()) << run.error;
    expectStrokesFound (run, analysisSnare, "snare_peaks", 0.95, 0.35);
}

// A slow shuffled song whose tom fills ring from one stroke into the next:
// the softer strokes rise too little over that ring for the band's onsets,
// or stay far under the song's loud kicks, and the model hears them less
// surely than a stroke heard alone. Next to the fill's louder strokes they
// are toms all the same, alone or under an accompaniment.
TEST (ServiceAccuracy, SoftStrokesOfATomFill)
{
    using tamril::service::analysisToms;
    for (const auto& [fullMix, foundShare] : {std::pair{false, 0.75}, std::pair{true, 0.5}})
    {
        SCOPED_TRACE (fullMix ? "full mix" : "drums only");
        const auto run = playHeldOutSong ("MuseScore Room 3", 1014u, 72.2, 0.62, 0.48, fullMix);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisToms, "toms_peaks", foundShare, 0.125);
    }
}

// Songs on kits whose toms the model knows too little: a stick on those toms
// sounds flat across the mids, the model scores the stroke a little under a
// tom, and the band's onsets hear a snare there. No wires ring on after
// those strokes and the toms' bodies ring for hundreds of milliseconds: the
// toms are found, and hardly a tom where none was played.
TEST (ServiceAccuracy, TomsTheModelDoubtsRingOn)
{
    using tamril::service::analysisToms;
    for (const auto& song : {HeldOutSong{"AVL Red Zeppelin", 1017u, 104.1, 0.66, 0.39}, HeldOutSong{"AVL Red Zeppelin", 1021u, 73.3, 0.5, 0.67}})
    {
        SCOPED_TRACE (song.seed);
        const auto run = playHeldOutSong (song);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisToms, "toms_peaks", 0.5, 0.25);
    }
}

// Songs on a kit whose toms the model hardly knows at all: it scores a
// stroke far under a tom, like a snare's or a clap's, and the band's onsets
// hear a snare there, so whole fills went missing. Alone, no kick, quiet
// wires after the stroke and a body that rings on tell the tom: the fills'
// strokes are found as toms, and hardly a tom where none was played.
TEST (ServiceAccuracy, TomsTheModelTakesForSnaresRingOn)
{
    expectTomsFound ({{{"AVL Black Pearl", 1000u, 70.0, 0.5, 0.1}, 0.75, 0.125}, {{"AVL Black Pearl", 1020u, 136.0, 0.62, 0.3}, 0.6, 0.125}}, false);
}

// A shuffled song on a kit whose closed hat sounds down in the mids as well:
// the high band's rise at many of its strokes is taken for the spill of the
// rise lower down, which the transcription then drops as no drum of its own.
// The hats the model hears there are found, alone or under an accompaniment.
TEST (ServiceAccuracy, HatsTakenForTheSpillOfADroppedRise)
{
    using tamril::service::analysisHiHats;
    for (const auto& [fullMix, foundShare] : {std::pair{false, 0.65}, std::pair{true, 0.75}})
    {
        SCOPED_TRACE (fullMix ? "full mix" : "drums only");
        const auto run = playBenchmarkSong (tamril::test::fittingKits(), "TimGM6mb TR-808", 1002u, 164.6, 0.62, 0.84, fullMix);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisHiHats, "hihats_peaks", foundShare, 0.12);
    }
}

// Songs whose fills strike a tom together with a kick: the low band's
// onsets hear the kick there, and the model's tom was taken for the same
// hit. The tom's body rings on above the kick's, which dies fast: both are
// found, and hardly a tom where none was played.
TEST (ServiceAccuracy, TomsStruckWithAKickRingOnAboveIt)
{
    using tamril::service::analysisToms;
    struct Song
    {
        const char* kit;
        unsigned int seed;
        double bpm, swing, firstBeat, foundShare;
    };
    for (const auto& song : {Song{"MuseScore Room 3", 1006u, 133.8, 0.5, 1.12, 0.7}, Song{"AVL Black Pearl", 1008u, 118.4, 0.62, 0.66, 0.85}})
    {
        SCOPED_TRACE (song.kit);
        const auto run = playHeldOutSong (song.kit, song.seed, song.bpm, song.swing, song.firstBeat);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        expectStrokesFound (run, analysisToms, "toms_peaks", song.foundShare, 0.125);
    }
}

// Songs on kits whose kick alone already sounds a little like a tom to the
// model, or whose kick's body rings on high: a tom struck with the kick is
// told apart by standing out against the song's usual kick, in the model's
// lean to a tom and in how long a body rings on above the kick's.
TEST (ServiceAccuracy, TomsStruckWithAKickStandOutAgainstTheSongsKicks)
{
    expectTomsFound ({{{"MuseScore Jazz 3", 1011u, 150.3, 0.66, 0.57}, 0.75, 0.125}, {{"AVL Black Pearl", 1020u, 136.0, 0.62, 0.3}, 0.6, 0.125}}, false);
}

// Full mixes whose drum part keeps a little of the bass and the chords: in
// the tail of a kick struck with a bass note, or under a chord, it swells
// by a few dB, and the model may hear a tom there. A stick on a tom lifts
// the drum's body band or the mids at once over what rang before: the toms
// are found, and hardly a tom where none was played.
TEST (ServiceAccuracy, SwellsInAFullMixAreNoToms)
{
    expectTomsFound ({{{"AVL Red Zeppelin", 1009u, 165.7, 0.5, 1.03}, 1.0, 0.0},
                      {{"MuseScore Room 3", 1010u, 103.0, 0.5, 0.2}, 0.5, 0.0},
                      {{"MuseScore Jazz 3", 1015u, 119.5, 0.5, 0.85}, 1.0, 0.0},
                      {{"AVL Red Zeppelin", 1017u, 104.1, 0.66, 0.39}, 0.0, 0.5}},
                     true);
}

// Drums alone on a kit whose snare the model half hears as a tom, its wires
// not silent: a tom's overtones may ring on in the wires band too, but only
// a snare's wires ring on near the level they rose to. Those backbeats are
// snares, not toms.
TEST (ServiceAccuracy, SnaresWhoseWiresRingOnLoudAreNoToms)
{
    using tamril::service::analysisSnare;
    using tamril::service::analysisToms;
    struct Song
    {
        HeldOutSong song;
        int tomsAtSnares;
    };
    for (const auto& s : {Song{{"AVL Red Zeppelin", 1013u, 134.9, 0.5, 0.11}, 1}, Song{{"AVL Red Zeppelin", 1017u, 104.1, 0.66, 0.39}, 0}})
    {
        SCOPED_TRACE (s.song.seed);
        const auto run = playHeldOutSong (s.song);
        ASSERT_TRUE (run.error.isEmpty()) << run.error;
        const auto& p = run.performance;
        const auto toms = toTimes (run.analysis["toms_peaks"]);
        std::vector<double> snaresAlone;
        for (const double t : strokesOf (p, analysisSnare))
            if (foundNear (p.hits[(size_t)analysisToms], {t}) == 0)
                snaresAlone.push_back (t);
        ASSERT_FALSE (snaresAlone.empty());
        EXPECT_LE (foundNear (toms, snaresAlone), s.tomsAtSnares) << snaresAlone.size() << " snares struck without a tom, " << toms.size() << " toms found";
        expectStrokesFound (run, analysisSnare, "snare_peaks", 0.85);
    }
}
