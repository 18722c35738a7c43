#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the start page's clickable cards, painted by the editor under
// their transparent buttons: a face and border that light up with the hover
// glow, a halo of rings, a highlight along the top edge, the texts, and a
// diagonal sheen that crosses the card once each time the mouse enters it.
// Two variants: the cards of the analysis modes and START ANALYSIS, and the
// smaller import pill.
namespace StartCardPainter
{
enum class Variant
{
    card,
    pill
};

// One drawing. glow is 0 idle .. 1 hovered; pulse is the sheen's progress
// 0..1, anything else draws no sheen. The pill always reads "BROWSE FILES"
// and ignores title and subtitle.
void paint (juce::Graphics& g, juce::Rectangle<float> bounds, bool pressed, const juce::String& title,
            const juce::String& subtitle, float glow, float pulse, Variant variant);

// Whether a drawing with these values looks like the idle card (no halo, no
// highlight, no sheen, idle colours), the one look worth keeping in an image.
bool isIdle (bool pressed, float glow, float pulse);

// The area a drawing at bounds can touch: the outermost halo ring and the
// pressed card's 1-pixel drop included.
juce::Rectangle<int> paintedArea (juce::Rectangle<int> bounds, Variant variant);
} // namespace StartCardPainter
