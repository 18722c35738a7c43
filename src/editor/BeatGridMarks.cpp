/*
 * Turns a list of beat times into positioned, labelled marks for the visible stretch of a
 * timeline. beatGridMarks walks the beats by index, treats every fourth one as a bar start and
 * drops marks whose beats are too narrow, while countNegativeBars supplies the offset that puts
 * bar 1 at or after 0 s.
 */
#include "editor/BeatGridMarks.h"

int countNegativeBars (const juce::Array<double>& beatTimes)
{
    int count = 0;
    for (int i = 0; i < beatTimes.size() && beatTimes.getUnchecked (i) < 0.0; i += 4)
        ++count;
    return count;
}

std::vector<BeatGridMark> beatGridMarks (const juce::Array<double>& beatTimes, double visibleStart, double visibleEnd,
                                         int areaX, int areaWidth, double tempo)
{
    std::vector<BeatGridMark> marks;
    const double span = visibleEnd - visibleStart;
    // Written as a negation so that a NaN span is rejected as well as zero.
    if (!(span > 0.0))
        return marks;

    const int n = beatTimes.size();
    const double pxPerSec = areaWidth / span;
    const int negativeBars = countNegativeBars (beatTimes);

    for (int i = 0; i < n; ++i)
    {
        const double t = beatTimes.getUnchecked (i);
        if (t < visibleStart || t > visibleEnd)
            continue;

        double length = 0.0;
        if (i + 1 < n)
            length = beatTimes.getUnchecked (i + 1) - t;
        else if (tempo > 0.0)
            length = 60.0 / tempo;
        else if (i > 0)
            length = t - beatTimes.getUnchecked (i - 1);

        BeatGridMark mark;
        mark.index = i;
        mark.time = t;
        mark.x = (float)(areaX + areaWidth * (t - visibleStart) / span);
        mark.beatPixels = length * pxPerSec;

        if (i % 4 != 0)
        {
            if (mark.beatPixels < kBeatMarkMinPixels)
                continue;
            mark.kind = BeatGridMark::Kind::beat;
            mark.label = "." + juce::String (i % 4 + 1);
        }
        else
        {
            if (4.0 * mark.beatPixels < kBarMarkMinPixels)
                continue;
            mark.kind = BeatGridMark::Kind::bar;
            // With beats every 0.5 s from -2 s there is one negative bar, so index 0 gives 0 - 1 +
            // 1 = 0 and index 4, at 0 s, gives 1.
            mark.label = juce::String (i / 4 - negativeBars + 1);
            mark.showsBeatOne = mark.beatPixels >= kBeatOneMinPixels;
        }
        marks.push_back (std::move (mark));
    }
    return marks;
}
