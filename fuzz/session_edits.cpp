// The session edits a project's analysis file carries ("user_bpm" ... and
// the "user_edits" object), read as opening a project reads them: every value
// held to the range its control allows, and a document written back and read
// again the same.

#include "FuzzSupport.h"

#include "grid/BeatGrid.h"
#include "session/AnalysisFile.h"
#include "session/SessionEdits.h"

#include <cmath>

namespace
{
using namespace tamril;
using fuzz::isWithin;
using session::SessionEdits;

// An absent value passes, as a file need not carry every edit. A present one is widened to double,
// so integers and floats share one check. Callers pass the last valid index as the high end, such
// as numPads - 1.
template <typename T>
bool holds (const std::optional<T>& value, double low, double high)
{
    return !value || isWithin ((double)*value, low, high);
}

// For values that have no range of their own: negative numbers pass, infinity and NaN do not.
bool isFinite (const std::optional<double>& value)
{
    return !value || std::isfinite (*value);
}

void checkPattern (const ArchetypePattern& p)
{
    // Ticks count from zero, so the last one accepted is maxPatternTicks - 1.
    for (const auto& lane : p.lanes)
        for (auto tick : lane)
            TAMRIL_FUZZ_CHECK (tick >= 0 && tick < SessionEdits::maxPatternTicks);
    // Lanes are indexed by lane and not by row, hence the step through rowToLane. The shaker's
    // lane has to stay empty in a stored pattern.
    TAMRIL_FUZZ_CHECK (p.lanes[drums::rowToLane[drums::rowShaker]].empty());
    TAMRIL_FUZZ_CHECK (p.barCount >= 0 && p.firstBarIndex >= 0);
    // The two times are checked one by one; their order is not.
    TAMRIL_FUZZ_CHECK (std::isfinite (p.firstBarStart) && std::isfinite (p.firstBarEnd));
    TAMRIL_FUZZ_CHECK (p.timeSigBars == 1 || p.timeSigBars == 2);
}

// Runs on the edits from the raw input and again on those read back after saving. Each field is
// optional and is held to its rule just when present.
void checkEdits (const SessionEdits& s)
{
    TAMRIL_FUZZ_CHECK (!s.bpm || isUsableTempo (*s.bpm));
    // Zero is a legal value here besides a usable tempo, unlike for bpm above.
    TAMRIL_FUZZ_CHECK (!s.baseGridBpm || *s.baseGridBpm == 0.0 || isUsableTempo (*s.baseGridBpm));
    for (const auto* v : {&s.gridShift, &s.gridOffset, &s.gridPivotTime, &s.primaryAnchor})
        TAMRIL_FUZZ_CHECK (isFinite (*v));
    if (s.secondaryAnchors)
    {
        TAMRIL_FUZZ_CHECK (s.secondaryAnchors->size() <= session::kMaxAnalysisArraySize);
        for (auto t : *s.secondaryAnchors)
            TAMRIL_FUZZ_CHECK (std::isfinite (t));
    }
    // The fields above stand on their own; all those below belong to the optional edits object, so
    // without it there is nothing more to check.
    if (!s.edits)
        return;

    const auto& u = *s.edits;
    // Infinity passes the comparison with zero, so finiteness is tested as well. The end of the
    // trim is not compared with its start.
    TAMRIL_FUZZ_CHECK (!u.trimStart || (*u.trimStart >= 0.0 && std::isfinite (*u.trimStart)));
    TAMRIL_FUZZ_CHECK (isFinite (u.trimEnd));
    TAMRIL_FUZZ_CHECK (!u.metronomeVolume || (*u.metronomeVolume >= 0.0 && std::isfinite (*u.metronomeVolume)));
    TAMRIL_FUZZ_CHECK (holds (u.editorRangeId, 1, 5));
    TAMRIL_FUZZ_CHECK (holds (u.editorBeatIndex, 0, SessionEdits::maxBeatIndex));
    TAMRIL_FUZZ_CHECK (holds (u.editorSnapId, 1, 12));

    if (u.mixer)
    {
        if (u.mixer->volumesDb)
            for (auto v : *u.mixer->volumesDb)
                TAMRIL_FUZZ_CHECK (std::isfinite (v));
        if (u.mixer->pans)
            for (auto v : *u.mixer->pans)
                TAMRIL_FUZZ_CHECK (isWithin (v, -1.0, 1.0));
    }

    if (const auto& b = u.bestPatterns)
    {
        TAMRIL_FUZZ_CHECK (!b->timeSigBars || *b->timeSigBars == 1 || *b->timeSigBars == 2);
        // The index has no upper limit here and is not tied to the length of either pattern list.
        TAMRIL_FUZZ_CHECK (!b->archetypeIndex || *b->archetypeIndex >= 0);
        TAMRIL_FUZZ_CHECK (holds (b->page, 0, 1));
        TAMRIL_FUZZ_CHECK (!b->channelMutes || b->channelMutes->size() <= (size_t)SessionEdits::numRows);
        // The first star follows the pointer, the second opens the optional list.
        for (const auto* list : {&b->patternsOneBar, &b->patternsTwoBars})
            if (*list)
                for (const auto& p : **list)
                    checkPattern (p);
    }

    if (u.lanes)
    {
        TAMRIL_FUZZ_CHECK (u.lanes->size() <= (size_t)SessionEdits::numLanes);
        for (const auto& lane : *u.lanes)
        {
            // A lane slot may be empty; the remaining slots still have to be checked.
            if (!lane)
                continue;
            TAMRIL_FUZZ_CHECK (holds (lane->threshold, 0.0, 1.0));
            TAMRIL_FUZZ_CHECK (holds (lane->volume, 0.0, 1.5));
            TAMRIL_FUZZ_CHECK (holds (lane->pan, -1.0, 1.0));
            TAMRIL_FUZZ_CHECK (isFinite (lane->attackMs) && isFinite (lane->releaseMs));
            TAMRIL_FUZZ_CHECK (holds (lane->snapId, 1, 12));
            if (lane->notes)
            {
                TAMRIL_FUZZ_CHECK (lane->notes->size() <= (size_t)session::kMaxAnalysisArraySize);
                for (const auto& n : *lane->notes)
                    TAMRIL_FUZZ_CHECK (std::isfinite (n.time) && std::isfinite (n.grid) && (n.user == 0 || n.user == 1));
            }
        }
    }

    if (const auto& x = u.sampleExtractor)
    {
        for (const auto* list : {&x->thresholds, &x->lastAnalyzedThresholds})
            if (*list)
            {
                TAMRIL_FUZZ_CHECK ((*list)->size() <= (size_t)SessionEdits::numExtractorInstruments);
                // The bounds are floats on purpose. Widened to double, 0.01f is about 0.0099999998
                // and 0.99f about 0.9900000095, so a float threshold at either end would fall
                // outside 0.01 to 0.99 written as doubles.
                for (auto t : **list)
                    TAMRIL_FUZZ_CHECK (isWithin (t, 0.01f, 0.99f));
            }
        if (x->lastAnalyzedUserNotesCount)
        {
            TAMRIL_FUZZ_CHECK (x->lastAnalyzedUserNotesCount->size() <= (size_t)SessionEdits::numExtractorInstruments);
            for (auto c : *x->lastAnalyzedUserNotesCount)
                TAMRIL_FUZZ_CHECK (c >= 0);
        }
        TAMRIL_FUZZ_CHECK (holds (x->selectedPad, 0, SessionEdits::numPads - 1));
        TAMRIL_FUZZ_CHECK (holds (x->activeVersion, 0, SessionEdits::numVersions - 1));
        // Each end is held to 0..1 separately; a start after the end passes.
        TAMRIL_FUZZ_CHECK (holds (x->hitStartPct, 0.0, 1.0) && holds (x->hitEndPct, 0.0, 1.0));
        // Negative times down to -1 are accepted, and infinity has to be ruled out separately.
        TAMRIL_FUZZ_CHECK (!x->lastExtractedTime || (*x->lastExtractedTime >= -1.0 && std::isfinite (*x->lastExtractedTime)));
        if (x->customV1Times)
            for (const auto& entry : *x->customV1Times)
                TAMRIL_FUZZ_CHECK (std::isfinite (entry.second));
        // Each pad holds several versions, and a version may be absent.
        if (x->pads)
            for (const auto& pad : *x->pads)
                for (const auto& version : pad)
                    if (version)
                    {
                        const auto& p = version->settings;
                        for (auto v : {p.start, p.length, p.sustain, p.drive, p.punch, p.width})
                            TAMRIL_FUZZ_CHECK (isWithin (v, 0.0, 100.0));
                        TAMRIL_FUZZ_CHECK (isWithin (p.gain, -24.0, 48.0) && isWithin (p.pan, -100.0, 100.0));
                        TAMRIL_FUZZ_CHECK (isWithin (p.delay, 0.0, 5000.0) && isWithin (p.attack, 0.0, 5000.0));
                        TAMRIL_FUZZ_CHECK (isWithin (p.hold, 5.0, 5000.0) && isWithin (p.decay, 2.0, 5000.0));
                        TAMRIL_FUZZ_CHECK (isWithin (p.release, 5.0, 10000.0) && isWithin (p.pitch, -12.0, 12.0));
                        TAMRIL_FUZZ_CHECK (isWithin (p.fine, -100.0, 100.0) && isWithin (p.tone, -50.0, 50.0));
                        for (auto f : {p.eqLowFreq, p.eqMidFreq, p.eqHighFreq})
                            TAMRIL_FUZZ_CHECK (isWithin (f, 20.0, 20000.0));
                        for (auto g : {p.eqLowGain, p.eqMidGain, p.eqHighGain})
                            TAMRIL_FUZZ_CHECK (isWithin (g, -24.0, 24.0));
                    }
    }
}

// The static makes the folder once, on the first call; later inputs overwrite the same file.
juce::File analysisFile()
{
    static const auto file = fuzz::freshFolder ("session_edits").getChildFile (session::kAnalysisFileName);
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = analysisFile();
    fuzz::writeInputFile (file, data, size);
    // The status is not checked here, since arbitrary bytes may well not parse. fromVar has to
    // cope with whatever root comes back.
    const auto read = session::readAnalysisFile (file);
    const auto edits = SessionEdits::fromVar (read.root);
    checkEdits (edits);

    // Saving writes the document; opening the saved file and saving again
    // writes the very same text, so nothing drifts or goes missing.
    const auto written = juce::JSON::toString (edits.toVar());
    // The length is in UTF-8 bytes, not characters: "é" is one character but two bytes, and a
    // character count would cut off the end of the document.
    fuzz::writeInputFile (file, written.toRawUTF8(), written.getNumBytesAsUTF8());
    const auto reread = session::readAnalysisFile (file);
    // This text came from toVar, so unlike the raw input it must read without an error.
    TAMRIL_FUZZ_CHECK (reread.status == session::AnalysisFileRead::Status::ok);
    const auto again = SessionEdits::fromVar (reread.root);
    checkEdits (again);
    // The comparison is with the first saved text and not with the input, which may hold values
    // that reading drops or changes. Comparing text covers every field that toVar writes, even
    // those without a range check above.
    TAMRIL_FUZZ_CHECK (juce::JSON::toString (again.toVar()) == written);
    return 0;
}
