/*
 * Paints two level bars with peak markers from linear gains held in public fields. Levels and
 * peaks both pass through scaleOf, so a marker and a bar with the same gain meet at the same
 * place.
 */
#include "lookandfeel/HorizontalMeter.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"

#include <cmath>

using ColourText::fromText;

// Zero and negative gains return early because their logarithm is not finite. Gain 1.0 is 0 dB: 48
// / 54 = 0.889, and to the power 1.8 that is about 0.81 of the bar.
float HorizontalMeter::scaleOf (float gain)
{
    if (gain <= 0.0f)
        return 0.0f;
    const auto db = juce::jmax (20.0f * std::log10 (gain), -60.0f);
    return std::pow (juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 54.0f), 1.8f);
}

void HorizontalMeter::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    InsetFrame::draw (g, w, h);
    InsetFrame::drawInnerOutline (g, w, h, fromText ("#FF45A29E").withAlpha ((juce::uint8)0x0D));

    // Leaves 2 px above and below and 1 px between the bars: h = 17 gives bars 6 px high at y = 2
    // and y = 9.
    const auto x0 = 2.0f, barW = w - 4.0f, barH = (h - 5.0f) / 2.0f;
    const juce::Rectangle<float> tracks[]{{x0, 2.0f, barW, barH}, {x0, barH + 3.0f, barW, barH}};
    g.setColour (fromText ("#FF15171C"));
    for (const auto& t : tracks)
        g.fillRect (t);

    const float levels[]{scaleOf (levelLeft), scaleOf (levelRight)};
    const float peaks[]{scaleOf (peakLeft), scaleOf (peakRight)};
    for (int i = 0; i < 2; ++i)
    {
        const auto& track = tracks[i];
        if (const auto n = levels[i]; n > 0.0f)
        {
            // The gradient spans the whole track, not the filled part, so a colour stays at its
            // level as the bar grows.
            juce::ColourGradient bar (fromText ("#FF4CAF50"), x0, 0.0f, fromText ("#FFE53935"), x0 + barW, 0.0f, false);
            bar.addColour (0.55, fromText ("#FFFBC02D"));
            g.setGradientFill (bar);
            g.fillRect (juce::Rectangle<float> (track.getX(), track.getY(), juce::jmax (barW * n, 0.0f), barH));
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
            g.fillRect (juce::Rectangle<float> (track.getX() + barW * n - 1.0f, track.getY(), 1.0f, barH));
        }
        if (const auto n = peaks[i]; n > 0.0f)
        {
            g.setColour (fromText (n < 0.55f ? "#FF4CAF50" : (n < 0.85f ? "#FFFBC02D" : "#FFE53935")));
            // Clamped so that a full-scale marker stays inside the track.
            g.fillRect (
                juce::Rectangle<float> (juce::jmin (x0 + n * barW, x0 + barW - 1.5f), track.getY(), 1.5f, barH));
        }
    }
}
