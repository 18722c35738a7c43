#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Vector art held as SVG text in the program and turned into drawables on
// demand. The caller owns each drawable it asks for.
namespace EmbeddedAssets
{
// The drawing the SVG text describes; empty when the text is missing or is
// not a well-formed XML document.
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const char* svgText);
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const juce::String& svgText);

// A 24 x 24 icon of stroked paths (width 2, round caps and joins, no fill)
// in one colour ("#RRGGBB"), as SVG text.
juce::String strokeIconSvg (std::initializer_list<const char*> paths, const char* stroke);

// The product wordmark: "TAMRIL" as filled outlines in a 165 x 26 view box.
extern const char* const wordmarkSvg;

// 24 x 24 stroke icons (width 2, round caps and joins), Lucide's shapes.
extern const char* const trashSvg;       // red stroke
extern const char* const bellSvg;        // white stroke
extern const char* const librarySvg;     // black stroke
extern const char* const circlePlaySvg;  // white stroke
extern const char* const circlePauseSvg; // white stroke

// The wordmark, under the name the editor's code has used so far.
const char* getWordmarkSvg();
} // namespace EmbeddedAssets
