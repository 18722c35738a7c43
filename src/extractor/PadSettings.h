#pragma once

// The sound settings of one version of one sample-extractor pad: a plain
// value that the extractor's controls show, the one-shot renderer plays and
// the session edits document stores. The extractor knows it as
// SampleExtractorComponent::PadSettings.
struct PadSettings
{
    double start = 0.0, length = 100.0, gain = 0.0, pan = 0.0, delay = 0.0, attack = 0.5, hold = 100.0,
           decay = 5.0, sustain = 70.0, release = 10.0, pitch = 0.0, fine = 0.0, drive = 0.0, punch = 0.0,
           tone = 0.0, width = 50.0;
    float eqLowFreq = 100.0f, eqLowGain = 0.0f, eqMidFreq = 1000.0f, eqMidGain = 0.0f,
          eqHighFreq = 8000.0f, eqHighGain = 0.0f;
    bool reverse = false, normalize = false;
};
