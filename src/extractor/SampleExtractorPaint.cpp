// The sample extractor's painting: the panels and their titles, the crop and
// slice markers, the level guides and rulers, and the two waveform pictures
// with the envelope drawn over the edited sample.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ExtractorEditing.h"
#include "extractor/ExtractorLayout.h"
#include "extractor/ExtractorTexts.h"
#include "extractor/SampleExtractorGeometry.h"

#include <cmath>

namespace ext = tamril::extractor;
using namespace tamril::extractor::view;

//==============================================================================
// Painting.

namespace
{
const juce::Colour cyan (0xff66fcf1), teal (0xff45a29e);
const juce::Colour panelFill (0xff080a0e);
// Colours are written as alpha, red, green, blue: 0x26 is 38 of 255, so this is white at about 15
// percent.
const juce::Colour headerLine (0x26ffffff);

int textWidth (const juce::Font& f, const juce::String& text)
{
    // Rounded up so that a box of this width holds the text: 41.2 pixels become 42.
    return (int)std::ceil (juce::GlyphArrangement::getStringWidth (f, text));
}

juce::Font arial (float size, bool bold = false)
{
    return juce::Font (juce::FontOptions ("Arial", size, bold ? juce::Font::bold : juce::Font::plain));
}

void fillPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (!hasArea (r))
        return;
    g.setColour (panelFill);
    g.fillRect (r);
    g.setColour (juce::Colour (0x0affffff));
    g.drawRect (r, 1.0f);
}

void lineAcross (juce::Graphics& g, float x, float right, float y)
{
    g.setColour (headerLine);
    g.fillRect (juce::Rectangle<float> (x, y, right - x, 1.0f));
}

// Rounded halves away from zero.
int roundHalfAway (double v)
{
    return (int)std::lround (v);
}
} // namespace

// The margin left of the versions area is repeated on its right. With the panel starting at 100
// and the area running from 120 to 320, the left part ends at 340. The result is meaningful just
// when versionCardsArea has a width, which the callers check first.
float SampleExtractorComponent::leftPartRight() const
{
    // The versions area sits centred in the left part.
    return versionCardsArea.getRight() + (versionCardsArea.getX() - samplePanelArea.getX());
}

// Paints from back to front: opaque panel fills, waveform pictures, titles, then markers and level
// guides. The markers and guides stay out of the cached waveform images and are drawn afresh on
// each paint. The summary presentation leaves out panels, titles and inspector and gets a ruler of
// its own.
void SampleExtractorComponent::paint (juce::Graphics& g)
{
    if (!summaryPresentation)
        paintPanels (g);

    if (summaryPresentation)
        paintWaveformPanel (g, sampleWaveformArea, true, summarySampleBuffer, false);
    else
    {
        if (extractorMode == 0)
            paintWaveformPanel (g, sampleWaveformArea, true, editSampleBuffer, false);
        paintWaveformPanel (g, inspectorWaveformArea, false, hitInspectorBuffer, true);
    }

    if (!summaryPresentation)
        paintTitles (g);

    // The sliders count in percent and are divided by 100, so 25 becomes 0.25. hitStartPct and
    // hitEndPct below go in undivided: despite their names they are used as fractions of the
    // width.
    if (hasArea (sampleWaveformArea))
        drawRangeMarkers (g, sampleWaveformArea, (float)startSlider.getValue() / 100.0f, (float)endSlider.getValue() / 100.0f);
    if (!summaryPresentation && hasArea (inspectorWaveformArea))
        drawRangeMarkers (g, inspectorWaveformArea, (float)hitStartPct, (float)hitEndPct);
    paintLevelGuides (g);
    if (summaryPresentation)
        paintSummaryRuler (g);
}

