// The extractor's equaliser: its axes, the spacing of its nodes, the spectrum
// display fed by the processor's analyser block, and dragging the nodes.

#include "extractor/EqMaths.h"
#include "extractor/InteractiveEQComponent.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace eq = tamril::extractor::eq;

TEST (EqMaths, AxesSpanThreeDecadesAndThirtyDecibels)
{
    const float W = 300.0f, H = 120.0f;
    EXPECT_NEAR (eq::frequencyToX (20.0f, W), 0.0f, 1e-3f);
    EXPECT_NEAR (eq::frequencyToX (20000.0f, W), W, 1e-3f);
    EXPECT_NEAR (eq::frequencyToX (632.456f, W), W / 2.0f, 1e-2f);
    EXPECT_FLOAT_EQ (eq::frequencyToX (5.0f, W), 0.0f); // limited to the display
    EXPECT_NEAR (eq::xToFrequency (0.0f, W), 20.0f, 1e-3f);
    EXPECT_NEAR (eq::xToFrequency (W, W), 20000.0f, 0.1f);
    EXPECT_NEAR (eq::xToFrequency (W * 5.0f, W), 20000.0f, 0.1f);
    EXPECT_NEAR (eq::xToFrequency (10.0f, 0.0f), 20.0f, 1e-3f); // no width, no NaN

    EXPECT_FLOAT_EQ (eq::gainToY (15.0f, H), 0.0f);
    EXPECT_FLOAT_EQ (eq::gainToY (0.0f, H), H / 2.0f);
    EXPECT_FLOAT_EQ (eq::gainToY (-15.0f, H), H);
    EXPECT_FLOAT_EQ (eq::yToGain (-100.0f, H), 15.0f);
    EXPECT_FLOAT_EQ (eq::yToGain (H * 3.0f, H), -15.0f);
    EXPECT_FLOAT_EQ (eq::yToGain (H / 4.0f, H), 7.5f);
}

TEST (EqMaths, NodesKeepFiftyHertzApart)
{
    const std::array<float, 3> f{100.0f, 1000.0f, 8000.0f};
    struct Case
    {
        int band;
        float asked, got;
    };
    const Case cases[] = {
        {0, 19000.0f, 950.0f},
        {0, 5.0f, 20.0f},
        {1, 10.0f, 150.0f},
        {1, 19000.0f, 7950.0f},
        {2, 30.0f, 1050.0f},
        {2, 30000.0f, 20000.0f},
        {1, 2000.0f, 2000.0f},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ (eq::limitBandFrequency (c.band, c.asked, f), c.got) << c.band << " " << c.asked;

    // Two nodes within reach of the press: the lower band wins.
    const std::array<float, 3> close{100.0f, 110.0f, 8000.0f};
    const std::array<float, 3> gains{0.0f, 0.0f, 0.0f};
    const float x = eq::frequencyToX (105.0f, 300.0f);
    EXPECT_EQ (eq::bandAt (close, gains, 300.0f, 100.0f, x, 50.0f), 0);
    EXPECT_EQ (eq::bandAt (close, gains, 300.0f, 100.0f, x, 90.0f), -1);
}

TEST (EqMaths, LevelsRiseWithTheSignalAndFallInFiftyOneTicks)
{
    std::vector<float> silent (2048, 0.0f);
    EXPECT_FLOAT_EQ (eq::spectrumLevel (silent.data(), 10), 0.0f);
    // A full-scale bin reads at the top.
    std::vector<float> loud (2048, 2048.0f);
    EXPECT_FLOAT_EQ (eq::spectrumLevel (loud.data(), 127), 1.0f);

    float level = 1.0f;
    int ticks = 0;
    while (level > 0.0f && ticks < 100)
    {
        EXPECT_TRUE (eq::decayLevel (level));
        ++ticks;
    }
    EXPECT_EQ (ticks, 51);
    EXPECT_FALSE (eq::decayLevel (level)); // nothing left to fall

    // The curve: a peak's own gain at its centre, the shelves flat beyond them.
    const std::array<float, 3> f{100.0f, 1000.0f, 8000.0f};
    EXPECT_NEAR (eq::responseGain (1000.0f, f, {0.0f, 6.0f, 0.0f}), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ (eq::responseGain (30.0f, f, {-9.0f, 0.0f, 0.0f}), -9.0f);
    EXPECT_FLOAT_EQ (eq::responseGain (15000.0f, f, {0.0f, 0.0f, 4.0f}), 4.0f);
}

TEST (InteractiveEQ, SpectrumComesFromTheAnalyserBlockOnly)
{
    InteractiveEQComponent eqc;
    eqc.setSize (300, 120);
    ASSERT_EQ (eqc.spectrum.size(), 128);

    // Without the processor's pointers nothing moves.
    EXPECT_FALSE (eqc.updateSpectrum());

    // A fresh block of a 1 kHz tone raises the levels and is handed back.
    std::vector<float> block (4096, 0.0f);
    for (int i = 0; i < 2048; ++i)
        block[(size_t)i] = 0.8f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float)i / 44100.0f);
    std::atomic<bool> ready{true};
    eqc.analyserBuffer = block.data();
    eqc.analyserReady = &ready;
    EXPECT_TRUE (eqc.updateSpectrum());
    EXPECT_FALSE (ready.load());
    const int bin1k = (int)std::round (127.0 * std::log10 (1000.0 / 20.0) / 3.0);
    EXPECT_GT (eqc.spectrum[bin1k], 0.5f);
    EXPECT_LT (eqc.spectrum[5], 0.2f);

    // Then it falls: silent ticks take a full level to 0.
    for (int t = 0; t < 60; ++t)
        eqc.updateSpectrum();
    for (float v : eqc.spectrum)
        EXPECT_FLOAT_EQ (v, 0.0f);
    EXPECT_FALSE (eqc.updateSpectrum());
}

