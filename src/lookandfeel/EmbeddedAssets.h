#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Vector art embedded in the program.
namespace EmbeddedAssets
{
// Parses SVG text into a drawable; nullptr when the text is not SVG.
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const juce::String& svgText);

// The product wordmark, a 165 x 26 drawing.
const char* getWordmarkSvg();
} // namespace EmbeddedAssets
