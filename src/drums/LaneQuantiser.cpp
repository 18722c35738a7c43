/*
 * Turns the notes of one drum lane into MIDI records placed on a tick grid. quantizeLaneEvents
 * filters the notes into a list of indices, has that list cut into phrases, then rounds each hit's
 * beat to a step and derives bar, tick and time from the rounded beat. Phrases hold positions in
 * the index list, not in lane.notes, so reading a note takes two lookups. lane.notes must be in
 * time order, because phrase gaps are measured between neighbours.
 */
#include "drums/LaneQuantiser.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tamril::drums
{
bool passesThreshold (const DrumLaneModel& lane, double t)
{
    const int n = lane.onsetEnvelope.size();
    const double span = envelopeSpanFor (n);
    // The negated comparison also catches a NaN span, so without a usable envelope the hit passes.
    if (n == 0 || !(span > 0.0))
        return true;
    // A normaliser near zero would blow the ratio up; it becomes 0 instead, which passes only a
    // threshold of 0 or less.
    const float ratio = lane.envelopeNormaliser <= 0.00001 ? 0.0f
                                                           : (float)(windowPeak (lane.onsetEnvelope, t, span) / lane.envelopeNormaliser);
    return ratio >= lane.threshold;
}

bool isHitVisible (const DrumLaneModel& lane, const DrumNote& note)
{
    if (isUserHit (note))
        return true;
    if (lane.checkBleed && lane.checkBleed (note.time))
        return false;
    return passesThreshold (lane, note.time);
}

namespace
{
double stepOfPhrase (const DrumLaneModel& lane, bool hiHats, const std::vector<int>& hits, std::size_t begin, std::size_t end)
{
    if (!hiHats || end - begin < 2)
        return 0.25;

    std::vector<double> beats;
    beats.reserve (end - begin);
    for (auto i = begin; i < end; ++i)
        beats.push_back (lane.gridMapper.timeToBeat (lane.notes[(size_t)hits[i]].time));

    double gaps = 0.0;
    for (size_t i = 1; i < beats.size(); ++i)
        gaps += beats[i] - beats[i - 1];
    const double meanGap = gaps / (double)(beats.size() - 1);

    // Counts the grid slots the hits occupy; std::unique drops only adjacent duplicates, hence the
    // sort. Beats 0, 0.042 and 0.083 fill two slots at 1/16 (0, 1, 1) but three at 1/24 (0, 1, 2),
    // so 1/24 wins.
    auto distinct = [&beats] (auto toSlot)
    {
        std::vector<long long> slots;
        slots.reserve (beats.size());
        for (auto b : beats)
            slots.push_back (std::llround (toSlot (b)));
        std::sort (slots.begin(), slots.end());
        return (size_t)(std::unique (slots.begin(), slots.end()) - slots.begin());
    };
    const auto d16 = distinct ([] (double b)
                               { return b * 16.0; });
    const auto d24 = distinct ([] (double b)
                               { return b / (1.0 / 24.0); });

    if (d24 > d16)
        return 1.0 / 24.0;
    if (d16 > d24)
        return 1.0 / 16.0;
    // Hits 0.0625 beat apart fill two slots on both grids and get 1/16; hits 0.042 apart tie as
    // well and get 1/24.
    return meanGap < kHiHatTieMeanGapBeats ? 1.0 / 24.0 : 1.0 / 16.0;
}
} // namespace

double phraseStep (const DrumLaneModel& lane, const std::vector<int>& hits, std::size_t begin, std::size_t end)
{
    return stepOfPhrase (lane, lane.isHiHats(), hits, begin, end);
}

std::vector<HitPhrase> groupIntoPhrases (const DrumLaneModel& lane, const std::vector<int>& hits)
{
    std::vector<HitPhrase> phrases;
    if (hits.empty())
        return phrases;

    const bool hiHats = lane.isHiHats();
    // In seconds: at 120 bpm a beat lasts 0.5 s, so the gap is 0.125 s, or 0.075 s on the hi-hats.
    const double gap = 60.0 / lane.bpm * (hiHats ? kHiHatPhraseGapBeats : kPhraseGapBeats);
    HitPhrase current;
    // Runs one past the last hit so that the final phrase closes in the same branch; the size test
    // comes first and keeps hits[i] in range.
    for (size_t i = 1; i <= hits.size(); ++i)
    {
        const bool closes = i == hits.size() || lane.notes[(size_t)hits[i]].time - lane.notes[(size_t)hits[i - 1]].time > gap;
        if (closes)
        {
            current.end = i;
            current.step = stepOfPhrase (lane, hiHats, hits, current.begin, current.end);
            phrases.push_back (current);
            current.begin = i;
        }
    }
    return phrases;
}

juce::Array<MidiEventRecord> quantizeLaneEvents (const DrumLaneModel& lane, bool wholeTrack)
{
    juce::Array<MidiEventRecord> events;

    std::vector<int> selected;
    selected.reserve (lane.notes.size());
    for (size_t i = 0; i < lane.notes.size(); ++i)
    {
        const auto& note = lane.notes[i];
        // Hits in the margin also shape the phrases and their steps; the exact range test follows
        // on the snapped time.
        if (!wholeTrack && (note.time < lane.viewStartSeconds - kRangeMarginSeconds || note.time > lane.viewEndSeconds + kRangeMarginSeconds))
            continue;
        if (isHitVisible (lane, note))
            selected.push_back ((int)i);
    }

    std::unordered_set<long long> ticksTaken;
    ticksTaken.reserve (selected.size());
    events.ensureStorageAllocated ((int)selected.size());

    for (const auto& phrase : groupIntoPhrases (lane, selected))
    {
        for (auto k = phrase.begin; k < phrase.end; ++k)
        {
            const auto& note = lane.notes[(size_t)selected[k]];
            // A step of 0 or less leaves the hit at its own time.
            const double step = isUserHit (note) ? note.grid : phrase.step;

            double beat = lane.gridMapper.timeToBeat (note.time);
            double snapped = note.time;
            if (step > 0.0)
            {
                beat = std::round (beat / step) * step;
                snapped = lane.gridMapper.beatToTime (beat);
            }

            double eventTime = snapped;
            if (!wholeTrack)
            {
                // Both edges shift by the same 2 ms, so a hit on the border of two adjoining
                // ranges falls only into the later one.
                if (snapped >= lane.viewEndSeconds - kEdgeToleranceSeconds || snapped < lane.viewStartSeconds - kEdgeToleranceSeconds)
                    continue;
                eventTime = snapped - lane.viewStartSeconds;
            }

            // Beat 1.25 gives tick 1200. The first hit on a tick wins, and hits dropped by the
            // range test above never claim one.
            const long long tick = std::llround (beat * 960.0);
            if (tick < 0 || !ticksTaken.insert (tick).second)
                continue;

            MidiEventRecord r;
            r.instrument = lane.laneName;
            // Tick 5000 gives bar 2, tick 1160; negative ticks are already gone, so the remainder
            // cannot be negative.
            r.bar = (int)(tick / kTicksPerBar + 1);
            // The edge tolerance lets a hit lie up to 2 ms before the range start, which would
            // give a negative time.
            r.timeSec = (eventTime > -0.01 && eventTime < 0.0) ? 0.0 : eventTime;
            r.tickInBar = (double)(tick % kTicksPerBar);
            r.beatInBar = r.tickInBar / 960.0;
            r.user = note.user;
            events.add (r);
        }
    }
    return events;
}
} // namespace tamril::drums
