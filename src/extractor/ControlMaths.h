#pragma once

#include <vector>

// The arithmetic behind the sample extractor's sound controls: the smallest
// crop START and END may leave, REVERSE, and how the envelope knobs share
// the trimmed slice. Plain values in, plain values out; the component only
// moves its sliders to what these return.
namespace tamril::extractor
{
// The source's length in ms (500 for an empty source; rate 44100 when not
// positive) and 9 ms of it as a percentage of the whole.
double sourceDurationMs (int numSamples, double rate);
double minimumCropGapPercent (int numSamples, double rate);

// START stops at END - gap, END at START + gap.
double startAfterChange (double start, double end, double gapPct);
double endAfterChange (double start, double end, double gapPct);

// REVERSE: the crop mirrored and attack and release swapped; the attack is
// at least 0 and the release at least 5 ms.
struct Reversal
{
    double start, end, attack, release;
};
Reversal reverseCrop (double start, double end, double attack, double release);

// The envelope knobs fitted into the trimmed slice: a ringing instrument
// keeps a release of at least 50 ms, an excess is taken from DEC, then HOLD,
// then ATT, and REL fills what is left.
struct Envelope
{
    double attack, hold, decay, release;
};
Envelope enforceEnvelopeBounds (const Envelope& knobs, double durationMs, double startPct, double endPct,
                                bool longDecayInstrument);

// Hit navigation over validity flags: the next (+1) or previous (-1) index,
// only among valid hits when asked; -1 when there is none.
int stepHit (const std::vector<bool>& valid, int index, int direction, bool validOnly);

// The valid hit nearest to `index` (the lower one on a tie); -1 for none.
int nearestValidHit (const std::vector<bool>& valid, int index);

// The pad the instrument combo's text loads ("KICK" 12 .. "SHAKER" 7), -1
// for "PERC / OTHER" and anything else.
int padForComboText (const char* text);
} // namespace tamril::extractor
