// The sample extractor's plain geometry: where the layout puts everything,
// the timeline's bands and threshold, the crop markers and the envelope
// handles with the limits a drag keeps.

#include "extractor/ExtractorEditing.h"
#include "extractor/ExtractorLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::extractor;

namespace
{
void expectBox (const Box& b, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ (b.x, x);
    EXPECT_FLOAT_EQ (b.y, y);
    EXPECT_FLOAT_EQ (b.w, w);
    EXPECT_FLOAT_EQ (b.h, h);
}
} // namespace

TEST (ExtractorLayout, FullViewAt1000By650)
{
    const auto l = layOutExtractor (1000, 650, false);
    expectBox (l.libraryPanelArea, 0, 5, 155, 352);
    expectBox (l.samplePanelArea, 163, 5, 837, 352);
    expectBox (l.timelinePanelArea, 0, 367, 660, 278);
    expectBox (l.inspectorPanelArea, 668, 367, 332, 278);

    // The inspector waveform lines up with the timeline's body, below the
    // ruler and overview strips.
    EXPECT_FLOAT_EQ (l.inspectorWaveformArea.y, l.timelineArea.y + 28.0f);
    EXPECT_FLOAT_EQ (l.inspectorWaveformArea.h, l.timelineArea.h - 28.0f);
    EXPECT_EQ (l.overviewStrip, (IntBox{10, (int)l.timelineArea.y + 12, 640, 16}));

    // The hit navigator: caption and filter on the left, counts on the right,
    // the stepping group centred.
    EXPECT_EQ (l.browseCaption.x, 15);
    EXPECT_EQ (l.browseFilterCombo.x, 82);
    EXPECT_EQ (l.validValueLabel.right(), 15 + 630);
    EXPECT_EQ (l.totalCaption.x, 645 - 32 - 46 - 4 - 32 - 48);
    EXPECT_EQ (l.prevHitButton.x + 105, 10 + 320);
    EXPECT_EQ (l.nextHitButton.x - l.prevHitButton.x, 186);

    // The pad column fits: nine pads in a 3 x 3 grid, the version buttons
    // 2 x 2 under them, the waveform to the grid's right.
    ASSERT_TRUE (l.padColumn.has_value());
    int shown = 0;
    for (bool s : l.padShown)
        shown += s ? 1 : 0;
    EXPECT_EQ (shown, 9);
    EXPECT_TRUE (l.padShown[7]); // the shaker is shown, unavailable
    EXPECT_FALSE (l.padShown[13]);
    const auto& kick = l.pads[12];
    EXPECT_EQ (l.pads[14].x - kick.x, kick.w + 1);
    EXPECT_EQ (l.pads[9].y - kick.y, kick.h + 1);
    EXPECT_GT (l.sampleWaveformArea.x, (float)l.pads[8].right());
    EXPECT_FLOAT_EQ (l.sampleWaveformArea.right(), l.samplePanelArea.right() - 15.0f);
    const auto& v = l.padColumn->versionButtons;
    EXPECT_EQ (v[0].y, v[1].y);
    EXPECT_EQ (v[0].x, v[2].x);
    EXPECT_EQ (v[1].x - v[0].right(), 5);

    // The envelope knobs are never placed; the equaliser sits left of the knobs.
    EXPECT_EQ (l.eqComponent.right() + 5, l.gainSlider.x);
    EXPECT_EQ (l.eqTitleLabel, (IntBox{l.eqComponent.x + 5, l.eqComponent.y - 15, l.eqComponent.w - 5, 15}));

    // Laying out twice gives the same.
    const auto again = layOutExtractor (1000, 650, false);
    EXPECT_EQ (again.pads, l.pads);
    EXPECT_TRUE (again.timelineArea == l.timelineArea);
}

TEST (ExtractorLayout, NarrowFullViewHasNoPadColumn)
{
    const auto l = layOutExtractor (420, 400, false);
    EXPECT_FALSE (l.padColumn.has_value());
    for (bool s : l.padShown)
        EXPECT_FALSE (s);
    // The waveform keeps its place under the header.
    EXPECT_FLOAT_EQ (l.sampleWaveformArea.x, 155.0f + 18.0f);
    EXPECT_EQ (l.knobCardAreas[0].w, 0.0f);
}

