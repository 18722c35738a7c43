#pragma once

#include "extractor/ExtractorBox.h"

#include <optional>

// The arithmetic of editing the sample extractor with the mouse: the bands of
// the whole-track timeline and its threshold line, the crop markers and slice
// bounds, and the envelope handles of the sample waveform with the limits a
// handle drag keeps.
namespace tamril::extractor
{
//==============================================================================
// The timeline: a ruler and overview strip on top (no gesture), then the pan
// band and, below it, the hit band that holds the threshold line.
struct TimelineBands
{
    IntBox area; // the timeline, rounded
    IntBox pan, hit;
};
TimelineBands timelineBands (const Box& timelineArea);

// The row of the threshold line in the hit band.
float thresholdLineY (const TimelineBands&, float threshold);

// The threshold a drag to mouseY asks for, 0.01 to 0.99; nothing when the hit
// band is too short to carry a threshold (a division by zero would give NaN).
std::optional<float> thresholdForMouseY (const TimelineBands&, float mouseY);

//==============================================================================
// A crop marker or slice bound at fraction of the area's width.
int markerX (const Box& area, double fraction);
// Within 6 pixels across, anywhere from the area's top to its bottom.
bool hitsMarker (const Box& area, int x, float mouseX, float mouseY);
// Where a marker dragged to mouseX lies, 0 to 1 of the area (0 for an area
// without width).
double fractionAcross (const Box& area, float mouseX);

//==============================================================================
// The envelope of the sample waveform, in fractions of the sample.
struct EnvelopeValues
{
    double start = 0.0, end = 100.0;                                                // percent
    double attack = 0.5, hold = 100.0, decay = 5.0, sustain = 70.0, release = 10.0; // ms, SUS in percent
};

struct EnvelopeShape
{
    double lengthMs = 1.0;
    double s = 0.0, e = 1.0;          // crop
    double a = 0.0, h = 0.0, d = 0.0; // stage spans, the attack at least 5 ms
    double attackEnd = 0.0, holdEnd = 0.0, decayEnd = 0.0;
    double sustain = 0.7;
};

// The sample length in ms, at least 1; 44100 Hz when the rate is not positive.
double envelopeLengthMs (int samples, double rate);
EnvelopeShape envelopeShape (const EnvelopeValues&, double lengthMs);

// Level (0 to 1) and stage at fraction f of the sample: 0 outside, 1 attack,
// 2 hold, 3 decay, 4 release.
struct EnvelopePoint
{
    double level = 0.0;
    int stage = 0;
};
EnvelopePoint envelopeAt (const EnvelopeShape&, double f);

// The inner box the envelope is drawn in, and where a point of it lies.
struct EnvelopeFrame
{
    float x0 = 0.0f, w = 0.0f, h = 0.0f, yc = 0.0f;
};
EnvelopeFrame envelopeFrame (const Box& waveform);
struct PointF
{
    float x = 0.0f, y = 0.0f;
};
PointF envelopePoint (const EnvelopeFrame&, double f, double level);

// Handles 1 attack end, 2 hold end, 3 decay end (its height the sustain).
PointF handlePoint (const EnvelopeFrame&, const EnvelopeShape&, int handle);
// The handle under the mouse, tested decay end first; -1 for none.
int handleAt (const EnvelopeFrame&, const EnvelopeShape&, float mouseX, float mouseY);

// New knob values for a handle dragged to the mouse. REL never falls below
// 5 ms, DEC never below 2 ms; handles 1 and 2 ignore the mouse's height.
EnvelopeValues dragEnvelopeHandle (int handle, const EnvelopeValues&, double lengthMs, const EnvelopeFrame&, float mouseX,
                                   float mouseY);
} // namespace tamril::extractor
