#pragma once

namespace tamril::analysis
{
// The sound settings of one version of one sample-extractor pad: crop,
// level, pan, envelope, pitch, character, a three-band equaliser, reverse and
// normalise. A plain value; the extractor keeps one per pad and version, the
// one-shot renderer turns one into audio.
struct PadSettings
{
    double start = 0.0;                            // crop start, percent of the source
    double length = 100.0;                         // crop END (not its length), percent of the source
    double gain = 0.0;                             // dB
    double pan = 0.0;                              // -100 (left) .. 100 (right)
    double delay = 0.0;                            // envelope, ms
    double attack = 0.5;                           // ms
    double hold = 100.0;                           // ms
    double decay = 5.0;                            // ms
    double sustain = 70.0;                         // percent
    double release = 10.0;                         // ms
    double pitch = 0.0;                            // semitones
    double fine = 0.0;                             // cents
    double drive = 0.0;                            // percent
    double punch = 0.0;                            // percent
    double tone = 0.0;                             // -50 .. 50, 0 flat
    double width = 50.0;                           // percent, 50 unchanged
    float eqLowFreq = 100.0f, eqLowGain = 0.0f;    // low shelf, Hz and dB
    float eqMidFreq = 1000.0f, eqMidGain = 0.0f;   // peak
    float eqHighFreq = 8000.0f, eqHighGain = 0.0f; // high shelf
    bool reverse = false;
    bool normalize = false; // GAIN sits at the normalising gain
};

// The same settings held to the widest ranges the extractor's controls and
// equaliser allow; a value that is not a number takes the default. Settings
// read back from a file can hold anything, and the renderer must neither
// allocate without bound nor run its filters unstable.
PadSettings withinControlRanges (const PadSettings& settings);
} // namespace tamril::analysis
