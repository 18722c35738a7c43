/*
 * Checks how the meters, the LED text box and the slider looks turn levels, positions and sizes
 * into pixels and rectangles. Each drawing test paints into an image in memory, so no window is
 * needed, and many compare two pictures that differ in a single input: an equal pixel shows that
 * the input has no effect there, a different one that it does. Counters on the objects (backdrop
 * builds, repaint requests) cover work that a picture cannot reveal. The closing gallery puts the
 * controls together on one sheet, checks that each drew something and saves a screenshot.
 */
#include "LookTestSupport.h"
#include "lookandfeel/CustomFaderLookAndFeel.h"
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"
#include "lookandfeel/HorizontalMeter.h"
#include "lookandfeel/LedDisplayBox.h"
#include "lookandfeel/MixerFaderLookAndFeel.h"
#include "lookandfeel/ModalStyleLF.h"
#include "lookandfeel/MuteSoloButtonLF.h"
#include "lookandfeel/OverviewBar.h"
#include "lookandfeel/Star.h"
#include "lookandfeel/StartFaderHorizontalLF.h"
#include "lookandfeel/VolumeMeter.h"
#include "support/TestSupport.h"

using namespace tamril::test;

namespace
{
TEST (HorizontalMeter, ZeroDecibelsFillsAbout81PercentOfTheBar)
{
    // The scale spans 54 dB, from -48 to +6, and is bent by the power 1.8. Unity gain is 0 dB, 48
    // dB above the floor: 48 / 54 = 0.889, and 0.889 to the power 1.8 is about 0.809.
    EXPECT_NEAR (HorizontalMeter::scaleOf (1.0f), std::pow (48.0f / 54.0f, 1.8f), 1e-6);
    EXPECT_NEAR (HorizontalMeter::scaleOf (1.0f), 0.809f, 0.001f);
    // Zero gain has no finite decibel value, and a negative base under the power 1.8 would give
    // NaN, so levels below the floor have to end at exactly 0.
    EXPECT_FLOAT_EQ (HorizontalMeter::scaleOf (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (HorizontalMeter::scaleOf (juce::Decibels::decibelsToGain (-48.0f)), 0.0f);
    // A gain of 2 is really 6.02 dB, slightly past the top, so an exact 1 also shows that the
    // result is capped.
    EXPECT_FLOAT_EQ (HorizontalMeter::scaleOf (2.0f), 1.0f); // +6 dB fills the bar

    HorizontalMeter meter;
    meter.setSize (204, 25); // bars 200 px long, 10 px high
    // The silent picture is the reference for the empty track, so the checks below need not know
    // its colour.
    const auto silent = render (meter);
    meter.levelLeft = 1.0f;
    meter.peakRight = 1.0f;
    const auto image = render (meter);
    const auto end = 2.0f + 200.0f * HorizontalMeter::scaleOf (1.0f);                    // about 163.8
    // Row 6 crosses the left bar and row 17 the right one. With the end at 163.8, the samples at x
    // 159 and 166 keep clear of the blended edge pixel.
    EXPECT_GT (image.getPixelAt ((int)end - 4, 6).getRed(), 0xC0);                       // the bar's yellow-orange end
    EXPECT_EQ (image.getPixelAt ((int)end + 3, 6), silent.getPixelAt ((int)end + 3, 6)); // empty track beyond
    EXPECT_EQ (image.getPixelAt (100, 17), silent.getPixelAt (100, 17));                 // no right bar, only its marker
    EXPECT_NE (image.getPixelAt ((int)end, 17), silent.getPixelAt ((int)end, 17));
}

// The level is left untouched throughout, so whatever changes between the first two pictures comes
// from the phase alone.
TEST (VolumeMeter, SilentMetersStillSparkleAndEmptyOnesDrawSafely)
{
    VolumeMeter meter;
    ASSERT_EQ (meter.sparkles.size(), 20u);
    meter.setSize (40, 100);
    const auto before = render (meter);
    meter.sparklePhase += 40.0f; // the editor timer's name for the phase
    EXPECT_FLOAT_EQ (meter.phase, 40.0f);
    EXPECT_FALSE (sameImages (before, render (meter)));

    // Without size a meter draws nothing: no division by a zero width or
    // height, and no outline of negative size.
    for (const auto& size : {juce::Point<int> (0, 0), juce::Point<int> (30, 0), juce::Point<int> (0, 30)})
    {
        meter.setSize (size.x, size.y);
        // The meter is painted directly into a fixed 8 by 8 image, because render() takes the
        // image size from the component and an image without pixels would count as blank whatever
        // was drawn.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        {
            juce::Graphics g (image);
            meter.paint (g);
        }
        EXPECT_TRUE (isBlank (image)) << size.toString();
    }

    // A meter of a pixel or two still shows its backdrop; the outline needs
    // more room than one pixel and is left out there.
    for (const auto& size : {juce::Point<int> (1, 1), juce::Point<int> (1, 40), juce::Point<int> (40, 1),
                             juce::Point<int> (2, 2), juce::Point<int> (3, 3)})
    {
        meter.setSize (size.x, size.y);
        EXPECT_FALSE (isBlank (render (meter))) << size.toString();
    }
}

// The still backdrop (a faint tint with a sheen fading downwards) is drawn
// once per size; the sparkles move over it.
TEST (VolumeMeter, BackdropIsDrawnOncePerSize)
{
    VolumeMeter meter;
    meter.sparkles.clear(); // the backdrop and outline alone
    meter.setSize (40, 100);
    auto onBlack = [&meter]
    {
        juce::Image image (juce::Image::ARGB, 40, 100, true);
        // On opaque black the red channel reads back directly how much white was laid on: white at
        // alpha 0x05 gives red 0x05. Near the top the sheen adds almost 0x0A more, which makes
        // about 0x0e.
        image.clear (image.getBounds(), juce::Colours::black);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    };
    const auto first = onBlack();
    EXPECT_EQ (meter.backdropBuilds, 1);
    // White at 0x05 everywhere, plus the sheen: 0x0A at the top, none at the
    // bottom.
    EXPECT_NEAR ((int)first.getPixelAt (20, 2).getRed(), 0x0e, 2);
    EXPECT_NEAR ((int)first.getPixelAt (20, 97).getRed(), 0x05, 2);

    // Neither the phase nor the level may invalidate the stored backdrop, since both can change
    // while the size stays the same.
    meter.phase += 3.0f;
    meter.level = 0.5f;
    EXPECT_TRUE (sameImages (first, onBlack()));
    EXPECT_EQ (meter.backdropBuilds, 1);

    meter.setSize (40, 50);
    // Called for its side effect: the backdrop is rebuilt during painting, so the count is checked
    // after a paint at the new size.
    onBlack();
    EXPECT_EQ (meter.backdropBuilds, 2);
    EXPECT_EQ (meter.backdrop.getHeight(), 50);
}

// The editor's timer sets the read-out's text every tick: the same text must
// not repaint it, a new one must, and shows.
TEST (LedDisplayBox, SetTextRepaintsOnlyOnChange)
{
    LedDisplayBox box;
    box.setSize (80, 20);
    box.setVisible (true);
    // Installed after the size and visibility are set, so that the repaints those cause are not
    // counted. The box owns the counter, so the reference is good only while the box lives.
    auto& counter = RepaintCounter::install (box);
    box.setText ("KICK");
    EXPECT_EQ (box.text, "KICK");
    EXPECT_EQ (counter.repaints, 1);
    box.setText ("KICK");
    EXPECT_EQ (counter.repaints, 1) << "the same text repainted";
    const auto kick = render (box);
    box.setText ("SNARE");
    EXPECT_EQ (counter.repaints, 2);
    EXPECT_FALSE (sameImages (kick, render (box)));
    box.setText ("SNARE");
    EXPECT_EQ (counter.repaints, 2) << "the same text repainted";
}

// The box is 78 by 26, flush right and centred vertically: for 150 by 40 it starts at x 150 - 78 =
// 72 and y (40 - 26) / 2 = 7. The slider gets the width less 112, but at least 40: 300 gives 188,
// 153 gives 41, and 150 would give 38 and so gets 40.
TEST (StartFaderLook, LayoutKeepsTheValueBoxAtTheRight)
{
    StartFaderHorizontalLF look;
    struct Case
    {
        int w, h;
        juce::Rectangle<int> slider, box;
    };
    for (const auto& c : {Case{150, 40, {11, 0, 40, 40}, {72, 7, 78, 26}},
                          Case{300, 40, {11, 0, 188, 40}, {222, 7, 78, 26}},
                          Case{153, 25, {11, 0, 41, 25}, {75, 0, 78, 26}}})
    {
        juce::Slider slider;
        slider.setSize (c.w, c.h);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.slider) << c.w;
        EXPECT_EQ (layout.textBoxBounds, c.box) << c.w;
    }
}

TEST (SliderLooks, NoFillAtTheMinimum)
{
    StartFaderHorizontalLF start;
    ModalStyleLF modal;
    juce::Slider slider;
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&start), static_cast<juce::LookAndFeel*> (&modal)})
    {
        auto draw = [&] (float pos)
        {
            juce::Image image (juce::Image::ARGB, 200, 40, true);
            juce::Graphics g (image);
            // The track runs from x 20 to 180, so position 20 is the minimum and 20.3 a third of a
            // pixel above it. Position 150 lies beyond the sampled x of 100, so its fill has to
            // cover that pixel.
            look->drawLinearSlider (g, 20, 0, 160, 40, pos, 20.0f, 180.0f, juce::Slider::LinearHorizontal, slider);
            return image;
        };
        // Far from the cap, halfway along the track.
        EXPECT_EQ (draw (20.0f).getPixelAt (100, 20), draw (20.3f).getPixelAt (100, 20));
        EXPECT_NE (draw (20.0f).getPixelAt (100, 20), draw (150.0f).getPixelAt (100, 20));
    }
}

