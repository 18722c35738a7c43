// Runs the analysis service's pipeline on one audio file, in process, and
// prints the tempo, anchor and hits per drum class: for looking into what the
// service makes of a song.
//
//     analyse_file FILE [FULL_MIX|DRUMS_ONLY]

#include "AnalysisPipeline.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: analyse_file FILE [FULL_MIX|DRUMS_ONLY]\n");
        return 2;
    }
    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto work = juce::File::createTempFile ("tamril_analyse");
    work.createDirectory();
    tamril::service::AnalysisPipeline::Request r;
    r.audioFile = input;
    r.mode = argc > 2 ? argv[2] : "DRUMS_ONLY";
    r.wholeSong = true;
    r.songFolder = "Song";
    r.workFolder = work;
    // The time each step took, when asked for.
    const bool timing = std::getenv ("TAMRIL_STEP_TIMES") != nullptr;
    juce::String lastMessage;
    double lastTime = juce::Time::getMillisecondCounterHiRes();
    const double started = lastTime;
    const auto outcome = tamril::service::AnalysisPipeline::run (r, [&] (double, const juce::String& message)
    {
        if (! timing || message == lastMessage)
            return;
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (lastMessage.isNotEmpty())
            std::fprintf (stderr, "%-28s %.2f s\n", lastMessage.toRawUTF8(), (now - lastTime) / 1000.0);
        lastMessage = message;
        lastTime = now;
    });
    if (timing)
        std::fprintf (stderr, "%-28s %.2f s\ntotal %.2f s\n", lastMessage.toRawUTF8(),
                      (juce::Time::getMillisecondCounterHiRes() - lastTime) / 1000.0,
                      (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    work.deleteRecursively();
    if (! outcome.ok)
    {
        std::fprintf (stderr, "%s\n", outcome.error.toRawUTF8());
        return 1;
    }
    const auto& a = outcome.analysis;
    std::printf ("bpm %.3f anchor %.4f key \"%s\"\n", (double) a["bpm"], (double) a["anchor_time"], a["key"].toString().toRawUTF8());
    for (const char* stem : { "kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker" })
    {
        std::printf ("%s:", stem);
        if (auto* peaks = a[juce::Identifier (juce::String (stem) + "_peaks")].getArray())
            for (const auto& t : *peaks)
                std::printf (" %.3f", (double) t);
        std::printf ("\n");
    }
    return 0;
}
