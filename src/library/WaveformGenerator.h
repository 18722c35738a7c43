#pragma once

// The waveform thumbnail of a library project, "waveform.png": 400 x 120
// pixels of stacked stem envelopes mirrored about the centre line (bass
// nearest the centre, then other, vocals, and drums outermost), or one
// envelope for a project without the four stems. Rendered once per project
// so the library tables never decode audio.

#include <juce_graphics/juce_graphics.h>

class WaveformGenerator
{
public:
    static constexpr int width = 400, height = 120;

    // Writes the project folder's "waveform.png". Nothing is written (an
    // older picture stays) when the folder or its audio cannot be read. Any
    // thread; calls on different threads do not share state.
    static void generateWaveformPng (const juce::File& projectFolder);
};
