#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace tamril::test
{
// A thumbnail with a settable length and peak that counts its drawing calls
// and remembers the zoom of the last one. Drawing fills the middle third of
// the area in the current colour.
class FakeThumbnail : public juce::AudioThumbnailBase
{
public:
    double length = 30.0;
    bool fullyLoaded = true;
    float peak = 0.0f;
    int drawCalls = 0;
    float lastZoom = -1.0f;

    void clear() override {}
    bool setSource (juce::InputSource* s) override
    {
        delete s;
        return false;
    }
    void setReader (juce::AudioFormatReader* r, juce::int64) override { delete r; }
    bool loadFrom (juce::InputStream&) override { return false; }
    void saveTo (juce::OutputStream&) const override {}
    int getNumChannels() const noexcept override { return 1; }
    double getTotalLength() const noexcept override { return length; }
    void drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, double, double, int, float zoom) override
    {
        ++drawCalls;
        lastZoom = zoom;
        g.fillRect (area.reduced (0, area.getHeight() / 3));
    }
    void drawChannels (juce::Graphics&, const juce::Rectangle<int>&, double, double, float) override {}
    bool isFullyLoaded() const noexcept override { return fullyLoaded; }
    juce::int64 getNumSamplesFinished() const noexcept override { return 0; }
    float getApproximatePeak() const override { return peak; }
    void getApproximateMinMax (double, double, int, float& lo, float& hi) const noexcept override
    {
        lo = -peak;
        hi = peak;
    }
    juce::int64 getHashCode() const override { return 1; }
    void reset (int, double, juce::int64) override {}
    void addBlock (juce::int64, const juce::AudioBuffer<float>&, int, int) override {}
};
} // namespace tamril::test
