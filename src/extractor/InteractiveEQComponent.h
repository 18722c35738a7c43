#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

// The sample extractor's three-band equaliser: a low shelf, a peak and a high
// shelf whose nodes the user drags over a live spectrum of the processor's
// analyser output. It owns only the display and the band values; the
// extractor stores them with the pad and the one-shot renderer applies them.
// The arithmetic lives in EqMaths.
class InteractiveEQComponent : public juce::Component, private juce::Timer
{
public:
    struct Band
    {
        float frequency = 1000.0f;
        float gainDb = 0.0f;
        juce::Colour colour{0xff45a29e};
    };

    InteractiveEQComponent();
    ~InteractiveEQComponent() override;

    Band bands[3]{{100.0f, 0.0f}, {1000.0f, 0.0f}, {8000.0f, 0.0f}}; // low shelf, peak, high shelf
    int draggedBand = -1;

    // The processor's analyser block and its hand-over flag, not owned: while
    // the flag is false only the audio thread writes the block, while it is
    // true only our timer reads it, and clearing the flag hands it back.
    float* analyserBuffer = nullptr; // 4096 floats
    std::atomic<bool>* analyserReady = nullptr;

    juce::Array<float> spectrum; // 128 display levels, 0 to 1

    std::function<void()> onBandChanged, onDragStart, onDragEnd;

    // The display starts again from silence: the pending analyser block is
    // dropped and the shown spectrum zeroed.
    void clearSpectrum();

    // One 16 ms tick: a fresh analyser block raises the levels, every tick
    // lets them fall. Returns true when a level changed (and so repainted).
    bool updateSpectrum();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::dsp::FFT fft{11};
    juce::dsp::WindowingFunction<float> window{2048, juce::dsp::WindowingFunction<float>::hann, true};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveEQComponent)
};
