/*
 * Writes a small project folder whose audio and analysis_data.json agree, because both are made
 * from the same hit times in the options. writeProjectFixture writes the stems first, since the
 * analysis stores their paths, and returns those paths together with the analysis tree. A test can
 * change that tree and save it with writeAnalysis, or read back the file on disk with
 * readAnalysis.
 */
#include "support/ProjectFixture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>

namespace tamril::test
{
namespace
{
// Stem file names as the service writes them; the drum stems mix FLAC and WAV
// and use both spellings the program knows.
const char* const kDrumStemNames[] = {"kick.flac", "snares.wav", "hihat.flac", "toms.wav", "openhat.flac",
                                      "ride.wav", "clap.flac", "crashes.wav", "shaker.flac"};
// Runs parallel to kDrumStemNames, kKeyStems and the hits in the options: one index means the same
// drum in all four.
const double kBurstFrequencies[] = {60.0, 200.0, 8000.0, 120.0, 6000.0, 4000.0, 1500.0, 5000.0, 7000.0};
const char* const kKeyStems[] = {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"};

juce::var numbers (const std::vector<double>& values)
{
    juce::Array<juce::var> a;
    for (auto v : values)
        a.add (v);
    return a;
}

// An onset envelope at 187.5 frames per second with a decaying spike at each hit.
std::vector<double> envelopeFor (const std::vector<double>& hits, double seconds)
{
    // Four seconds give 750 frames. A hit at 1.0 s falls on 187.5, which rounds to frame 188, and
    // the values from there are 1, 0.5, 0.25 and so on for six frames.
    std::vector<double> e ((size_t)std::lround (seconds * 96000.0 / 512.0), 0.0);
    for (double t : hits)
    {
        const auto k = (size_t)std::lround (t * 96000.0 / 512.0);
        for (size_t j = 0; j < 6 && k + j < e.size(); ++j)
            e[k + j] = juce::jmax (e[k + j], std::pow (0.5, (double)j));
    }
    return e;
}
} // namespace

juce::AudioBuffer<float> makeBurstStem (const std::vector<double>& hitTimes, double seconds, double sampleRate,
                                        double frequency, float amplitude)
{
    const int n = (int)std::lround (seconds * sampleRate);
    juce::AudioBuffer<float> b (1, n);
    b.clear();
    auto* d = b.getWritePointer (0);
    // At 44100 Hz a burst is 3528 samples long, and by its end the decay has brought it down to
    // about 4 percent.
    const int burst = (int)(0.08 * sampleRate);
    for (double t : hitTimes)
    {
        // Hit times must not be negative, as only the end of the buffer is checked. A burst near
        // the end is cut off there.
        const int start = (int)std::lround (t * sampleRate);
        for (int i = 0; i < burst && start + i < n; ++i)
        {
            const double x = (double)i / sampleRate;
            // Added rather than assigned, so hits closer together than 0.08 s sound over each
            // other.
            d[start + i] += amplitude * (float)(std::exp (-x * 40.0) * std::sin (juce::MathConstants<double>::twoPi * frequency * x));
        }
    }
    return b;
}

ProjectFixture writeProjectFixture (const juce::File& libraryRoot, const ProjectFixtureOptions& o)
{
    ProjectFixture f;
    f.libraryRoot = libraryRoot;
    f.projectFolder = libraryRoot.getChildFile (o.category).getChildFile (o.song).getChildFile (o.project);
    f.projectFolder.createDirectory();
    f.analysisFile = f.projectFolder.getChildFile ("analysis_data.json");

    // The stems: the drums stem is every burst together, the others quiet tones.
    {
        // Rounded the same way as in makeBurstStem, so each burst stem has the full length that
        // addFrom reads.
        juce::AudioBuffer<float> drums (1, (int)std::lround (o.seconds * o.sampleRate));
        drums.clear();
        for (size_t i = 0; i < 9; ++i)
        {
            auto s = makeBurstStem (o.hits[i], o.seconds, o.sampleRate, kBurstFrequencies[i], 0.3f);
            drums.addFrom (0, 0, s, 0, 0, drums.getNumSamples());
        }
        f.stems[0] = f.projectFolder.getChildFile ("drums.flac");
        writeAudioFile (f.stems[0], drums, o.sampleRate, 16);
    }
    if (o.fullMix)
    {
        const char* names[] = {"bass.flac", "other.wav", "vocals.wav"};
        const double freqs[] = {55.0, 440.0, 880.0};
        for (size_t i = 0; i < 3; ++i)
        {
            // Slot 0 already holds the drums. Without fullMix, slots 1 to 3 stay empty files,
            // which the analysis stores as empty paths.
            f.stems[i + 1] = f.projectFolder.getChildFile (names[i]);
            writeAudioFile (f.stems[i + 1], makeSine (freqs[i], o.seconds, o.sampleRate, 1, 0.1f), o.sampleRate, 16);
        }
    }

    if (o.drumStems)
    {
        const auto folder = f.projectFolder.getChildFile ("separated_drums");
        for (size_t i = 0; i < 9; ++i)
        {
            f.drumStems[i] = folder.getChildFile (kDrumStemNames[i]);
            writeAudioFile (f.drumStems[i], makeBurstStem (o.hits[i], o.seconds, o.sampleRate, kBurstFrequencies[i]),
                            o.sampleRate, 16);
        }
    }

    auto* root = new juce::DynamicObject();
    // The var now owns the object, and root stays usable for the properties below because
    // f.analysis keeps it alive.
    f.analysis = juce::var (root);
    std::vector<double> all;
    for (size_t i = 0; i < 4; ++i)
        all.insert (all.end(), o.hits[i].begin(), o.hits[i].end());
    // Sorting has to come first, since unique removes only neighbouring equals. A kick and a snare
    // both at 1.0 s leave a single raw peak.
    std::sort (all.begin(), all.end());
    all.erase (std::unique (all.begin(), all.end()), all.end());
    root->setProperty ("raw_peaks", numbers (all));
    root->setProperty ("onset_env", numbers (envelopeFor (all, o.seconds)));
    for (size_t i = 0; i < 4; ++i)
    {
        root->setProperty (juce::String (kKeyStems[i]) + "_peaks", numbers (o.hits[i]));
        root->setProperty (juce::String (kKeyStems[i]) + "_onset", numbers (envelopeFor (o.hits[i], o.seconds)));
    }
    root->setProperty ("bpm", o.bpm);
    std::vector<double> grid;
    // At 120 bpm the beats are 0.5 s apart, so four seconds give eight of them, from 0 to 3.5; the
    // end itself is left out. The tempo must be positive for the loop to end.
    for (double t = 0.0; t < o.seconds; t += 60.0 / o.bpm)
        grid.push_back (t);
    root->setProperty ("grid", numbers (grid));
    root->setProperty ("anchor_time", 0.0);

    auto* stems = new juce::DynamicObject();
    const char* stemKeys[] = {"drums", "bass", "other", "vocals"};
    // Paths are relative to the library root, not to the project folder, so they begin with the
    // category.
    for (size_t i = 0; i < 4; ++i)
        stems->setProperty (stemKeys[i], f.stems[i] == juce::File() ? juce::String() : f.stems[i].getRelativePathFrom (libraryRoot));
    root->setProperty ("stems", juce::var (stems));
    root->setProperty ("key", "A minor");
    root->setProperty ("time", "0:04");
    root->setProperty ("artist", "Fixture Artist");
    root->setProperty ("album", "Fixture Album");

    writeAnalysis (f, f.analysis);
    return f;
}

bool writeAnalysis (const ProjectFixture& fixture, const juce::var& analysis)
{
    return fixture.analysisFile.replaceWithText (juce::JSON::toString (analysis, false));
}

juce::var readAnalysis (const ProjectFixture& fixture)
{
    // A file that cannot be read gives empty text and so a void value rather than an error.
    return juce::JSON::parse (fixture.analysisFile.loadFileAsString());
}
} // namespace tamril::test