TEST (LaneFaderLook, BipolarRangesMarkZeroAndFillFromIt)
{
    TrackLaneLooks::CustomFaderLookAndFeel look;
    auto draw = [&] (double minimum, float pos)
    {
        juce::Slider fader;
        fader.setRange (minimum, 1.0);
        fader.setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
        juce::Image image (juce::Image::ARGB, 40, 120, true);
        juce::Graphics g (image);
        // The position is passed in directly and the fader's own value is never set; the fader
        // supplies the range that places zero. The ends are y 110 for the minimum and y 10 for the
        // maximum, so with -1 to 1 zero falls at 60.
        look.drawLinearSlider (g, 0, 10, 40, 100, pos, 110.0f, 10.0f, juce::Slider::LinearVertical, fader);
        return image;
    };
    // Zero lies halfway, at y 60; the mark runs across the track from x 14.5.
    EXPECT_GT (draw (-1.0, 100.0f).getPixelAt (15, 59).getAlpha(), 0);
    // With a minimum of 0 there is no mark. The thumb at y 100 is 40 pixels below the sampled row
    // in both pictures, to keep it out of the comparison.
    EXPECT_EQ (draw (0.0, 100.0f).getPixelAt (15, 59).getAlpha(), 0);

    // Above zero the fill runs from the thumb down to zero, not beyond; within
    // half a pixel of zero there is none.
    const auto none = draw (-1.0, 60.3f), up = draw (-1.0, 20.0f);
    // With the thumb at y 20 the fill spans 20 to 60: row 45 is inside it and row 80 is past zero.
    EXPECT_NE (up.getPixelAt (20, 45), none.getPixelAt (20, 45));
    EXPECT_EQ (up.getPixelAt (20, 80), none.getPixelAt (20, 80));
}

