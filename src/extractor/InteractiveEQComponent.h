#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <atomic>

// The sample extractor's three-band equaliser display. It reads the
// processor's analyser snapshot through two pointers its owner hands it; they
// stay valid for as long as the processor lives.
class InteractiveEQComponent : public juce::Component
{
public:
    struct Band
    {
        float frequency = 1000.0f;
        float gainDb = 0.0f;
    };

    Band bands[3] { { 100.0f, 0.0f }, { 1000.0f, 0.0f }, { 8000.0f, 0.0f } }; // low shelf, peak, high shelf

    float* analyserBuffer = nullptr;            // 4096 floats, not owned
    std::atomic<bool>* analyserReady = nullptr; // not owned

    std::array<float, 1024> spectrum {}; // magnitudes shown behind the curve

    // The display starts again from silence: the pending analyser block is
    // dropped and the shown spectrum zeroed.
    void clearSpectrum()
    {
        if (analyserReady != nullptr)
            analyserReady->store (false);
        spectrum.fill (0.0f);
        repaint();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff07090d)); }
};