void SampleExtractorComponent::paintPanels (juce::Graphics& g)
{
    if (hasArea (libraryPanelArea))
    {
        fillPanel (g, libraryPanelArea);
        const auto label = libraryHeaderLabel.getBounds().toFloat();
        if (libraryIcon != nullptr && hasArea (label))
        {
            // The icon is 14 pixels wide and starts 22 pixels left of the label, which leaves a
            // gap of 8 pixels before the text.
            const juce::Rectangle<float> square (label.getX() - 22.0f, label.getY() + 6.0f, 14.0f, 14.0f);
            libraryIcon->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
            lineAcross (g, libraryPanelArea.getX(), libraryPanelArea.getRight(), label.getBottom());
        }
    }
    fillPanel (g, timelinePanelArea);
    fillPanel (g, inspectorPanelArea);
    if (versionCardsArea.getWidth() > 0.0f)
    {
        // The sample panel is painted as two boxes with 8 pixels between them: a split at 340 ends
        // the left box there and starts the right one at 348. paintTitles uses the same offset for
        // its line, so change both together.
        const float split = leftPartRight();
        fillPanel (g, samplePanelArea.withRight (split));
        fillPanel (g, samplePanelArea.withLeft (split + 8.0f));
    }
    else
    {
        fillPanel (g, samplePanelArea);
    }
}

void SampleExtractorComponent::paintTitles (juce::Graphics& g)
{
    const auto word = currentInstrument.isNotEmpty() ? currentInstrument.toUpperCase() : juce::String ("DRUM");
    drawPanelTitle (g, timelineTitleArea, "FULL TRACK TIMELINE OF", word, "SAMPLES");
    drawPanelTitle (g, inspectorTitleArea, "ISOLATED", word, "HIT INSPECTOR");
    // Each pair holds a title area and how far below it the separating line runs. Areas that the
    // layout left empty get no line.
    for (auto [area, below] : {std::pair{timelineTitleArea, 4.0f}, std::pair{inspectorTitleArea, 4.0f},
                               std::pair{hitNavigatorArea, 2.5f}})
        if (hasArea (area))
            lineAcross (g, area.getX(), area.getRight(), area.getBottom() + below);

    if (hasArea (timelineArea) && paintTimeline)
        paintTimeline (g, timelineArea.toNearestInt());

    if (versionCardsArea.getWidth() > 0.0f)
    {
        const float left = samplePanelArea.getX(), right = leftPartRight();
        g.setFont (arial (13.0f, true));
        g.setColour (juce::Colour (0xd9ffffff));
        // The heading's box is 25 pixels high and starts 5 pixels above the versions area. The two
        // lines that follow, at -5 and +20, are its upper and lower edges, so the three offsets
        // belong together.
        g.drawText ("DETECTED VERSIONS",
                    juce::Rectangle<int> ((int)left, (int)(versionCardsArea.getY() - 5.0f), (int)(right - left), 25),
                    juce::Justification::centred, false);
        lineAcross (g, left, right, versionCardsArea.getY() - 5.0f);
        lineAcross (g, left, right, versionCardsArea.getY() + 20.0f);

        const auto label = inspectWaveformLabel.getBounds();
        g.setColour (juce::Colour (0xd9ffffff));
        g.drawText ("AUDITION SAMPLE", juce::Rectangle<int> ((int)left, label.getY(), (int)(right - left), label.getHeight()),
                    juce::Justification::centred, false);
        lineAcross (g, left, right, (float)label.getBottom());
    }

    for (auto& area : knobCardAreas)
    {
        // Written as a negated comparison so that a width that is not a number is skipped along
        // with zero and negative ones.
        if (!(area.getWidth() > 0.0f))
            continue;
        auto card = area.expanded (6.0f);
        card.setSize (juce::jmax (0.0f, card.getWidth()), juce::jmax (0.0f, card.getHeight()));
        g.setColour (juce::Colour (0xff101216));
        g.fillRoundedRectangle (card, 6.0f);
        g.setColour (juce::Colour (0x99000000));
        g.drawRoundedRectangle (card, 6.0f, 1.5f);
        g.setColour (juce::Colour (0x14ffffff));
        g.drawLine (card.getX() + 3.0f, card.getY() + 1.0f, card.getRight() - 3.0f, card.getY() + 1.0f, 1.5f);
    }

    const auto label = inspectWaveformLabel.getBounds();
    const float from = (versionCardsArea.getWidth() > 0.0f ? leftPartRight() : samplePanelArea.getX()) + 8.0f;
    if (samplePanelArea.getRight() > from)
        lineAcross (g, from, samplePanelArea.getRight(), (float)label.getBottom());
}

