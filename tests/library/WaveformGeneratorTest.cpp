#include "library/WaveformGenerator.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr double kRate = 8000.0;

const juce::Colour kBass (0xE61A5BFF), kOther (0xE6FF8C00), kVocals (0xE6FF1493), kDrums (0xE600E5FF);

juce::Image generate (const juce::File& project)
{
    project.getChildFile ("waveform.png").deleteFile();
    WaveformGenerator::generateWaveformPng (project);
    return juce::ImageFileFormat::loadFrom (project.getChildFile ("waveform.png"));
}

bool sameColour (juce::Colour a, juce::Colour b)
{
    auto near = [] (int x, int y)
    { return std::abs (x - y) <= 6; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
}

bool fullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// A constant level for the given seconds, then silence.
juce::AudioBuffer<float> level (float value, double seconds, double silentSeconds = 0.0, int channels = 1)
{
    const int on = (int)(seconds * kRate), off = (int)(silentSeconds * kRate);
    juce::AudioBuffer<float> b (channels, on + off);
    b.clear();
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, on);
    return b;
}
} // namespace

TEST (WaveformGenerator, FourStemsStackFromBassOutToDrums)
{
    tamril::test::TempDir dir;
    const auto project = dir["Full_Mixes/Song/Whole_Song"];
    // Equal levels: each layer takes a quarter of the height on each side.
    for (auto* name : {"bass", "other", "vocals", "drums"})
        ASSERT_TRUE (tamril::test::writeAudioFile (project.getChildFile (juce::String (name) + ".flac"), level (0.5f, 1.0), kRate, 16));

    const auto image = generate (project);
    ASSERT_EQ (image.getWidth(), 400);
    ASSERT_EQ (image.getHeight(), 120);
    juce::ImageComponent view;
    view.setImage (image);
    view.setSize (400, 120);
    tamril::test::saveScreenshot (view, "library_waveform_four_stems");

    // From the centre line outwards (57.1 pixels per side, 14.3 per layer).
    const int x = 200;
    const std::pair<int, juce::Colour> above[] = {{53, kBass}, {38, kOther}, {24, kVocals}, {10, kDrums}};
    for (const auto& [y, colour] : above)
    {
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y), colour)) << y << " " << image.getPixelAt (x, y).toString();
        EXPECT_TRUE (sameColour (image.getPixelAt (x, 119 - y), colour)) << "mirrored " << y;
    }
    // The margin above the stack stays clear.
    EXPECT_EQ (image.getPixelAt (x, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (x, 118).getAlpha(), 0);

    // Without the bass stem the project falls back to one file, drawn in
    // the drums colour over the full height.
    ASSERT_TRUE (project.getChildFile ("bass.flac").deleteFile());
    const auto single = generate (project);
    EXPECT_TRUE (sameColour (single.getPixelAt (x, 10), kDrums));
    EXPECT_TRUE (sameColour (single.getPixelAt (x, 55), kDrums));
}

TEST (WaveformGenerator, SingleFileChoiceAndSignals)
{
    tamril::test::TempDir dir;
    // A drums-only project with the drums stem and the uploaded song: the song
    // is drawn (loud in the first half), not the stem (loud in the second).
    const auto project = dir["Isolated_Drums/Break Beat/Whole_Song"];
    ASSERT_TRUE (tamril::test::writeAudioFile (project.getChildFile ("Break_Beat.flac"), level (0.8f, 1.0, 1.0), kRate, 16));
    juce::AudioBuffer<float> stem (1, (int)(2 * kRate));
    stem.clear();
    juce::FloatVectorOperations::fill (stem.getWritePointer (0, (int)kRate), 0.8f, (int)kRate);
    ASSERT_TRUE (tamril::test::writeAudioFile (project.getChildFile ("drums.flac"), stem, kRate, 16));

    auto image = generate (project);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (sameColour (image.getPixelAt (100, 30), kDrums));
    EXPECT_EQ (image.getPixelAt (300, 30).getAlpha(), 0);

    // Silence gives a fully transparent picture.
    const auto quiet = dir["Full_Mixes/Quiet/Whole_Song"];
    ASSERT_TRUE (tamril::test::writeAudioFile (quiet.getChildFile ("Quiet.wav"), level (0.0f, 1.0), kRate, 16));
    image = generate (quiet);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (fullyTransparent (image));

    // Opposite-phase stereo averages to nothing.
    const auto phase = dir["Full_Mixes/Phase/Whole_Song"];
    auto b = level (0.7f, 1.0, 0.0, 2);
    b.applyGain (1, 0, b.getNumSamples(), -1.0f);
    // (32-bit float, so both sides keep exactly opposite values)
    ASSERT_TRUE (tamril::test::writeAudioFile (phase.getChildFile ("Phase.wav"), b, kRate, 32));
    EXPECT_TRUE (fullyTransparent (generate (phase)));

    // Fewer samples than columns: every column still reads one sample.
    const auto tiny = dir["Full_Mixes/Tiny/Whole_Song"];
    ASSERT_TRUE (tamril::test::writeAudioFile (tiny.getChildFile ("Tiny.wav"), level (0.5f, 50.0 / kRate), kRate, 16));
    image = generate (tiny);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 30), kDrums));
    EXPECT_TRUE (sameColour (image.getPixelAt (398, 30), kDrums));

    // Nothing readable: no file, an older picture stays.
    const auto none = dir["Full_Mixes/None/Whole_Song"];
    none.createDirectory();
    none.getChildFile ("notes.txt").replaceWithText ("x");
    WaveformGenerator::generateWaveformPng (none);
    EXPECT_FALSE (none.getChildFile ("waveform.png").exists());
    ASSERT_TRUE (none.getChildFile ("waveform.png").replaceWithText ("older"));
    none.getChildFile ("None.wav").replaceWithText ("not audio");
    WaveformGenerator::generateWaveformPng (none);
    EXPECT_EQ (none.getChildFile ("waveform.png").loadFileAsString(), "older");
    WaveformGenerator::generateWaveformPng (dir["missing"]);
    EXPECT_FALSE (dir["missing"].exists());
}

// Two workers writing the same thumbnail once produced a file holding both
// pictures one after the other (the framework's stream appends); each now
// replaces the file whole.
TEST (WaveformGenerator, ConcurrentWritersLeaveOneWholePicture)
{
    tamril::test::TempDir dir;
    const auto project = dir["Full_Mixes/Song/Whole_Song"];
    ASSERT_TRUE (tamril::test::writeAudioFile (project.getChildFile ("Song.wav"), level (0.5f, 0.5), kRate, 16));
    WaveformGenerator::generateWaveformPng (project);
    const auto expectedSize = project.getChildFile ("waveform.png").getSize();
    ASSERT_GT (expectedSize, 0);

    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([project]
                              {
            for (int i = 0; i < 5; ++i)
                WaveformGenerator::generateWaveformPng (project); });
    for (auto& w : writers)
        w.join();

    EXPECT_EQ (project.getChildFile ("waveform.png").getSize(), expectedSize);
    EXPECT_EQ (project.getNumberOfChildFiles (juce::File::findFiles), 2); // the audio and the picture, no temporaries
}
