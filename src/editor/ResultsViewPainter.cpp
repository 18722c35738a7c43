/*
 * Paints two fixed pieces of the results view and keeps no state between calls. The sample panel
 * frame is drawn directly from its rectangle. The card's geometry comes from one chain:
 * instrumentalCardBounds places the card, cardParts insets header, inner panel and content from
 * it, and the painter and comingSoonBadge both read those parts. A change to the insets therefore
 * moves the drawn badge and the reported badge together. Both painters return early when the clip
 * region does not touch them.
 */
#include "editor/ResultsViewPainter.h"

namespace
{
const juce::Colour base (0xff030406);
const juce::Colour accent (0xff66fcf1);
const juce::Colour teal (0xff45a29e);

// Rectangles with a negative size draw nothing; these keep them at zero.
juce::Rectangle<float> sized (float x, float y, float w, float h)
{
    return {x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h)};
}

juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    // Position and size are rounded separately, so the right edge can differ from the rounded true
    // edge: x = 0.4 with width 0.4 gives 0 and 0, although the edge at 0.8 would round to 1.
    return {juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight())};
}

// The card's rectangles from the outside in, in the coordinates of the area: the header is the
// card's top strip, inner lies below it with a margin, and content lies inside inner.
struct CardParts
{
    juce::Rectangle<float> card, header, inner, content;
    float headerHeight = 0.0f;
};

CardParts cardParts (juce::Rectangle<int> area)
{
    const auto C = ResultsViewPainter::instrumentalCardBounds (area);
    CardParts p;
    p.card = C.toFloat();
    const float qx = (float)C.getX(), qy = (float)C.getY(), qw = (float)C.getWidth(), qh = (float)C.getHeight();
    // Example for an area of 800 x 600 at the origin: the card is 480 x 210 at (160, 195), inner
    // is 440 x 136 at (180, 251) and content 404 x 108 at (198, 265). A card lower than 38 pixels
    // is all header, and inner then gets no height.
    p.headerHeight = juce::jmin (qh, 38.0f);
    p.header = sized (qx, qy, qw, p.headerHeight);
    p.inner = sized (qx + 20.0f, qy + p.headerHeight + 18.0f, qw - 40.0f, qh - p.headerHeight - 36.0f);
    const auto& I = p.inner;
    p.content = sized (I.getX() + 18.0f, I.getY() + 14.0f, I.getWidth() - 36.0f, I.getHeight() - 28.0f);
    return p;
}
} // namespace

void ResultsViewPainter::paintSamplePanelFrame (juce::Graphics& g, juce::Rectangle<int> P)
{
    if (P.getWidth() <= 0 || P.getHeight() <= 0 || !g.clipRegionIntersects (P))
        return;
    g.setColour (base.withAlpha ((juce::uint8)0xd9));
    g.fillRect (P);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0a));
    g.drawRect (P, 1);

    // The second row gets what the first leaves: a panel 50 high has rows of 30 and 20, which puts
    // the second rule on the bottom edge.
    const int h1 = juce::jmin (30, P.getHeight());
    const int h2 = juce::jmin (35, P.getHeight() - h1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    for (const int y : {P.getY() + h1, P.getY() + h1 + h2})
        g.drawLine ((float)P.getX(), (float)y, (float)P.getRight(), (float)y, 1.0f);
}

juce::Rectangle<int> ResultsViewPainter::instrumentalCardBounds (juce::Rectangle<int> A)
{
    // An area of 300 x 200 gives a card of 260 x 160. One 30 pixels wide gives a width of -10,
    // which the painter checks for before it draws.
    const int qw = juce::jmin (A.getWidth() - 40, 480), qh = juce::jmin (A.getHeight() - 40, 210);
    // Built field by field: a negative size must survive as it is.
    juce::Rectangle<int> card;
    card.setX (A.getX() + A.getWidth() / 2 - qw / 2);
    card.setY (A.getY() + A.getHeight() / 2 - qh / 2);
    card.setWidth (qw);
    card.setHeight (qh);
    return card;
}

