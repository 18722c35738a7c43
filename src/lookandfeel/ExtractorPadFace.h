#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the sample extractor's pad and card looks share: which state a button
// is in, and the face they draw for it.
namespace ExtractorPadFace
{
struct State
{
    bool unavailable; // disabled, or marked "unavailable"
    bool active;      // available and pressed or switched on
    bool highlighted; // available and under the mouse
    float d;          // pressed offset: 2 px while available and down
};

State stateOf (const juce::Button& button, bool highlighted, bool down);

// The lit face of an active pad, or the recessed face (dimmed when
// unavailable, tinted while hovered).
void draw (juce::Graphics& g, float w, float h, const State& state);
} // namespace ExtractorPadFace
