#pragma once

#include "lookandfeel/KitLookAndFeel.h"

#include <vector>

// The loaded song's title as a jewelled metal nameplate: the letters become
// an outline path, drawn with a drop shadow, a dark outline and a metallic
// rim, filled with brushed steel studded with tiny cut gems, washed with an
// iridescent and a gloss layer, and (while sparklesEnabled) decorated with
// twinkling stars. The label's font decides the letter shapes; its colours
// play no part.
class DiamondLabelLF : public KitLookAndFeel
{
public:
    bool sparklesEnabled = true; // follows the "diamond_sparkles" setting

    void drawLabel (juce::Graphics&, juce::Label&) override;

    // The text and font a title is drawn with in a label `width` wide: too
    // wide, the font shrinks (never below 12.5 points); still too wide, the
    // text is cut and ends in "..." (a text of 4 characters or fewer is never
    // cut). The font's extra kerning is laid out as fixed tracking.
    struct Fitted
    {
        juce::String text;
        juce::Font font;
    };
    static Fitted fitTitle (const juce::String& text, const juce::Font& font, int width);

    // The parts of label (in its own coordinates) that its sparkles have
    // changed since this last reported them: the box of each sparkle whose
    // twinkle has moved by a visible step, lit up or gone out; the whole
    // label while its plate is not drawn for what it shows. Empty while
    // nothing visible has moved, so a window repaints only those boxes.
    std::vector<juce::Rectangle<int>> sparkleAreasToRepaint (const juce::Label&);

    // Plates drawn since construction. The plate is drawn once per text,
    // font, size and pixel scale; the sparkles, the only thing that moves,
    // are drawn over it on every paint.
    int platesMade = 0;

private:
    struct Plate
    {
        juce::String text;
        juce::Font font{juce::FontOptions{}}; // the label's font the plate was drawn for
        int width = 0, height = 0, scaleKey = 0;
        juce::Image image;                            // invalid: nothing to draw
        juce::Rectangle<float> letters;               // the letters' bounds in the label
        std::vector<juce::Point<float>> sparkleSpots; // on the top edge of a letter
        std::vector<int> sparkleIndices;              // each spot's place in the row of sparkles
        std::vector<int> shownSteps;                  // each sparkle's twinkle as last reported
    };
    Plate plate;

    void makePlate (const juce::String& text, const juce::Font& font, int width, int height, float scale);
    // Whether the plate was drawn for this text, font and size. The font is
    // compared as it is: describing it as text on every tick cost more than
    // the sparkles.
    bool plateShows (const juce::String& text, const juce::Font& font, int width, int height) const;
};
