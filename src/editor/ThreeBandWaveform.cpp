/*
 * Turns a visible time range into one slice per pixel column and paints the slices as mirrored
 * band shapes. Control runs from draw through reduceColumns, which takes peaks and mixes the
 * colour, to smooth, which changes the four heights but leaves x and colour alone. No state is
 * kept between calls, so each draw reduces the range afresh.
 */
#include "editor/ThreeBandWaveform.h"

#include <algorithm>
#include <cmath>

std::vector<ColumnSlice> ThreeBandWaveform::reduceColumns (juce::Rectangle<int> area, double visibleStart,
                                                           double visibleEnd, const Source& source)
{
    std::vector<ColumnSlice> slices;
    const int width = area.getWidth();
    const auto& P = source.points;
    const int n = (int)P.size();
    const double span = visibleEnd - visibleStart;
    // The negated comparisons also catch NaN. The empty result matters to draw, which must return
    // before it touches slices.front().
    if (width <= 0 || n == 0 || !(span > 0.0) || !(source.sampleRate > 0.0) || source.samplesPerPoint < 1)
        return slices;

    slices.reserve ((size_t)width);
    const double secondsPerPoint = source.samplesPerPoint / source.sampleRate;
    // An area 100 pixels high gives 41, so a peak of 0.5 becomes a half-height of 20.5 pixels.
    const float amp = verticalZoom * (float)area.getHeight() / 2.0f;
    const double lastIndex = (double)(n - 1);

    for (int c = 0; c < width; ++c)
    {
        const double t0 = visibleStart + span * (double)((float)c / (float)width);
        const double t1 = visibleStart + span * (double)((float)(c + 1) / (float)width);
        // Clamped before conversion: points beyond either end are never read.
        const int i0 = (int)juce::jlimit (0.0, lastIndex, std::floor (t0 / secondsPerPoint));
        // Both ends are inclusive and rounded outwards, so no peak falls between two columns. With
        // 0.01 s per point, a column from 0.104 to 0.125 s reads points 10 to 13. A column
        // narrower than a point still reads at least one.
        const int i1 = std::max (i0, (int)juce::jlimit (0.0, lastIndex, std::ceil (t1 / secondsPerPoint)));

        float mLow = 0.0f, mMid = 0.0f, mHigh = 0.0f, mFull = 0.0f;
        for (int i = i0; i <= i1; ++i)
        {
            const auto& p = P[(size_t)i];
            mLow = std::max (mLow, p.low);
            mMid = std::max (mMid, p.mid);
            mHigh = std::max (mHigh, p.high);
            mFull = std::max (mFull, p.full);
        }

        // The small addend keeps the division defined in silence, where the three shares become 0
        // and the colour opaque black.
        const float sum = mLow + mMid + mHigh + 0.0001f;
        const float fl = mLow / sum, fm = mMid / sum, fh = mHigh / sum;
        auto channel = [] (float v)
        {
            return (juce::uint32)juce::jlimit (0, 255, (int)v);
        };
        // A column with only a low peak of 1.0 has a share of about 0.9999, which truncates to red
        // 0, green 99 and blue 254.
        const auto r = channel (255.0f * fm + 255.0f * fh);
        const auto g = channel (100.0f * fl + 120.0f * fm + 255.0f * fh);
        const auto b = channel (255.0f * fl + 255.0f * fh);

        ColumnSlice s;
        s.x = (float)(area.getX() + c);
        // Mirrored by draw, the half-pixel floor leaves a line one pixel thick through silent
        // stretches.
        s.low = std::max (mLow * amp, 0.5f);
        s.mid = std::max (mMid * amp, 0.5f);
        s.high = std::max (mHigh * amp, 0.5f);
        s.full = std::max (mFull * amp, 0.5f);
        s.colour = 0xff000000u | (r << 16) | (g << 8) | b;
        slices.push_back (s);
    }
    return slices;
}

void ThreeBandWaveform::smooth (std::vector<ColumnSlice>& slices)
{
    const size_t n = slices.size();
    if (n < 3)
        return;

    // Every band is smoothed from the unsmoothed values.
    const std::vector<ColumnSlice> in (slices);
    // The three weights add up to 1, so level stretches keep their height: 10, 20, 10 with a
    // centre weight of 0.6 gives 2 + 12 + 2 = 16.
    auto tap = [] (float before, float centre, float after, float centreWeight)
    {
        const float side = (1.0f - centreWeight) / 2.0f;
        return side * before + centreWeight * centre + side * after;
    };
    for (size_t i = 0; i < n; ++i)
    {
        const auto& prev = in[i == 0 ? 0 : i - 1];
        const auto& cur = in[i];
        const auto& next = in[i + 1 == n ? i : i + 1];
        slices[i].low = tap (prev.low, cur.low, next.low, 0.56f);
        slices[i].mid = tap (prev.mid, cur.mid, next.mid, 0.6f);
        slices[i].high = tap (prev.high, cur.high, next.high, 0.64f);
        slices[i].full = tap (prev.full, cur.full, next.full, 0.6f);
    }
}

void ThreeBandWaveform::draw (juce::Graphics& g, juce::Rectangle<int> area, double visibleStart, double visibleEnd,
                              const Source& source)
{
    auto slices = reduceColumns (area, visibleStart, visibleEnd, source);
    smooth (slices);
    if (slices.empty())
        return;

    const float cy = (float)area.getY() + (float)area.getHeight() / 2.0f;

    // Traces the upper edge left to right, then the lower edge back, so closing the path yields
    // one filled outline.
    auto shape = [&] (float ColumnSlice::*band)
    {
        juce::Path p;
        p.startNewSubPath (slices.front().x, cy - slices.front().*band);
        for (size_t i = 1; i < slices.size(); ++i)
            p.lineTo (slices[i].x, cy - slices[i].*band);
        for (size_t i = slices.size(); i-- > 0;)
            p.lineTo (slices[i].x, cy + slices[i].*band);
        p.closeSubPath();
        return p;
    };

    // The order matters: each later band is painted over the earlier ones, and its alpha lets a
    // little of them show through.
    g.setColour (juce::Colour (0xff0055ff));
    g.fillPath (shape (&ColumnSlice::low));
    g.setColour (juce::Colour (0xffff7700).withAlpha ((juce::uint8)0xe0));
    g.fillPath (shape (&ColumnSlice::mid));
    g.setColour (juce::Colour (0xffffffff).withAlpha ((juce::uint8)0xf0));
    g.fillPath (shape (&ColumnSlice::high));

    // Broadband columns: where the full level stands clearly above all bands.
    for (const auto& s : slices)
    {
        // Compares smoothed heights in pixels. With cy 50, full 21 and a tallest band of 19.5, the
        // strips cover 29 to 30.5 and 69.5 to 71; a full height of 20 would be skipped.
        const float m = std::max ({s.low, s.mid, s.high});
        if (!(s.full > m + 0.8f))
            continue;
        g.setColour (juce::Colour (s.colour).withAlpha ((juce::uint8)0xd9));
        const float xi = (float)(int)s.x;
        if (cy - s.full < cy - m)
            g.fillRect (juce::Rectangle<float> (xi, cy - s.full, 1.0f, (cy - m) - (cy - s.full)));
        if (cy + m < cy + s.full)
            g.fillRect (juce::Rectangle<float> (xi, cy + m, 1.0f, (cy + s.full) - (cy + m)));
    }
}
