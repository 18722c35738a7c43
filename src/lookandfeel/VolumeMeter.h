#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

struct Star; // lookandfeel/Star.h

// A stem level meter drawn as a field of drifting sparkles whose size and
// brightness grow with the level. The owner writes level and phase (the
// editor timer advances them) and repaints; the meter changes nothing itself.
class VolumeMeter : public juce::Component
{
public:
    VolumeMeter();
    ~VolumeMeter() override;

    std::vector<Star> sparkles; // 20, scattered at random on construction
    float phase = 0.0f;         // animation time
    float level = 0.0f;         // linear level, 0 silence .. 1 full scale

    float& sparklePhase = phase; // the name the editor's timer uses
    // The stem's colour, kept for the mixer that assigns it; the sparkles
    // themselves are white.
    juce::Colour colour{0xff45a29e};

    void paint (juce::Graphics&) override;

    // The still backdrop (tint and top-down sheen) at the meter's size,
    // drawn once and then copied under the moving sparkles.
    juce::Image backdrop;
    int backdropBuilds = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VolumeMeter)
};