void SampleExtractorComponent::drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                               const juce::String& badge, const juce::String& tail)
{
    if (!hasArea (area))
        return;
    const auto font = arial (13.0f, true);
    g.setFont (font);
    const int w1 = textWidth (font, caption), w3 = textWidth (font, tail);
    // 104 is the badge's 80 pixels plus a gap of 12 on either side. In a 500 pixel area starting
    // at 0, with texts of 180 and 56, the row is 340 wide: the caption starts at 80, the badge at
    // 272 and the tail at 364, ending at 420 with 80 left over again.
    const int x1 = (int)(area.getX() + (area.getWidth() - (float)(w1 + w3 + 104)) / 2.0f);
    const int top = (int)area.getY(), height = (int)area.getHeight();

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawText (caption, x1, top, w1, height, juce::Justification::centredRight, false);

    // The instrument's badge: a small sunken screen.
    const float bx = (float)(x1 + w1 + 12), by = area.getY() + (area.getHeight() - 20.0f) / 2.0f - 2.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050608), 0.0f, by, juce::Colour (0xff10121a), 0.0f, by + 22.0f, false));
    g.fillRect (bx, by, 80.0f, 22.0f);
    g.setColour (juce::Colour (0xff020203));
    g.fillRect (bx, by, 80.0f, 1.0f);
    g.fillRect (bx, by, 1.0f, 22.0f);
    g.setColour (juce::Colour (0xff2a2d35));
    g.fillRect (bx, by + 21.0f, 80.0f, 1.0f);
    g.fillRect (bx + 79.0f, by, 1.0f, 22.0f);
    // The cast picks the overload that takes alpha from 0 to 255; the float overload expects 0 to
    // 1.
    g.setColour (teal.withAlpha ((juce::uint8)0x26));
    g.drawRect (juce::Rectangle<float> (bx + 1.0f, by + 1.0f, 78.0f, 20.0f), 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText (badge, juce::Rectangle<float> (bx, area.getY() + (area.getHeight() - 20.0f) / 2.0f, 80.0f, 18.0f),
                juce::Justification::centred, false);

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawText (tail, (int)bx + 92, top, w3, height, juce::Justification::centredLeft, false);
}

// Darkens what lies outside the range and draws a marker at both ends. start and end are fractions
// of the area's width. The clamps hold a start below 0 at the left edge and an end above 1 at the
// right edge; callers have to keep the start from passing 1 and the end from falling below 0.
void SampleExtractorComponent::drawRangeMarkers (juce::Graphics& g, juce::Rectangle<float> area, float start, float end)
{
    if (!hasArea (area))
        return;
    const float left = area.getX(), right = area.getRight();
    // Offsets are cut to whole pixels: 0.333 of a 200 pixel area is 66.6 and puts the marker 66
    // pixels in.
    const float xs = juce::jmax (left, left + (float)(int)(start * area.getWidth()));
    const float xe = juce::jmin (right, left + (float)(int)(end * area.getWidth()));
    g.setColour (juce::Colour (0xbf000000));
    if (xs > left)
        g.fillRect (juce::Rectangle<float> (left, area.getY(), xs - left, area.getHeight()));
    if (right > xe)
        g.fillRect (juce::Rectangle<float> (xe, area.getY(), right - xe, area.getHeight()));
    // The markers come after the shading, so the dark fill does not cover the half of the glow
    // that lies outside the range.
    for (float x : {xs, xe})
    {
        g.setColour (cyan.withAlpha ((juce::uint8)0x33));
        g.fillRect (juce::Rectangle<float> (x - 3.0f, area.getY(), 6.0f, area.getHeight()));
        g.setColour (cyan);
        g.drawLine (x, area.getY(), x, area.getBottom(), 1.5f);
        g.drawLine (x - 4.0f, area.getY() + 1.0f, x + 4.0f, area.getY() + 1.0f, 2.0f);
        g.drawLine (x - 4.0f, area.getBottom() - 1.0f, x + 4.0f, area.getBottom() - 1.0f, 2.0f);
    }
}