TEST (ExtractorLayout, SummaryViewKnobsAndEqualiser)
{
    struct Case
    {
        int width, height;
        int knob;    // the knobs' size
        int eqWidth; // the equaliser's width
    };
    // A short strip still gets knobs of 46 pixels, a tall one at most 106;
    // the equaliser never narrower than 100.
    const Case cases[] = {
        {900, 120, 46, 299},
        {2400, 1400, 106, 809},
        {260, 300, 46, 100},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        const auto l = layOutExtractor (c.width, c.height, true);
        EXPECT_EQ (l.gainSlider.w, c.knob);
        EXPECT_EQ (l.gainSlider.h, c.knob);
        EXPECT_EQ (l.eqComponent.w, c.eqWidth);
        EXPECT_EQ (l.eqComponent.x, 10);
        // Eight pads on top, the rest without bounds.
        int shown = 0;
        for (size_t p = 0; p < 16; ++p)
        {
            shown += l.padShown[p] ? 1 : 0;
            if (!l.padShown[p])
            {
                EXPECT_TRUE (l.pads[p].isEmpty());
            }
        }
        EXPECT_EQ (shown, 8);
        EXPECT_EQ (l.startSlider, IntBox{});
        EXPECT_FLOAT_EQ (l.sampleWaveformArea.right(), (float)c.width - 10.0f);
    }
}

//==============================================================================
TEST (ExtractorEditing, ThresholdFollowsTheMouseWithinItsBand)
{
    const auto bands = timelineBands ({10, 100, 600, 228});
    // 28 pixels of strips, then 90 of pan band and 110 of hit band.
    EXPECT_EQ (bands.pan, (IntBox{10, 128, 600, 90}));
    EXPECT_EQ (bands.hit, (IntBox{10, 218, 600, 110}));
    EXPECT_FLOAT_EQ (thresholdLineY (bands, 0.5f), 328.0f - 52.5f);

    struct Case
    {
        float mouseY, threshold;
    };
    const Case cases[] = {{1000.0f, 0.01f}, {-1000.0f, 0.99f}, {328.0f - 52.5f, 0.5f}, {328.0f, 0.01f}};
    for (auto& c : cases)
    {
        const auto t = thresholdForMouseY (bands, c.mouseY);
        ASSERT_TRUE (t.has_value());
        EXPECT_FLOAT_EQ (*t, c.threshold) << c.mouseY;
    }

    // A timeline too short for a hit band once stored NaN; now it moves nothing.
    for (float height : {0.0f, 28.0f, 35.0f})
    {
        const auto tiny = timelineBands ({10, 100, 600, height});
        EXPECT_FALSE (thresholdForMouseY (tiny, 150.0f).has_value()) << height;
    }
}

TEST (ExtractorEditing, MarkersAndFractions)
{
    const Box w{100, 50, 400, 100};
    EXPECT_EQ (markerX (w, 0.0), 100);
    EXPECT_EQ (markerX (w, 0.25), 200);
    EXPECT_TRUE (hitsMarker (w, 200, 205.5f, 50.0f));
    EXPECT_TRUE (hitsMarker (w, 200, 194.5f, 150.0f)); // bottom edge included
    EXPECT_FALSE (hitsMarker (w, 200, 206.0f, 100.0f));
    EXPECT_FALSE (hitsMarker (w, 200, 200.0f, 151.0f));
    EXPECT_DOUBLE_EQ (fractionAcross (w, 0.0f), 0.0);
    EXPECT_DOUBLE_EQ (fractionAcross (w, 300.0f), 0.5);
    EXPECT_DOUBLE_EQ (fractionAcross (w, 900.0f), 1.0);
    EXPECT_DOUBLE_EQ (fractionAcross ({100, 50, 0, 100}, 120.0f), 0.0);
}

