/*
 * Turns clocks, levels and progress values into frame numbers, positions, opacities, sizes and
 * texts for painting code to use. The functions keep no state between calls: the drop animation's
 * clock lives in two variables its caller passes by reference, and the rest work from their
 * arguments alone. The two change tests compare the values last shown with new ones, so a caller
 * can skip a repaint that would look the same. On the progress card, a negative reported value
 * means only "no connection", while the shown value supplies the stage, percentage and bar length.
 */
#include "editor/PaintMaths.h"

namespace tamril::editor
{
int stepDropAnimation (double& position, double& lastTime, double now, int frameCount)
{
    // Returns before the clock is touched, and keeps a zero frame count away from the fmod below.
    if (frameCount <= 0)
        return 0;
    if (lastTime <= 0.0)
        lastTime = now;
    // A clock that runs backwards gives 0 rather than a backward step; lastTime still follows it,
    // so the next step measures from the new time.
    const double dt = juce::jlimit (0.0, 0.1, now - lastTime);
    lastTime = now;

    // Distance to the middle frame, around the loop.
    const double n = (double)frameCount, half = n / 2.0, quarter = n / 4.0;
    double d = std::abs (position - half);
    if (d > half)
        d = n - d;
    // With 400 frames, w is 1 at frame 200 (20 frames a second), 0.5 at frames 150 and 250 (40),
    // and 0 from 100 frames away (60).
    const double w = d < quarter ? (std::cos (juce::MathConstants<double>::pi * d / quarter) + 1.0) / 2.0 : 0.0;

    position = std::fmod (position + (60.0 - 40.0 * w) * dt, n);
    if (position < 0.0)
        position += n;
    // Adding n to a tiny negative remainder can round to n itself; the clamp keeps the index on a
    // real frame.
    return juce::jlimit (0, frameCount - 1, (int)position);
}

namespace
{
// v wrapped into [0, size): fmod, plus size when negative, and a value that
// rounds up to size itself (a tiny negative remainder) goes to 0.
float wrapInto (float v, float size)
{
    // Written as a negation so that a NaN size also ends here, as does zero, for which fmod would
    // give NaN.
    if (!(size > 0.0f))
        return 0.0f;
    float r = std::fmod (v, size);
    if (r < 0.0f)
        r += size;
    return r < size ? r : 0.0f;
}
} // namespace

StarPoint starPosition (float x, float y, float speed, float dirX, float dirY, float width, float height, float clock)
{
    const float a = clock * speed;
    // On a width of 1000, x = 0.5 with a = 30 and dirX = 1 gives 500 + 600 = 1100, drawn at 100.
    return {wrapInto (x * width + 20.0f * a * dirX, width), wrapInto (y * height + 11.0f * a * dirY, height)};
}

bool sparkleMeterChanged (float shownPhase, float shownLevel, float phase, float level, float fastestSpeed)
{
    // A sparkle's opacity byte moves with 0.16 x 255 per unit of level and
    // its size with up to one pixel: a hundredth of a unit is the least
    // step that shows.
    constexpr float halfPixel = 0.5f, levelStep = 0.01f, haloLevel = 0.1f;
    const bool moved = std::abs (phase - shownPhase) * std::abs (fastestSpeed) * 20.0f >= halfPixel;
    const bool haloChanged = (shownLevel > haloLevel) != (level > haloLevel);
    // Catches a meter going fully dark or lighting up by less than levelStep, such as 0.004 to 0.
    const bool lit = (shownLevel > 0.0f) != (level > 0.0f);
    return moved || haloChanged || lit || std::abs (level - shownLevel) >= levelStep;
}

OrbShape ambientOrb (int i, float W, float H, float clock, float E)
{
    const float phi = (float)i * juce::MathConstants<float>::halfPi + 0.18f * clock;
    const float r0 = (0.16f + 0.12f * E) * H;
    // s swings between 0 and 1; adding the index staggers the orbs so they don't breathe in
    // unison.
    const float s = 0.5f + 0.5f * std::sin ((1.6f + E) * clock + (float)i);
    OrbShape o;
    o.centreX = W / 2.0f + r0 * std::cos (phi);
    o.centreY = H / 2.0f + r0 * std::sin (phi);
    o.alpha = 0.075f + 0.085f * E + s * (0.06f + 0.065f * E);
    // From 0.17 to 0.20 of H at E = 0, and from 0.40 to 0.43 at E = 1.
    o.radius = H * (0.17f + 0.16f * E) + H * (0.07f * E + 0.03f * s);
    return o;
}

OrbShape meterOrb (float x, float y, float w, float h, float level)
{
    OrbShape o;
    o.centreX = x + w / 2.0f;
    o.centreY = y + h / 2.0f;
    o.alpha = 0.08f + 0.25f * level;
    o.radius = h * (1.0f + 0.675f * level);
    return o;
}

juce::String analysisStatusLine (float reported, float shown)
{
    const float p = juce::jlimit (0.0f, 1.0f, shown);
    // Tested before the stages, so a lost connection shows even when the bar stands at the end.
    if (reported < 0.0f)
        return "Connection error. Retrying...";
    if (p >= 0.98f)
        return "Done!";
    if (p >= 0.8f)
        return "Generating MIDI...";
    if (p >= 0.5f)
        return "Analyzing drum patterns...";
    if (p >= 0.18f)
        return "Separating audio...";
    return "Preparing audio...";
}

juce::String analysisPercentText (float reported, float shown)
{
    if (reported < 0.0f)
        return "ERR";
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, shown) * 100.0f)) + "%";
}