void SampleExtractorComponent::paintLevelGuides (juce::Graphics& g)
{
    const auto& a = sampleWaveformArea;
    if (!hasArea (a) || !(a.getRight() > a.getX()))
        return;
    g.setFont (arial (9.0f));
    const float centre = a.getY() + a.getHeight() / 2.0f, half = a.getHeight() / 2.0f;
    // The factors are amplitudes, ten to the power of dB / 20: -6 gives 0.501 and -12 gives 0.251.
    // In an area 200 pixels high that starts at 0, the -6 dB lines fall on rows 49 and 150. They
    // match the waveform because the edit picture draws an amplitude of 1.0 at half the height.
    const std::pair<float, const char*> guides[] = {{1.0f, "0 dB"}, {0.501f, "-6 dB"}, {0.251f, "-12 dB"}};
    for (auto [k, label] : guides)
    {
        const int upper = (int)(centre - k * half), lower = (int)(centre + k * half);
        g.setColour (juce::Colour (0x1fffffff));
        g.fillRect ((int)a.getX(), upper, (int)a.getWidth(), 1);
        g.fillRect ((int)a.getX(), lower, (int)a.getWidth(), 1);
        g.setColour (juce::Colour (0xccffffff));
        g.drawText (label, (int)(a.getRight() - 35.0f), upper - 5, 30, 10, juce::Justification::centredRight, false);
    }
}

void SampleExtractorComponent::paintSummaryRuler (juce::Graphics& g)
{
    const auto& a = sampleWaveformArea;
    if (!hasArea (a) || summarySampleBuffer.getNumSamples() < 1)
        return;
    // The fallback also keeps the next line from dividing by zero when no rate is known yet.
    const double rate = hitWindowSampleRate > 0.0 ? hitWindowSampleRate : 44100.0;
    const double window = summarySampleBuffer.getNumSamples() / rate * 1000.0;
    if (!(window > 0.0))
        return;
    // The hit lies hitWindowPreMs into the sample, and the rest follows it. For 22050 samples at
    // 44100 Hz the window is 500 ms; with 50 ms before the hit and 600 pixels of width, zero sits
    // 60 pixels in at 1.2 pixels per ms.
    const double pre = hitWindowPreMs, post = window - pre;
    const double hitX = a.getX() + pre / window * a.getWidth(), pxPerMs = a.getWidth() / window;
    const auto font = arial (9.0f);
    g.setFont (font);
    const juce::String leftLabel = "-" + juce::String (roundHalfAway (pre)) + " ms";
    const juce::String rightLabel = "+" + juce::String (roundHalfAway (post)) + " ms";
    const int lw = textWidth (font, leftLabel), rw = textWidth (font, rightLabel);
    const int left = (int)a.getX(), right = (int)a.getRight(), bottom = (int)a.getBottom();
    // Long windows and long-decay instruments get sparser ticks to keep the labels apart. A 500 ms
    // window with 50 ms before the hit has ticks at 0, 150, 300 and 450, and none on the negative
    // side, where the first would be -150.
    const int step = window >= 400.0 || isLongDecayInstrument() ? 150 : 50;

    auto tick = [&] (int ms, bool hit)
    {
        const double x = hitX + ms * pxPerMs;
        if (x < a.getX() || x > a.getRight())
            return;
        g.setColour (juce::Colour (hit ? 0x99ffffffu : 0x4cffffffu));
        g.fillRect (juce::Rectangle<float> ((float)x, (float)bottom - 5.0f, 1.0f, 5.0f));
        const juce::String text = hit ? juce::String ("0") : (ms > 0 ? "+" : "") + juce::String (ms) + " ms";
        const double tw = textWidth (font, text);
        // The tick mark is already drawn at this point; just its text is dropped when it would run
        // into the labels at either end.
        if (x - tw / 2.0 < left + lw + 8 || x + tw / 2.0 > right - rw - 10)
            return;
        g.setColour (juce::Colour (hit ? 0xb2ffffffu : 0x99ffffffu));
        g.drawText (text, (int)x - 25, bottom - 15, 50, 10, juce::Justification::centredBottom, false);
    };
    tick (0, true);
    for (int ms = -step; ms >= -pre; ms -= step)
        tick (ms, false);
    for (int ms = step; ms <= post; ms += step)
        tick (ms, false);

    g.setColour (juce::Colour (0x99ffffff));
    g.drawText (leftLabel, left + 2, bottom - 15, lw + 4, 10, juce::Justification::bottomLeft, false);
    g.drawText (rightLabel, right - rw - 4, bottom - 15, rw + 4, 10, juce::Justification::bottomRight, false);
}