TEST (ExtractorEditing, EnvelopeShapeAndHandles)
{
    // 100 ms of sample, the whole of it kept.
    const double len = envelopeLengthMs (4410, 44100.0);
    EXPECT_DOUBLE_EQ (len, 100.0);
    EXPECT_DOUBLE_EQ (envelopeLengthMs (10, 44100.0), 1.0); // under a millisecond counts as one
    EXPECT_DOUBLE_EQ (envelopeLengthMs (0, 0.0), 1.0);

    EnvelopeValues v;
    v.attack = 0.0; // drawn at least 5 ms long
    v.hold = 20.0;
    v.decay = 30.0;
    v.sustain = 50.0;
    auto e = envelopeShape (v, len);
    EXPECT_NEAR (e.attackEnd, 0.05, 1e-12);
    EXPECT_NEAR (e.holdEnd, 0.25, 1e-12);
    EXPECT_NEAR (e.decayEnd, 0.55, 1e-12);
    EXPECT_EQ (envelopeAt (e, 0.1).stage, 2);
    EXPECT_EQ (envelopeAt (e, 0.4).stage, 3);
    EXPECT_EQ (envelopeAt (e, 0.7).stage, 4);
    EXPECT_NEAR (envelopeAt (e, 0.55).level, 0.5, 1e-9);

    // A decay past END stops 5 ms before it, and pulls the others along.
    v.decay = 500.0;
    v.end = 40.0;
    e = envelopeShape (v, len);
    EXPECT_NEAR (e.decayEnd, 0.35, 1e-12);
    EXPECT_LE (e.holdEnd, e.decayEnd);

    // Handles are found decay end first.
    const auto frame = envelopeFrame ({0, 0, 404, 104});
    v = {};
    v.hold = 0.0;
    v.decay = 5.0;
    v.sustain = 100.0;
    e = envelopeShape (v, len);
    const auto d = handlePoint (frame, e, 3);
    EXPECT_EQ (handleAt (frame, e, d.x, d.y), 3);
    EXPECT_EQ (handleAt (frame, e, d.x + 40.0f, d.y + 40.0f), -1);
}

TEST (ExtractorEditing, HandleDragsKeepTheirLimits)
{
    const double len = 100.0;
    const auto frame = envelopeFrame ({0, 0, 104, 104}); // 100 pixels across: 1 ms a pixel
    EnvelopeValues v;
    v.attack = 10.0;
    v.hold = 20.0;
    v.decay = 10.0;
    v.sustain = 50.0;
    v.release = 40.0;

    // Attack end pulled far right stops at e - 5 ms - DEC - HOLD; REL stays >= 5.
    auto out = dragEnvelopeHandle (1, v, len, frame, 1000.0f, 0.0f);
    EXPECT_NEAR (out.attack, 100.0 - 5.0 - 10.0 - 20.0, 1e-9);
    EXPECT_GE (out.release, 5.0);
    EXPECT_DOUBLE_EQ (out.sustain, v.sustain); // the height is ignored

    // Hold end: at least the attack, REL >= 5.
    out = dragEnvelopeHandle (2, v, len, frame, -50.0f, 0.0f);
    EXPECT_NEAR (out.hold, 0.0, 1e-9);
    out = dragEnvelopeHandle (2, v, len, frame, 1000.0f, 0.0f);
    EXPECT_GE (out.release, 5.0);

    // Decay end: DEC >= 2 ms, its height the sustain level.
    out = dragEnvelopeHandle (3, v, len, frame, -50.0f, -500.0f);
    EXPECT_GE (out.decay, 2.0);
    EXPECT_DOUBLE_EQ (out.sustain, 100.0);
    out = dragEnvelopeHandle (3, v, len, frame, 1000.0f, 500.0f);
    EXPECT_GE (out.release, 5.0);
    EXPECT_DOUBLE_EQ (out.sustain, 0.0);

    // A waveform without inner size gives no NaN.
    out = dragEnvelopeHandle (3, v, len, envelopeFrame ({0, 0, 3, 3}), 10.0f, 10.0f);
    EXPECT_FALSE (std::isnan (out.decay) || std::isnan (out.sustain) || std::isnan (out.release));
}