juce::Rectangle<float> ResultsViewPainter::comingSoonBadge (juce::Rectangle<int> area)
{
    const auto K = cardParts (area).content;
    // The badge has a fixed size and is centred on the content's width, so it does not shrink with
    // a narrow card. With the 800 x 600 area it starts at (344, 267).
    return {K.getX() + K.getWidth() / 2.0f - 56.0f, K.getY() + 2.0f, 112.0f, 22.0f};
}

void ResultsViewPainter::paintInstrumentalCard (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto p = cardParts (area);
    const auto& C = p.card;
    if (C.getWidth() <= 0.0f || C.getHeight() <= 0.0f)
        return; // an area under 40 x 40: nothing but shapes of no size
    // Grown by 4 pixels because the shadow reaches that far below the card. Without it, a repaint
    // of just that strip would leave the shadow out.
    if (!g.clipRegionIntersects (C.getSmallestIntegerContainer().expanded (0, 4)))
        return;
    const float qx = C.getX(), qy = C.getY(), qw = C.getWidth(), hh = p.headerHeight;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xa6));
    // The shadow is the card's own shape moved down. The opaque face painted next covers all but
    // its lowest 4 pixels.
    g.fillRect (C.translated (0.0f, 4.0f));
    g.setColour (base);
    g.fillRect (C);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    g.drawRect (C, 1.0f);

    // Header: title and status dot.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x06));
    g.fillRect (p.header);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    g.drawLine (qx, qy + hh, qx + qw, qy + hh, 1.0f);
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.5f, juce::Font::bold));
    g.drawText ("INSTRUMENTAL MIDI", rounded (sized (qx + 16.0f, qy, qw - 32.0f, hh)), juce::Justification::centredLeft, true);
    g.setColour (teal);
    // The dot is 7 pixels across, so subtracting half of that centres it on the header's height.
    // It ends 15 pixels before the card's right edge.
    g.fillEllipse (qx + qw - 22.0f, qy + hh / 2.0f - 3.5f, 7.0f, 7.0f);

    // Inner panel.
    const auto& I = p.inner;
    g.setColour (juce::Colour (0xff07090d));
    g.fillRect (I);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawRect (I, 1.0f);

    const auto& K = p.content;
    const auto badge = comingSoonBadge (area);
    g.setColour (juce::Colour (0xff0b2421));
    g.fillRect (badge);
    g.setColour (teal.withAlpha ((juce::uint8)0x80));
    g.drawRect (badge, 1.0f);
    g.setColour (accent);
    g.setFont (juce::FontOptions (10.5f, juce::Font::bold));
    g.drawText ("COMING SOON", badge, juce::Justification::centred, true);

    const float bottom = K.getY() + K.getHeight();
    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (16.0f, juce::Font::bold));
    // The line is 24 high where there is room and otherwise gets what is left above the content's
    // bottom: a content 108 high gives 24, one 40 high gives 8, and one under 32 gives 0.
    g.drawText ("Bass, Chord & Melody MIDI Extraction",
                rounded (sized (K.getX(), K.getY() + 32.0f, K.getWidth(), juce::jmin (24.0f, juce::jmax (0.0f, bottom - (K.getY() + 32.0f))))),
                juce::Justification::centred, true);

    // The paragraph takes the rest of the content from 62 pixels down, 46 of 108. When nothing is
    // left, the layout work is skipped.
    const auto text = sized (K.getX(), K.getY() + 62.0f, K.getWidth(), bottom - (K.getY() + 62.0f));
    if (text.isEmpty())
        return;
    juce::AttributedString paragraph;
    paragraph.setJustification (juce::Justification::centred);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    paragraph.setLineSpacing (2.0f);
    paragraph.append ("Harmonic & instrumental stem-to-MIDI transcription and export is coming in a future update.",
                      juce::FontOptions (12.0f), juce::Colour (0xff9ba5b4));
    juce::TextLayout layout;
    // The width decides where lines break, so the layout has to be created before drawing. The
    // centred justification then places the finished block in the middle of the box.
    layout.createLayout (paragraph, text.getWidth());
    layout.draw (g, text);
}
