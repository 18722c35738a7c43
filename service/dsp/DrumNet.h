#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace tamril::service
{
// The trained drum network, loaded from its model file: per frame of the
// drum features (DrumFeatures, 100 a second) the likelihood that each of the
// nine drum classes is struck there, that a beat falls there and that a bar
// starts there. The thresholds that turn each class's activation into hits
// were fitted with it and travel in the same file.
//
// Only this class's source includes libtorch; its users see plain vectors.
// Running is safe from several threads at once.
class DrumNet
{
public:
    static constexpr int numOutputs = 11;
    static constexpr int beatOutput = 9, downbeatOutput = 10;

    // Per output, numFrames values in 0..1.
    struct Activations
    {
        int numFrames = 0;
        std::array<std::vector<float>, numOutputs> outputs;
    };

    // The model file, or null with a message that names it.
    static std::unique_ptr<DrumNet> load (const juce::File& file, juce::String& error);

    // Where the service looks for its model when no other is named: beside
    // its own executable.
    static juce::File defaultFile();
    static constexpr const char* fileName = "drum_model.tdm";

    ~DrumNet();

    // features: numFrames x numBands values from DrumFeatures::compute.
    Activations run (const std::vector<float>& features, int numFrames) const;

    // The activation a peak must reach to be a hit (or a beat) of an output.
    float threshold (int output) const;

    int numBands() const;

    // What the model file says of itself (sizes, training run), for logs.
    juce::String description() const;

private:
    struct Impl;
    explicit DrumNet (std::unique_ptr<Impl>);
    std::unique_ptr<Impl> impl;
};
} // namespace tamril::service
