/*
 * Warns that the sample rate changed, showing the old and new rates in a box beside a hint, with
 * one button to close the session and one to keep it open. columnFor does the vertical layout for
 * both painting and rateBoxBounds, so the reported box matches the drawn one. The buttons hide the
 * overlay before they run their callbacks, and the rates are read from previousRate and newRate at
 * each paint.
 */
#include "overlays/SampleRateChangeOverlay.h"
#include "lookandfeel/EmbeddedAssets.h"

#include <cmath>

namespace
{
juce::FontOptions avenir (float height, bool bold)
{
    return juce::FontOptions ("Avenir Next", height, bold ? juce::Font::bold : juce::Font::plain);
}

struct RateColumn
{
    int x0, cw, y1, r, boxY, bw, bh;
};

RateColumn columnFor (juce::Rectangle<int> p)
{
    // Space is granted from the top: title band, gap, warning row, gap, rate box. The 20 taken off
    // the height is a 10 pixel offset above the row and 10 left at the bottom. For a 458 by 220
    // panel the row starts 52 below the top and the box spans 90 to 158. At a height of 100 the
    // box has no height left.
    RateColumn c{};
    c.x0 = p.getX() + 18;
    c.cw = juce::jmax (0, p.getWidth() - 36);
    const int v = juce::jmax (0, p.getHeight() - 20);
    const int a = juce::jmin (v, 38);
    const int b = juce::jmin (v - a, 4);
    c.r = juce::jmin (v - a - b, 30);
    c.y1 = p.getY() + a + b + 10;
    const int remaining = v - a - b - c.r;
    const int g2 = juce::jmin (remaining, 8);
    c.bh = juce::jmin (remaining - g2, 68);
    c.bw = juce::jmin (c.cw, 202);
    c.boxY = c.y1 + c.r + g2;
    return c;
}
} // namespace

SampleRateChangeOverlay::SampleRateChangeOverlay()
    : BlurredModalOverlayBase ({}, 458, 220)
{
    wordmark = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::wordmarkSvg);

    closeSessionButton.onClick = [this]
    {
        setVisible (false);
        if (onCloseSession)
            onCloseSession();
    };
    // Keeping the session open means the same as closing the overlay.
    keepOpenButton.onClick = [this]
    {
        // Both callbacks are optional and onClose runs first. It must not destroy the overlay,
        // because onKeepOpen is read after it. The close-session button calls onCloseSession
        // alone.
        setVisible (false);
        if (onClose)
            onClose();
        if (onKeepOpen)
            onKeepOpen();
    };
    for (auto* b : {&closeSessionButton, &keepOpenButton})
    {
        b->setLookAndFeel (&buttonLookAndFeel);
        addAndMakeVisible (b);
    }
}

SampleRateChangeOverlay::~SampleRateChangeOverlay()
{
    // Detached before the members are destroyed, since the buttons only refer to the shared
    // look-and-feel.
    for (auto* b : {&closeSessionButton, &keepOpenButton})
        b->setLookAndFeel (nullptr);
}

juce::String SampleRateChangeOverlay::rateText (double rate)
{
    // Rounds to whole hertz, so 44099.6 reads "44100 Hz".
    return juce::String ((juce::int64)std::llround (rate)) + " Hz";
}

juce::Rectangle<int> SampleRateChangeOverlay::rateBoxBounds (juce::Rectangle<int> p)
{
    const auto c = columnFor (p);
    return {c.x0, c.boxY, c.bw, c.bh};
}

void SampleRateChangeOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> p)
{
    const auto c = columnFor (p);

    // The wordmark is optional; a null drawable just leaves its place empty.
    if (wordmark != nullptr)
        wordmark->drawWithin (g, juce::Rectangle<float> ((float)p.getX() + 18.0f, (float)p.getY() + 11.0f, 96.0f, 16.0f),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (avenir (16.0f, true));
    g.drawText ("SAMPLE RATE CHECK", p.withHeight (38), juce::Justification::centred, true);

    // The warning word keeps the 16 point bold font set for the title. At full width it takes 86
    // of 422 pixels and the gap 4, leaving 332 for the message.
    const int t = juce::jmin (c.cw, 86);
    g.setColour (juce::Colour (0xffff2e3b));
    g.drawText ("WARNING", juce::Rectangle<int> (c.x0, c.y1, t, c.r), juce::Justification::centredLeft, true);
    const int g1 = juce::jmin (c.cw - t, 4);
    g.setColour (juce::Colours::white);
    g.setFont (avenir (17.5f, true));
    g.drawFittedText ("Sample rate changed during active session",
                      juce::Rectangle<int> (c.x0 + t + g1, c.y1, c.cw - t - g1, c.r), juce::Justification::centredLeft, 1,
                      0.85f);

    const juce::Rectangle<float> box ((float)c.x0, (float)c.boxY, (float)c.bw, (float)c.bh);
    g.setColour (juce::Colour (0xff07090d));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x24));
    // The half-pixel inset centres the 1 pixel stroke on whole pixels inside the box; the limits
    // stop a collapsed box from getting a negative size.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, box.getWidth() - 1.0f),
                            juce::jmax (0.0f, box.getHeight() - 1.0f), 6.0f, 1.0f);

    // Four pixels of padding above and below leave 60 of the 68 for two rows of 30. In a box 40
    // high the first row still gets 30 and the second only 2.
    const int ih = juce::jmax (c.bh, 8) - 8;
    const int r1 = juce::jmin (ih, 30);
    const int r2 = juce::jmin (ih - r1, 30);
    const int rowY[] = {c.boxY + 4, c.boxY + 4 + r1};
    const int rowH[] = {r1, r2};
    const char* labels[] = {"Current Rate:", "New Rate:"};
    const double rates[] = {previousRate, newRate};
    const juce::Colour colours[] = {juce::Colour (0xffff3b30), juce::Colour (0xff2ee66b)};
    for (int i = 0; i < 2; ++i)
    {
        g.setColour (juce::Colour (0xffb5bec8));
        g.setFont (avenir (14.0f, false));
        g.drawText (labels[i], juce::Rectangle<int> (p.getX() + 30, rowY[i], 104, rowH[i]), juce::Justification::centredLeft, true);
        g.setColour (colours[i]);
        g.setFont (avenir (14.5f, true));
        // The value starts 116 pixels into the box, right where the label ends, and stops 12
        // before its right edge, hence the 128.
        g.drawText (rateText (rates[i]), juce::Rectangle<int> (p.getX() + 134, rowY[i], juce::jmax (c.bw, 128) - 128, rowH[i]),
                    juce::Justification::centredLeft, true);
    }

    // The hint takes the width beside the box: at full size 422 - 202 - 14 = 206 pixels.
    const int g3 = juce::jmin (c.cw - c.bw, 14);
    g.setColour (juce::Colour (0xffb5bec8));
    g.setFont (avenir (13.0f, false));
    g.drawFittedText ("Close the active session to re-sync your audio buffers with the new sample rate.",
                      juce::Rectangle<int> (c.x0 + c.bw + g3, c.boxY, c.cw - c.bw - g3, c.bh), juce::Justification::centredLeft,
                      4);
}

void SampleRateChangeOverlay::layoutContent (juce::Rectangle<int> p)
{
    const int y = p.getBottom() - 40;
    // Both buttons keep an 18 pixel side margin: the right one starts 122 from the edge and is 104
    // wide.
    closeSessionButton.setBounds (p.getX() + 18, y, 122, 28);
    keepOpenButton.setBounds (p.getRight() - 122, y, 104, 28);
}
