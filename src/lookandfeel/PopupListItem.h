#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plain popup-list row shared by the combo boxes' drop-down lists: no
// separators, ticks, arrows or shortcuts; a faint highlight and white text
// on the highlighted row, light grey text elsewhere, 12.5 points, 10 px in
// from both sides.
namespace PopupListItem
{
void draw (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
           const juce::String& text);
} // namespace PopupListItem