// The number is the envelope stage being adjusted, 0 for none, and the first match wins.
// drawWaveformContent uses it as an index into its segments and dots, and handles 1 to 3 share the
// numbering. Decay and sustain are one stage because both move the same corner.
int SampleExtractorComponent::activeEnvelopeStage() const
{
    auto down = [] (const juce::Slider& s)
    { return s.isMouseButtonDown(); };
    if (down (attackKnob) || draggedEnvelopeHandle == 1)
        return 1;
    if (down (holdSlider) || draggedEnvelopeHandle == 2)
        return 2;
    if (down (decaySlider) || down (sustainSlider) || draggedEnvelopeHandle == 3)
        return 3;
    if (down (releaseKnob))
        return 4;
    return 0;
}

// Draws a waveform through a cached image, so a repaint that changed nothing relevant just copies
// pixels. Slot 0 serves the edit picture and the summary picture, slot 1 the inspector.
void SampleExtractorComponent::paintWaveformPanel (juce::Graphics& g, juce::Rectangle<float> area, bool editPanel,
                                                   const tamril::extractor::TrackedAudioBuffer& buffer, bool normalisedPanel)
{
    if (!hasArea (area))
        return;
    const int samples = buffer.getNumSamples();
    const int stage = editPanel && samples > 0 ? activeEnvelopeStage() : 0;
    // Without audio the message is drawn directly. It depends on the instrument and on a callback,
    // neither of which is part of the cache key. Leaving here also ensures that the getSample
    // calls below have a channel and a sample to read.
    if (samples == 0 || buffer.getNumChannels() == 0)
    {
        drawWaveformContent (g, area, editPanel, buffer, normalisedPanel, 0);
        return;
    }

    // The image is made in physical pixels to stay sharp: an area of 300 by 100 at scale 2 gets an
    // image of 600 by 200. The scale is part of the key, so moving to a display with another scale
    // renders again.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    ext::WaveformCacheKey key;
    key.width = juce::roundToInt (area.getWidth());
    key.height = juce::roundToInt (area.getHeight());
    key.scale100 = juce::roundToInt (scale * 100.0f);
    key.samples = samples;
    key.stage = stage;
    // The generation and two probed samples tell one buffer content from another of the same
    // length. Anything new that drawWaveformContent comes to depend on needs its own entry in this
    // key, or the old picture stays until some other entry changes.
    key.generation = buffer.getGeneration();
    key.firstSample = buffer.getSample (0, 0);
    key.middleSample = buffer.getSample (0, samples / 2);
    key.editPanel = editPanel;
    key.normalisedPanel = normalisedPanel;
    key.reversed = editPanel && reverseButton.getToggleState();
    key.controls = {startSlider.getValue(), endSlider.getValue(), attackKnob.getValue(), holdSlider.getValue(),
                    decaySlider.getValue(), sustainSlider.getValue(), releaseKnob.getValue(), gainSlider.getValue()};

    auto& cache = waveformCaches[editPanel ? 0 : 1];
    if (cache.image.isNull() || !cache.key.sameAs (key))
    {
        const int iw = juce::jmax (1, juce::roundToInt (area.getWidth() * scale));
        const int ih = juce::jmax (1, juce::roundToInt (area.getHeight() * scale));
        cache.image = juce::Image (juce::Image::ARGB, iw, ih, true);
        juce::Graphics ig (cache.image);
        // Shifting before scaling maps the area's corner to the image's origin, so
        // drawWaveformContent can use component coordinates in both cases. For an area at (40, 20)
        // and scale 2, the point (140, 70) lands on (200, 100).
        ig.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale));
        drawWaveformContent (ig, area, editPanel, buffer, normalisedPanel, stage);
        cache.key = key;
        ++waveformRenders;
    }
    if (g.getClipBounds().isEmpty())
        return;
    g.setOpacity (1.0f);
    // The factors come from the image's real size rather than 1 / scale, because that size was
    // rounded. An area 100.3 wide at scale 1.5 has an image of 150 pixels, and 100.3 / 150
    // stretches it exactly back over the area.
    g.drawImageTransformed (cache.image,
                            juce::AffineTransform::scale (area.getWidth() / (float)cache.image.getWidth(),
                                                          area.getHeight() / (float)cache.image.getHeight())
                                .translated (area.getX(), area.getY()));
}