TEST (InteractiveEQ, DraggingNodesReportsEveryGesture)
{
    InteractiveEQComponent eqc;
    eqc.setSize (300, 120);
    int starts = 0, changes = 0, ends = 0;
    eqc.onDragStart = [&]
    { ++starts; };
    eqc.onBandChanged = [&]
    { ++changes; };
    eqc.onDragEnd = [&]
    { ++ends; };
    using namespace tamril::test;

    // The low shelf dragged far right and above the top.
    const juce::Point<float> low (eq::frequencyToX (100.0f, 300.0f), 60.0f);
    eqc.mouseDown (mouseEvent (eqc, low));
    EXPECT_EQ (eqc.draggedBand, 0);
    eqc.mouseDrag (mouseEvent (eqc, {1000.0f, -40.0f}));
    EXPECT_FLOAT_EQ (eqc.bands[0].frequency, 950.0f);
    EXPECT_FLOAT_EQ (eqc.bands[0].gainDb, 15.0f);
    eqc.mouseUp (mouseEvent (eqc, {1000.0f, -40.0f}));
    EXPECT_EQ (eqc.draggedBand, -1);

    // The high shelf dragged far left and below the bottom.
    eqc.mouseDown (mouseEvent (eqc, {eq::frequencyToX (8000.0f, 300.0f), 60.0f}));
    EXPECT_EQ (eqc.draggedBand, 2);
    eqc.mouseDrag (mouseEvent (eqc, {-50.0f, 500.0f}));
    EXPECT_FLOAT_EQ (eqc.bands[2].frequency, 1050.0f);
    EXPECT_FLOAT_EQ (eqc.bands[2].gainDb, -15.0f);
    eqc.mouseUp (mouseEvent (eqc, {-50.0f, 500.0f}));

    // A press beside every node still opens and closes a gesture.
    eqc.mouseDown (mouseEvent (eqc, {60.0f, 100.0f}));
    EXPECT_EQ (eqc.draggedBand, -1);
    eqc.mouseDrag (mouseEvent (eqc, {70.0f, 100.0f}));
    eqc.mouseUp (mouseEvent (eqc, {70.0f, 100.0f}));
    EXPECT_EQ (starts, 3);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (ends, 3);
}
