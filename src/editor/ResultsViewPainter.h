#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor paints itself in the results view, around and under its
// child views: the frame of the sample panel on the AI SUMMARY tab, and the
// card that stands in for instrumental MIDI on the EDITOR & EXPORT tab until
// that extraction exists.
namespace ResultsViewPainter
{
// The sample panel's backdrop with the rules under its title row (30 pixels)
// and its header row (35 pixels), both limited to the panel's height.
void paintSamplePanelFrame (juce::Graphics&, juce::Rectangle<int> panel);

// The "INSTRUMENTAL MIDI" card, centred in area: at most 480 x 210, 40
// pixels smaller than the area; negative in size for an area under 40 x 40,
// which then draws only shapes of no size.
juce::Rectangle<int> instrumentalCardBounds (juce::Rectangle<int> area);
void paintInstrumentalCard (juce::Graphics&, juce::Rectangle<int> area);

// The "COMING SOON" badge of the card drawn in area.
juce::Rectangle<float> comingSoonBadge (juce::Rectangle<int> area);
} // namespace ResultsViewPainter
