#pragma once

#include "extractor/ExtractorBox.h"
#include "extractor/ExtractorEditing.h"
#include "extractor/SampleExtractorComponent.h"

// Small conversions the sample extractor's layout, mouse handling and
// painting share: the plain boxes of the layout maths as the framework's
// rectangles and back, and the envelope the sliders describe.
namespace tamril::extractor::view
{
inline juce::Rectangle<float> toRect (const Box& b)
{
    return {b.x, b.y, b.w, b.h};
}
inline juce::Rectangle<int> toRect (const IntBox& b)
{
    return {b.x, b.y, b.w, b.h};
}
inline Box toBox (const juce::Rectangle<float>& r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}
inline bool hasArea (const juce::Rectangle<float>& r)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

inline EnvelopeValues envelopeValuesOf (const SampleExtractorComponent& x)
{
    EnvelopeValues v;
    v.start = x.startSlider.getValue();
    v.end = x.endSlider.getValue();
    v.attack = x.attackKnob.getValue();
    v.hold = x.holdSlider.getValue();
    v.decay = x.decaySlider.getValue();
    v.sustain = x.sustainSlider.getValue();
    v.release = x.releaseKnob.getValue();
    return v;
}
} // namespace tamril::extractor::view