void SampleExtractorComponent::drawWaveformContent (juce::Graphics& g, juce::Rectangle<float> R, bool editPanel,
                                                    const juce::AudioBuffer<float>& buffer, bool normalisedPanel, int stage)
{
    const int samples = buffer.getNumSamples();
    const bool hasAudio = samples > 0 && buffer.getNumChannels() > 0;
    float displayGain = 1.0f;
    if (normalisedPanel && hasAudio)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, samples));
        // The loudest sample of any channel is brought to full height: a peak of 0.25 gives a gain
        // of 4. Near silence keeps gain 1, which avoids a division by zero and does not blow noise
        // up to full height.
        if (peak > 0.0001f)
            displayGain = 1.0f / peak;
    }

    // Background, scan lines, bevel and frames.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060c14), 0.0f, R.getY(), juce::Colour (0xff0f1a24), 0.0f,
                                             R.getBottom(), false));
    g.fillRect (R);
    g.setColour (juce::Colour (0x33000000));
    for (int off = 0; off < (int)R.getHeight(); off += 4)
        g.fillRect (juce::Rectangle<float> (R.getX(), (float)((int)R.getY() + off), R.getWidth(), 1.0f));
    g.setColour (juce::Colour (0xff020203));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getY(), R.getWidth(), 1.0f));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getY(), 1.0f, R.getHeight()));
    g.setColour (juce::Colour (0xff2a2d35));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getBottom() - 1.0f, R.getWidth(), 1.0f));
    g.fillRect (juce::Rectangle<float> (R.getRight() - 1.0f, R.getY(), 1.0f, R.getHeight()));
    g.setColour (cyan.withAlpha ((juce::uint8)0x47));
    g.drawRect (R.reduced (1.0f), 1.0f);
    g.setColour (teal.withAlpha ((juce::uint8)0x24));
    g.drawRect (R.reduced (2.0f), 1.0f);
    {
        const int from = (int)R.getX() + 10, to = (int)R.getRight() - 10;
        if (to > from)
        {
            g.setColour (cyan.withAlpha ((juce::uint8)0x59));
            g.fillRect (from, (int)R.getCentreY(), to - from, 1);
        }
    }

    if (!hasAudio)
    {
        // Three states reach the message: present, absent, and empty when there is no callback or
        // no instrument to ask about.
        std::optional<bool> hasSample;
        if (hasSampleForInstrument && currentInstrument.isNotEmpty())
            hasSample = hasSampleForInstrument (currentInstrument);
        const auto message = ext::emptyPanelMessage (currentInstrument, sampleMissing, hasSample);
        g.setColour (juce::Colour (0xd9808080));
        g.setFont (arial (15.0f));
        g.drawText (message, R.withTrimmedTop (30.0f), juce::Justification::centred, true);
        return;
    }

    // Geometry and the envelope.
    const auto I = R.reduced (2.0f);
    const float half = I.getHeight() / 2.0f, centre = I.getY() + half;
    // One column per whole pixel. With less than one pixel inside the frame there are no columns,
    // so the loop and its divisions by columns are skipped.
    const int columns = (int)I.getWidth();
    const double lengthMs = ext::envelopeLengthMs (samples, hitWindowSampleRate);
    const auto shape = ext::envelopeShape (envelopeValuesOf (*this), lengthMs);
    const bool reversed = editPanel && reverseButton.getToggleState();
    const double gainDb = gainSlider.getValue();
    // The edit picture shows the effect of the gain slider: +6 dB draws about twice as high, and
    // -100 dB or less counts as silence. The inspector ignores the slider and uses just the
    // display gain.
    const float gain = (editPanel ? (gainDb > -100.0 ? (float)std::pow (10.0, gainDb / 20.0) : 0.0f) : 1.0f) * displayGain;

    juce::Path wave, envelopeLine, segments[5];
    wave.startNewSubPath (I.getX(), centre);
    int previousStage = -1;
    juce::Point<float> previousPoint;
    const float* data = buffer.getReadPointer (0);
    for (int c = 0; c < columns; ++c)
    {
        const double f = (double)c / columns;
        const auto env = ext::envelopeAt (shape, f);
        // Reversing mirrors where the audio is read, not the envelope: column 0 then shows the
        // last stretch of samples under the envelope's beginning.
        const int source = reversed ? columns - 1 - c : c;
        // The product needs 64 bits: column 799 of 800 with 3,000,000 samples gives 2,397,000,000,
        // more than an int holds.
        const int from = (int)((juce::int64)source * samples / columns);
        // At least one sample is read per column. With 100 samples over 400 columns, four
        // neighbouring columns show the same sample instead of leaving gaps.
        const int count = juce::jmax (1, samples / columns);
        float peak = 0.0f;
        for (int i = from; i < juce::jmin (samples, from + count); ++i)
            peak = juce::jmax (peak, std::abs (data[i]));
        // Peaks that the gain pushes past the panel are cut flat at its edge. The two points per
        // column, above and below the centre, make the path a dense zigzag that reads as a filled
        // wave.
        const float h = juce::jlimit (0.0f, half, peak * half * gain);
        wave.lineTo (I.getX() + (float)c, centre - h);
        wave.lineTo (I.getX() + (float)c, centre + h);

        if (editPanel)
        {
            const juce::Point<float> point (I.getX() + (float)c, centre - (float)env.level * half);
            if (c == 0)
                envelopeLine.startNewSubPath (point);
            else
                envelopeLine.lineTo (point);
            if (env.stage != 0)
            {
                auto& seg = segments[env.stage];
                // A new stage starts from the previous column's point, so neighbouring segments
                // meet. If attack ends in column 10, the hold segment runs from column 10, not 11,
                // and highlighting it shows no gap.
                if (env.stage != previousStage)
                    seg.startNewSubPath (c > 0 ? previousPoint : point);
                seg.lineTo (point);
            }
            previousStage = env.stage;
            previousPoint = point;
        }
    }
    {
        // Mitred joins of the steep zigzag can poke out past the frame, so the stroke is clipped.
        // The scope ends the clip before the rest is drawn.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (R.toNearestInt());
        g.setColour (juce::Colour (0xff00e5ff).withAlpha ((juce::uint8)0xcc));
        g.strokePath (wave, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (juce::Rectangle<float> (I.getX(), (float)(int)centre, I.getWidth(), 1.0f));

    if (normalisedPanel)
    {
        // The inverse of the display gain is the sample's real peak, so the labels can be derived
        // from the level before it was scaled up.
        const auto labels = ext::normalisedGuideLabels (displayGain > 0.0f ? 1.0f / displayGain : 1.0f);
        const float heights[] = {0.75f, 0.5f, 0.25f};
        g.setFont (arial (9.0f));
        for (size_t i = 0; i < 3; ++i)
        {
            const int row = (int)(centre - heights[i] * half);
            g.setColour (juce::Colour (0x1fffffff));
            g.fillRect (juce::Rectangle<float> (I.getX(), (float)row, I.getWidth(), 1.0f));
            g.setColour (juce::Colours::white);
            g.drawText (labels[i], (int)I.getRight() - 44, row - 10, 40, 10, juce::Justification::bottomRight, false);
        }
    }

    if (editPanel)
    {
        auto fill = envelopeLine;
        // The outline is closed along the centre line, from the envelope's end back to its start.
        // An end beyond the sample is held at the right edge.
        fill.lineTo (I.getX() + (float)juce::jmin (1.0, shape.e) * I.getWidth(), centre);
        fill.lineTo (I.getX() + (float)juce::jlimit (0.0, 1.0, shape.s) * I.getWidth(), centre);
        fill.closeSubPath();
        g.setColour (teal.withAlpha ((juce::uint8)0x59));
        g.fillPath (fill);
        g.strokePath (envelopeLine, juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        g.setColour (cyan);
        const juce::PathStrokeType active (3.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        // Stages 3 and 4 both light up the last two segments, because moving the sustain level
        // changes the decay's end and the release's start alike.
        if (stage >= 3)
        {
            g.strokePath (segments[3], active);
            g.strokePath (segments[4], active);
        }
        else if (stage > 0)
            g.strokePath (segments[stage], active);

        const std::pair<double, double> dots[] = {{shape.s, 0.0}, {shape.attackEnd, 1.0}, {shape.holdEnd, 1.0}, {shape.decayEnd, shape.sustain}, {shape.e, 0.0}};
        // The dots follow the stage numbers: 1 ends the attack, 2 the hold, 3 the decay. Release
        // has no corner of its own to drag, so it lights dot 3, where it begins. Stage 0 must
        // light nothing, hence the extra test against 0 in the loop.
        const int activeDot = stage >= 3 ? 3 : stage;
        for (int i = 0; i < 5; ++i)
        {
            const auto [f, level] = dots[i];
            const juce::Point<float> p (I.getX() + (float)juce::jmin (1.0, f) * I.getWidth(), centre - (float)level * half);
            g.setColour (i == activeDot && activeDot > 0 ? cyan : teal);
            g.fillRect (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p));
        }
    }

    // The summary gets its ruler from paintSummaryRuler, so going on would draw a second one into
    // the cached picture.
    if (summaryPresentation)
        return;

    // The ruler along the panel's bottom.
    const juce::Rectangle<int> strip ((int)R.getX(), (int)(R.getBottom() - 15.0f), (int)R.getWidth(), 15);
    const double pre = hitWindowPreMs;
    // The ruler uses the inner width, like the wave's columns, so ticks and audio line up. For 300
    // ms over 600 pixels with 50 ms before the hit, zero sits 100 pixels in at 2 pixels per ms.
    const double hitX = I.getX() + pre / lengthMs * I.getWidth(), pxPerMs = I.getWidth() / lengthMs;
    const auto font = arial (10.0f, true);
    g.setFont (font);
    const int step = lengthMs >= 400.0 || isLongDecayInstrument() ? 150 : 50;
    const juce::String leftLabel = "-" + juce::String (roundHalfAway (pre)) + "ms";
    const juce::String rightLabel = "+" + juce::String (roundHalfAway (lengthMs - pre)) + "ms";
    const int lw = textWidth (font, leftLabel), rw = textWidth (font, rightLabel);
    auto tick = [&] (int ms, bool hit)
    {
        const double x = hitX + ms * pxPerMs;
        if (x < I.getX() || x > I.getRight())
            return;
        g.setColour (juce::Colour (hit ? 0x99ffffffu : 0x1affffffu));
        g.fillRect ((int)x, strip.getY(), 1, strip.getHeight());
        const juce::String text = hit ? juce::String ("0") : (ms > 0 ? "+" : "") + juce::String (ms) + "ms";
        const double tw = textWidth (font, text);
        if (x - tw / 2.0 < strip.getX() + lw + 10 || x + tw / 2.0 > strip.getRight() - rw - 10)
            return;
        g.setColour (hit ? juce::Colours::white : juce::Colour (0xcc808080));
        g.drawText (text, (int)x - 25, strip.getY(), 50, 15, juce::Justification::centredTop, false);
    };
    tick (0, true);
    // Counting outwards from the hit keeps the ticks on round distances from it, whatever the
    // window's edges are. With a step of 50, 50 ms before the hit and 250 after, they run from -50
    // to +250.
    for (int ms = -step; ms >= -pre; ms -= step)
        tick (ms, false);
    for (int ms = step; ms <= lengthMs - pre; ms += step)
        tick (ms, false);
    g.setColour (juce::Colour (0x99808080));
    g.drawText (leftLabel, strip.getX() + 4, strip.getY(), lw + 4, 15, juce::Justification::topLeft, false);
    g.drawText (rightLabel, strip.getRight() - rw - 4, strip.getY(), rw + 4, 15, juce::Justification::topRight, false);
}