TEST (SliderLooksGui, Gallery)
{
    // The looks are declared before the controls, so they are destroyed after them; a control
    // keeps only a reference to its look.
    StartFaderHorizontalLF start;
    MixerFaderLookAndFeel mixer;
    TrackLaneLooks::CustomFaderLookAndFeel laneFader;
    TrackLaneLooks::CustomRotaryKnobLookAndFeel knob;
    TrackLaneLooks::MuteSoloButtonLF muteSolo;

    DarkSheet sheet;
    sheet.setSize (600, 300);
    juce::Slider volume (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    volume.setLookAndFeel (&start);
    volume.setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
    volume.setRange (0.0, 100.0, 1.0);
    volume.setValue (70.0);
    volume.setBounds (10, 10, 300, 40);

    juce::Slider mix (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
        lane (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    mix.setLookAndFeel (&mixer);
    mix.setValue (0.7);
    mix.setBounds (20, 60, 90, 220);
    lane.setLookAndFeel (&laneFader);
    lane.setRange (-1.0, 1.0);
    lane.setValue (0.4);
    lane.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8c00));
    lane.setBounds (130, 60, 40, 220);

    juce::Slider attack (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
        panKnob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    attack.setName ("ATTACK");
    panKnob.setName ("Pan");
    // The range has to be set before the value, because setValue() limits the value to the current
    // range and the default one starts at 0, which would turn -0.5 into 0.
    panKnob.setRange (-1.0, 1.0);
    panKnob.setValue (-0.5);
    attack.setValue (0.6);
    for (auto* k : {&attack, &panKnob})
    {
        k->setLookAndFeel (&knob);
        k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff45a29e));
    }
    attack.setBounds (200, 60, 70, 84);
    panKnob.setBounds (290, 60, 70, 84);

    juce::TextButton mute ("M"), solo ("S");
    mute.setLookAndFeel (&muteSolo);
    solo.setLookAndFeel (&muteSolo);
    // One button on and one off, so the screenshot shows both states of the shared look.
    mute.setToggleState (true, juce::dontSendNotification);
    mute.setBounds (200, 160, 30, 24);
    solo.setBounds (240, 160, 30, 24);

    HorizontalMeter out;
    out.levelLeft = 0.8f;
    out.levelRight = 0.3f;
    // A peak of 1.2 is about +1.6 dB: past 0 dB, yet still short of the +6 dB where the bar ends.
    out.peakLeft = 1.2f;
    out.peakRight = 0.5f;
    out.setBounds (380, 10, 200, 25);
    VolumeMeter stemMeter;
    stemMeter.level = 0.6f;
    stemMeter.setBounds (540, 60, 40, 120);
    OverviewBar overview;
    overview.showLabelColumn = true;
    overview.showRange (120.0, 30.0, 50.0);
    overview.setBounds (200, 200, 390, 24);
    LedDisplayBox led;
    led.setText ("KICK");
    led.setBounds (380, 60, 120, 26);

    for (juce::Component* c : std::initializer_list<juce::Component*>{&volume, &mix, &lane, &attack, &panKnob, &mute,
                                                                      &solo, &out, &stemMeter, &overview, &led})
        sheet.addAndMakeVisible (c);

    // A failed EXPECT lets the test run on, so the screenshot is still saved and the looks are
    // still detached; an ASSERT would return before both.
    EXPECT_TRUE (everyChildDrew (sheet));
    saveScreenshot (sheet, "lookandfeel_sliders_meters");
    // Only the seven controls that were given a look are listed; the meters, the overview bar and
    // the LED box had none set.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&volume, &mix, &lane, &attack, &panKnob, &mute, &solo})
        c->setLookAndFeel (nullptr);
}
} // namespace
