// Re-analysis of samples: the change lines and their rounding, the combined
// hit list, and the main window's question.

#include "extractor/SampleReanalysis.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::extractor;
using Kind = FakePlatformServices::Kind;

// A change line is decided on the raw threshold values, and percentages are only rounded for
// printing. In the second row 0.402 and 0.396 differ by 0.006, which is reported although both
// sides print as 40%.
TEST (Reanalysis, ChangeLines)
{
    struct Case
    {
        InstrumentChange change;
        const char* expected;
    };
    const Case cases[] = {
        {{"Kick", 0.40f, 0.404f, 0, 0}, ""}, // 0.004 is no change
        {{"Kick", 0.402f, 0.396f, 0, 0}, "Kick: threshold (40% -> 40%)\n"},
        {{"Snare", 0.40f, 0.30f, 0, 2}, "Snare: threshold (40% -> 30%) & user notes (0 -> 2)\n"},
        {{"Toms", 0.20f, 0.20f, 3, 1}, "Toms: user notes (3 -> 1)\n"},
        {{"Clap", 0.40f, 0.53f, 0, 0}, "Clap: threshold (40% -> 53%)\n"}, // rounded, never 52%
    };
    for (const auto& c : cases)
        EXPECT_EQ (changeLine (c.change), c.expected);

    EXPECT_EQ (reanalysisQuestion ("Kick: threshold (40% -> 30%)\n"),
               "The following changes were detected:\n\nKick: threshold (40% -> 30%)\n\nProceed with analysis?");
    // The two hit lists are merged into ascending order, and 3.0, which is in both, appears once.
    // The second list is unsorted on purpose, so the order has to come from the merge.
    EXPECT_EQ (combinedHitTimes ({1.0, 3.0}, {2.0, 3.0, 0.5}), juce::Array<double> ({0.5, 1.0, 2.0, 3.0}));
    EXPECT_EQ (reanalysisWindow ("Clap").afterMs, 230.0);
    EXPECT_EQ (reanalysisWindow ("O HAT").afterMs, 600.0);
    EXPECT_EQ (reanalysisWindow ("Hi-Hats").afterMs, 100.0);
}

TEST (Reanalysis, QuietStemLosesItsSamples)
{
    tamril::analysis::PadVersionMap versions;
    tamril::analysis::RawSampleMap raw;
    std::map<juce::String, double> times;
    for (const char* key : {"Hi-Hats", "Hats"})
    {
        // Both spellings are filled in all three maps, yet the call below names only "Hi-Hats".
        // The maps end up empty only if the rebuild also clears the entries stored under the other
        // spelling.
        raw[key] = makeConstant (0.5f, 100, 1);
        times[key] = 1.0;
        versions[key].add (makeConstant (0.5f, 100, 1));
    }
    rebuildInstrumentSamples ({versions, raw, times}, "Hi-Hats", makeConstant (0.001f, 44100, 1), {0.5}, 44100.0, 0.015f);
    EXPECT_TRUE (versions.empty());
    EXPECT_TRUE (raw.empty());
    EXPECT_TRUE (times.empty());
}

TEST (Reanalysis, MainWindowAsksOnlyAboutChanges)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& x = e.sampleExtractor;
    // Stem buffers and thresholds are indexed one apart: buffer 1 goes with threshold 0 for the
    // kick, and buffer 3 with threshold 2 for the hi-hats.
    p.memoryBuffers[1] = makeConstant (0.5f, 44100, 1); // a kick stem
    e.handleReanalyzeSamplesClicked();
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "No Changes Detected");

    x.thresholds[0] = 0.3f;
    p.memoryBuffers[3] = {}; // no hi-hat stem: never listed, whatever its threshold
    x.thresholds[2] = 0.9f;
    e.handleReanalyzeSamplesClicked();
    const auto* q = rig.desktop().lastOf (Kind::question);
    ASSERT_NE (q, nullptr);
    EXPECT_EQ (q->title, "Re-Analyze Samples?");
    EXPECT_EQ (q->message, reanalysisQuestion ("Kick: threshold (40% -> 30%)\n"));

    // Yes: the kick is rebuilt with what it was asked about, and the next
    // click finds nothing new.
    ASSERT_TRUE (rig.desktop().answerQuestion (0));
    // The accepted threshold becomes the value the next click compares against, so 0.3 now meets
    // 0.3.
    EXPECT_FLOAT_EQ (x.lastAnalyzedThresholds[0], 0.3f);
    e.handleReanalyzeSamplesClicked();
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "No Changes Detected");
}
