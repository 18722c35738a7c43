#pragma once

#include "service/SampleVoice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace tamril::test
{
// A Gravis UltraSound patch (".pat", "GF1PATCH110"): one instrument of
// samples, each for a range of pitches, with its root pitch, loop, balance and
// a six-stage envelope. Drum patches play as one-shots at their recorded
// pitch, without loop or envelope, as patch players treat drum sets; melodic
// patches play their loop while the key is held and follow the envelope.
class GusPatch
{
public:
    static std::unique_ptr<GusPatch> load (const juce::File& file, juce::String* error = nullptr);
    static std::unique_ptr<GusPatch> loadFromMemory (const void* data, size_t size, juce::String* error = nullptr);

    // Sample mode bits.
    enum Mode
    {
        sixteenBit = 1,
        unsignedData = 2,
        looping = 4,
        pingPong = 8,
        reverse = 16,
        sustain = 32,
        envelope = 64
    };

    struct Wave
    {
        std::vector<float> data;
        double sampleRate = 44100.0;
        double loopStart = 0, loopEnd = 0; // sample positions, with their fractions
        double lowHz = 0, highHz = 0, rootHz = 261.626;
        int modes = 0;
        float balance = 0.0f; // -1 .. 1
        std::array<int, 6> rates{}, offsets{};
        int scaleFactor = 1024; // 0: every key plays the root pitch
    };

    const std::vector<Wave>& waves() const { return waveList; }
    int masterVolume() const { return volume; }
    // The largest sample value (a drum patch's level for mixing).
    float peak() const;

    // Adds a note into a mono or stereo buffer. asDrum: the first wave, at
    // its recorded pitch (note.key only picks the wave of melodic patches).
    void render (const SoundFont::Note& note, juce::AudioBuffer<float>& out, double sampleRate, bool asDrum,
                 double chokeAt = -1.0) const;

private:
    GusPatch() = default;
    std::vector<Wave> waveList;
    int volume = 127;
};
} // namespace tamril::test