float analysisBarFill (float reported, float shown, float trackWidth)
{
    const float p = juce::jlimit (0.0f, 1.0f, shown);
    // On a 300 pixel track, 0.001 gives 0.3 and draws nothing, while 0.005 gives 1.5, which is
    // widened to 4 below. The negated test also turns away NaN.
    if (!(trackWidth * p > 0.5f) || reported < 0.0f)
        return -1.0f;
    // The outer limit matters on a track shorter than 4, where the minimum would overrun it.
    return juce::jlimit (0.0f, trackWidth, juce::jmax (4.0f, trackWidth * p));
}

bool analysisProgressLineChanged (float reported, float shownBefore, float shownAfter, float trackWidth)
{
    auto barEnd = [&] (float shown)
    {
        const float fill = analysisBarFill (reported, shown, trackWidth);
        // On a 300 pixel track, going from 0.5 to 0.5002 stays at 600 quarter pixels, but 0.5005
        // reaches 601 and counts as a change.
        return fill < 0.0f ? -1 : juce::roundToInt (4.0f * fill);
    };
    // The integer comparison comes first, so the strings are built only when the bar's end has not
    // moved.
    return barEnd (shownBefore) != barEnd (shownAfter) || analysisPercentText (reported, shownBefore) != analysisPercentText (reported, shownAfter) || analysisStatusLine (reported, shownBefore) != analysisStatusLine (reported, shownAfter);
}

juce::String analysisCardTitle (const juce::String& trackTitle, const juce::String& loadedFilePath,
                                const juce::String& activeSongName)
{
    juce::String title = trackTitle;
    if (title.isEmpty())
    {
        // The file name without its extension (the path may come from a
        // snapshot of another machine, so it is taken apart as text).
        const auto name = loadedFilePath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        // Only the last extension goes: "a.b.wav" becomes "a.b". A name like ".wav" becomes empty
        // and falls through to the song name.
        const int dot = name.lastIndexOfChar ('.');
        title = dot >= 0 ? name.substring (0, dot) : name;
        if (title.isEmpty())
            title = activeSongName;
        const int underscore = title.indexOfChar ('_');
        // "ab12_Song" becomes "Song"; a name starting with "_" is kept whole. A title tag never
        // gets here, so its underscores survive.
        if (underscore >= 1 && underscore <= 12)
            title = title.substring (underscore + 1);
    }
    return title.replace ("__SPACE__", " ");
}
} // namespace tamril::editor
