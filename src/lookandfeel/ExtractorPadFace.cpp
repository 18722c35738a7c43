/*
 * Turns a button's flags into a State and paints a square-cornered face from it. The look-and-feel
 * calls stateOf first and hands the result to draw, which relies on its rule that an unavailable
 * pad is neither active nor highlighted.
 */
#include "lookandfeel/ExtractorPadFace.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/RecessedFace.h"

using ColourText::fromText;

namespace ExtractorPadFace
{
State stateOf (const juce::Button& button, bool highlighted, bool down)
{
    State s{};
    s.unavailable = !button.isEnabled() || RecessedFace::isUnavailable (button);
    // A pad that is toggled on but not held is active with d = 0; the 2 px shift needs a real
    // press.
    s.active = !s.unavailable && (down || button.getToggleState());
    s.highlighted = !s.unavailable && highlighted;
    s.d = !s.unavailable && down ? 2.0f : 0.0f;
    return s;
}

void draw (juce::Graphics& g, float w, float h, const State& s)
{
    auto base = fromText ("#FF1A1C23");
    if (s.unavailable)
        base = base.withMultipliedBrightness (0.4f);

    if (s.active)
    {
        // The full-size fill comes first because the shifted panel leaves a strip uncovered at the
        // top: with d = 2 the panel starts at y = 3.
        g.setColour (base);
        g.fillRect (juce::Rectangle<float> (w, h));
        g.setColour (fromText ("#FF0B2421"));
        g.fillRect (
            juce::Rectangle<float> (1.0f, 1.0f + s.d, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f)));
        g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
        g.drawRect (juce::Rectangle<float> (1.5f, 1.5f + s.d, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f)),
                    1.0f);
        return;
    }

    g.setColour (juce::Colours::black);
    g.fillRect (juce::Rectangle<float> (w, h));
    auto top = fromText ("#FF2A3038");
    if (s.unavailable)
        top = top.withMultipliedBrightness (0.4f);
    // Slightly translucent, so the black fill underneath darkens the lower end of the rim.
    const auto bottom = base.withMultipliedBrightness (0.18f).withAlpha ((juce::uint8)0xE6);
    const auto i1 = RecessedFace::inset ({0.0f, 0.0f, w, h}, 1.0f);
    g.setGradientFill (juce::ColourGradient (top, 1.0f, 1.0f, bottom, 1.0f, h - 1.0f, false));
    g.fillRect (i1);
    const auto i2 = RecessedFace::inset ({0.0f, 0.0f, w, h}, 2.5f);
    g.setColour (fromText ("#FF0C0E12").interpolatedWith (bottom, 0.4f));
    // Covers all but a 1.5 px ring of the gradient, which remains as the rim.
    g.fillRect (i2);
    if (s.highlighted)
    {
        g.setColour (base.withAlpha ((juce::uint8)0x26));
        g.fillRect (i2);
        g.setColour (base.withAlpha ((juce::uint8)0x4C));
        g.drawRect (i2, 1.0f);
    }
}
} // namespace ExtractorPadFace
