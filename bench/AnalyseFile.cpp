// Runs the analysis service's pipeline on one audio file, in process, and
// prints the tempo, anchor and hits per drum class: for looking into what the
// service makes of a song. With --drums, the drum stem's SDR against that
// file (the drums alone of the same song).
// It analyses with the drum model committed with the sources.
//
//     analyse_file FILE [FULL_MIX|DRUMS_ONLY] [--drums REFERENCE]

#include "StemSdr.h"
#include "AnalysisPipeline.h"
#include "platform/AudioFormats.h"
#include "service/TestDrumNet.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using tamril::bench::sdr;

// Decodes the whole file into memory as float samples, one buffer channel per channel in the file.
// A file that no registered format can open gives an empty buffer rather than an error, so callers
// can't tell it from a silent read.
juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    tamril::platform::registerAudioFormats (formats);
    juce::AudioBuffer<float> out;
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return out;
    out.setSize ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

} // namespace

// Exits with 2 when no file is named, 1 when the pipeline reports failure and 0 otherwise.
// Measurements go to stdout, while errors and step times go to stderr, so the results can be piped
// on their own.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: analyse_file FILE [FULL_MIX|DRUMS_ONLY]\n");
        return 2;
    }
    // An absolute argument is kept as it is; a relative one is resolved against the current
    // directory.
    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // createTempFile only picks an unused name, so the folder has to be created separately.
    const auto work = juce::File::createTempFile ("tamril_analyse");
    work.createDirectory();
    tamril::service::AnalysisPipeline::Request r;
    r.audioFile = input;
    // The mode is optional: with "song.wav --drums ref.wav" the second argument is the flag, so
    // the mode stays DRUMS_ONLY.
    r.mode = argc > 2 && juce::String (argv[2]) != "--drums" ? argv[2] : "DRUMS_ONLY";
    juce::File reference;
    // The bound keeps argv[i + 1] valid, so a trailing --drums without a value is ignored. If the
    // flag is repeated, the last one wins.
    for (int i = 2; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--drums")
            reference = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
    r.wholeSong = true;
    r.songFolder = "Song";
    r.workFolder = work;
    r.drumNet = &tamril::test::testDrumNet();
    // The time each step took, when asked for.
    const bool timing = std::getenv ("TAMRIL_STEP_TIMES") != nullptr;
    juce::String lastMessage;
    double lastTime = juce::Time::getMillisecondCounterHiRes();
    const double started = lastTime;
    const auto outcome = tamril::service::AnalysisPipeline::run (r, [&] (double, const juce::String& message)
                                                                 {
        // Repeats of a message belong to the same step. A step's time is known only when a
        // different message arrives, so each line printed here is for the step before.
        if (! timing || message == lastMessage)
            return;
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (lastMessage.isNotEmpty())
            std::fprintf (stderr, "%-28s %.2f s\n", lastMessage.toRawUTF8(), (now - lastTime) / 1000.0);
        lastMessage = message;
        lastTime = now; });
    // No later message closes the last step, so its time is printed here.
    if (timing)
        std::fprintf (stderr, "%-28s %.2f s\ntotal %.2f s\n", lastMessage.toRawUTF8(),
                      (juce::Time::getMillisecondCounterHiRes() - lastTime) / 1000.0,
                      (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    double drumSdr = 0, lowSdr = 0, highSdr = 0;
    if (outcome.ok && reference != juce::File())
    {
        const auto truth = readAudio (reference);
        const auto estimate = readAudio (outcome.archive.getSiblingFile ("library").getChildFile (outcome.projectPath).getChildFile ("drums.flac"));
        drumSdr = sdr (truth, estimate);
        // Apart below and above 250 Hz, where kick and bass meet.
        auto split = [] (juce::AudioBuffer<float> b, bool low)
        {
            // The buffer arrives by value, so the caller's audio stays unfiltered for the other
            // band. Two second-order passes give about 24 dB per octave, and a new filter each
            // time keeps state from leaking between channels or passes. The cutoff is 250 Hz only
            // for 44.1 kHz audio.
            for (int c = 0; c < b.getNumChannels(); ++c)
                for (int pass = 0; pass < 2; ++pass)
                {
                    juce::IIRFilter filter;
                    filter.setCoefficients (low ? juce::IIRCoefficients::makeLowPass (44100.0, 250.0) : juce::IIRCoefficients::makeHighPass (44100.0, 250.0));
                    filter.processSamples (b.getWritePointer (c), b.getNumSamples());
                }
            return b;
        };
        lowSdr = sdr (split (truth, true), split (estimate, true));
        highSdr = sdr (split (truth, false), split (estimate, false));
    }
    // Runs after the SDR has read the drum stem and before the failure return, so both outcomes
    // remove the work folder.
    work.deleteRecursively();
    if (!outcome.ok)
    {
        std::fprintf (stderr, "%s\n", outcome.error.toRawUTF8());
        return 1;
    }
    const auto& a = outcome.analysis;
    std::printf ("bpm %.3f anchor %.4f key \"%s\"\n", (double)a["bpm"], (double)a["anchor_time"], a["key"].toString().toRawUTF8());
    if (reference != juce::File())
        std::printf ("drums SDR %.2f dB (below 250 Hz %.2f dB, above %.2f dB)\n", drumSdr, lowSdr, highSdr);
    for (const char* stem : {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"})
    {
        std::printf ("%s:", stem);
        // Hit times are looked up under names such as "kick_peaks"; a class without an array still
        // prints its label on an empty line.
        if (auto* peaks = a[juce::Identifier (juce::String (stem) + "_peaks")].getArray())
            for (const auto& t : *peaks)
                std::printf (" %.3f", (double)t);
        std::printf ("\n");
    }
    return 0;
}
