// Building blocks of the service that need no running program.

#include "AnalysisPipeline.h"
#include "Naming.h"
#include "ServiceOptions.h"
#include "dsp/OverlapAdd.h"
#include "dsp/Stft.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamril::service;

TEST (ServiceStft, AnalysisAndSynthesisGiveTheSignalBack)
{
    for (const int order : { 9, 11 })
    {
        const Stft stft (order);
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> d (-1.0f, 1.0f);
        std::vector<float> x (5000);
        for (auto& v : x)
            v = d (rng);

        std::vector<float> y (x.size(), 0.0f);
        OverlapAdd ola (1, stft.getSize(), stft.getHop(), (juce::int64) x.size(),
                        [&] (const float* const* ch, juce::int64 start, int count)
                        { std::copy (ch[0], ch[0] + count, y.begin() + start); });
        std::vector<Stft::Complex> bins ((size_t) stft.getNumBins());
        std::vector<float> frame ((size_t) stft.getSize());
        const auto frames = stft.numFramesFor ((juce::int64) x.size());
        for (juce::int64 k = 0; k < frames; ++k)
        {
            stft.analyse (x.data(), (juce::int64) x.size(), k, bins.data());
            stft.synthesise (bins.data(), frame.data());
            ola.addFrame (0, k, frame.data());
            ola.endFrame (k);
        }
        ola.finish();
        float worst = 0.0f;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (x[i] - y[i]));
        EXPECT_LT (worst, 1.0e-4f) << "order " << order;
    }
}

TEST (ServiceNaming, KeysSongNamesAndFolders)
{
    // The song name is what the client derives from the key.
    struct Case
    {
        const char* fileName;
        const char* key;
        const char* song;
        const char* folder;
    };
    const Case cases[] = {
        { "My Song.mp3", "uploads/1a2b3c4d_My Song.mp3", "1a2b3c4d_My Song", "My Song" },
        { "my.song.v2.flac", "uploads/1a2b3c4d_my.song.v2.flac", "1a2b3c4d_my.song.v2", "my.song.v2" },
        { "../../etc/passwd", "uploads/1a2b3c4d_._._etc_passwd", "1a2b3c4d_._", "passwd" },
        { "a..b.mp3", "uploads/1a2b3c4d_a.b.mp3", "1a2b3c4d_a.b", "a..b" },
        { "", "uploads/1a2b3c4d_audio", "1a2b3c4d_audio", "Untitled" },
        { "...", "uploads/1a2b3c4d_.", "1a2b3c4d_", "Untitled" },
        { "A:B?*.wav", "uploads/1a2b3c4d_A:B?*.wav", "1a2b3c4d_A:B?*", "A_B__" },
    };
    for (const auto& c : cases)
    {
        const auto key = naming::objectKey ("1a2b3c4d", c.fileName);
        EXPECT_EQ (key, c.key) << c.fileName;
        EXPECT_EQ (naming::songNameFromKey (key), c.song) << c.fileName;
        EXPECT_EQ (naming::songFolderName (c.fileName), c.folder) << c.fileName;
        // Every name the service hands out can be asked about again.
        EXPECT_TRUE (naming::isValidSongName (naming::songNameFromKey (key))) << c.fileName;
    }

    EXPECT_TRUE (naming::isValidSongName ("1a2b3c4d_My Song"));
    for (const char* bad : { "", "..", "a/b", "a\\b", "x/../y", "tab\there" })
        EXPECT_FALSE (naming::isValidSongName (bad)) << bad;

    EXPECT_EQ (naming::percentEncode (juce::String::fromUTF8 ("1a_My Song~\xc3\xa9")), "1a_My%20Song~%C3%A9");
    EXPECT_EQ (AnalysisPipeline::formatTime (185.9), "3:05");
    EXPECT_EQ (AnalysisPipeline::formatTime (4500.0), "75:00");
    EXPECT_EQ (AnalysisPipeline::projectFolderName (true, 0, 30), "Whole_Song");
    EXPECT_EQ (AnalysisPipeline::projectFolderName (false, 12.5, 42), "Range_12.50s-42.00s");
}

TEST (ServiceCommandLineOptions, ParsesAndRefuses)
{
    ServiceOptions o;
    ASSERT_TRUE (ServiceOptions::parse ({ "--port", "0", "--data-dir", "/tmp/x", "--port-file", "/tmp/p", "--fault-injection" }, o).wasOk());
    EXPECT_EQ (o.port, 0);
    EXPECT_EQ (o.host, "127.0.0.1");
    EXPECT_EQ (o.dataFolder.getFullPathName(), "/tmp/x");
    EXPECT_EQ (o.portFile.getFullPathName(), "/tmp/p");
    EXPECT_TRUE (o.faultInjection);

    ServiceOptions d;
    ASSERT_TRUE (ServiceOptions::parse ({}, d).wasOk());
    EXPECT_EQ (d.port, 47710);
    EXPECT_FALSE (d.faultInjection);
    EXPECT_TRUE (d.dataFolder.getFullPathName().endsWith ("tamril-analysis-service"));

    for (const auto& args : { juce::StringArray { "--port", "70000" }, juce::StringArray { "--port" },
                              juce::StringArray { "--data-dir" }, juce::StringArray { "--verbose" } })
    {
        ServiceOptions x;
        EXPECT_TRUE (ServiceOptions::parse (args, x).failed()) << args.joinIntoString (" ");
    }
}
