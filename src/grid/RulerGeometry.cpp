/*
 * Paints the two fixed parts of a ruler, the caption gutter and the content area, in shared
 * colours; both take their split from gutterWidth, so they meet without overlapping.
 */
#include "grid/RulerGeometry.h"

namespace RulerGeometry
{
namespace
{
const juce::Colour kBackground (0xff080a0e);
const juce::Colour kCaption (0xff8a9bb5);

juce::Colour outline()
{
    return juce::Colours::white.withAlpha ((juce::uint8)0x0a);
}
} // namespace

void paintGutter (juce::Graphics& g, int width, int height, const juce::String& caption)
{
    const juce::Rectangle<int> gutter (0, 0, gutterWidth (width), height);
    g.setColour (kBackground);
    g.fillRect (gutter);
    g.setColour (kCaption);
    g.setFont (juce::Font (juce::FontOptions (10.5f, juce::Font::bold)));
    g.drawText (caption, gutter, juce::Justification::centred, true);
    g.setColour (outline());
    g.drawRect (gutter, 1);
}

void paintContentBackground (juce::Graphics& g, int width, int height)
{
    const int gw = gutterWidth (width);
    // Up to 160 px the gutter takes the full width: at width 100 the content rectangle is 0 px
    // wide.
    const juce::Rectangle<int> content (gw, 0, width - gw, height);
    g.setColour (kBackground);
    g.fillRect (content);
    g.setColour (outline());
    g.drawRect (content, 1);
}
} // namespace RulerGeometry
