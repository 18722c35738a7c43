#pragma once

// One point of the three-band waveform: the largest absolute value, over one
// block of 256 samples of the mono signal, of the low, mid and high bands and
// of the signal itself, each between 0 and 1.
struct ThreeBandPoint
{
    float low = 0.0f, mid = 0.0f, high = 0.0f, full = 0.0f;
};
