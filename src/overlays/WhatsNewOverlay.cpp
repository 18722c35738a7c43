/*
 * Paints the release notes as a framed box with one row per entry of notes(), each a small tag
 * chip followed by its text. boxBounds() places the box and paintContent() cuts the rows from it;
 * sizes are clamped, so a small panel loses rows and never gets negative sizes.
 */
#include "overlays/WhatsNewOverlay.h"

// juce::String's plain char constructor expects ASCII, so the title's UTF-8 bytes go in through
// CharPointer_UTF8.
WhatsNewOverlay::WhatsNewOverlay()
    : BlurredModalOverlayBase (juce::String (juce::CharPointer_UTF8 ("RELEASE NOTES \xe2\x80\x94 v1.0.0")), 540, 360)
{
}

const std::array<WhatsNewOverlay::Note, 6>& WhatsNewOverlay::notes()
{
    static const std::array<Note, 6> kNotes{{
        {"ENGINE", "9-channel DrumSep & 4-Stem MelBand-Roformer separation"},
        {"GRID", "Bidirectional Dynamic Anchor & Multi-Anchor Breakdown Bridging"},
        {"SAMPLES", "Medoid & AI Reconstructed V1-V4 one-shots with ms ruler"},
        {"SEQUENCER", "16/32-step Most Frequent MIDI Pattern builder with Drag & Drop"},
        {"METRONOME", "Custom WAV click engine & real-time BPM tempo tracking"},
        {"INTERFACE", "Dark rectangular File, Library, Settings, Help & About menus"},
    }};
    return kNotes;
}

juce::Rectangle<int> WhatsNewOverlay::boxBounds (juce::Rectangle<int> p)
{
    // A 540 by 360 panel gives v = 324, a = 38 and b = 8, so the box starts at (24, 64) and
    // measures 492 by 245. When height runs short the box gives way first, then b, then a.
    const int v = juce::jmax (0, p.getHeight() - 36);
    const int a = juce::jmin (v, 38);
    const int b = juce::jmin (v - a, 8);
    return {p.getX() + 24, p.getY() + a + b + 18, juce::jmax (0, p.getWidth() - 48), juce::jmin (v - a - b, 245)};
}

void WhatsNewOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> p)
{
    const auto box = boxBounds (p);
    g.setColour (juce::Colour (0xff07090d));
    g.fillRect (box);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawRect (box, 1);

    // Raising to 32 and 24 before subtracting them keeps both sizes at zero or more. A box 245
    // high leaves 221, enough for six rows of 36.
    juce::Rectangle<int> rows (p.getX() + 40, box.getY() + 12, juce::jmax (32, p.getWidth() - 48) - 32,
                               juce::jmax (24, box.getHeight()) - 24);
    for (const auto& note : notes())
    {
        const auto row = rows.removeFromTop (juce::jmin (36, rows.getHeight()));
        if (row.getHeight() <= 0)
            break;
        const int x = row.getX(), y = row.getY(), rw = row.getWidth(), rh = row.getHeight();

        const int tw = juce::jmin (78, rw);
        const juce::Rectangle<int> chip (x, y + 7, tw, juce::jmax (0, rh - 14));
        g.setColour (juce::Colour (0xff11141c));
        g.fillRect (chip);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.drawRect (chip, 1);
        g.setColour (juce::Colour (0xff45a29e));
        g.setFont (juce::FontOptions (10.5f, juce::Font::bold));
        g.drawText (note.tag, chip, juce::Justification::centred, false);

        // The gap never exceeds what the chip leaves, so the text width cannot go negative: 460 -
        // 78 - 12 = 370.
        const int gap = juce::jmin (12, rw - tw);
        g.setColour (juce::Colour (0xffc8d2dc));
        g.setFont (juce::FontOptions (12.5f));
        g.drawText (note.line, juce::Rectangle<int> (x + tw + gap, y, rw - tw - gap, rh), juce::Justification::centredLeft, true);
    }
}
