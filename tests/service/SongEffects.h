#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>
#include <vector>

namespace tamril::test
{
// The processing a recording goes through, for rendered training songs:
// equalisers, compressors, a room, sample-rate conversion and lossy coding.
// Everything is deterministic and causal, and adds no delay: a sound's onset
// stays where it was rendered.

// One RBJ biquad section, processed in place on every channel.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    static Biquad peak (double sampleRate, double hz, double q, double db);
    static Biquad lowShelf (double sampleRate, double hz, double db);
    static Biquad highShelf (double sampleRate, double hz, double db);
    static Biquad highPass (double sampleRate, double hz, double q = 0.7071);
    static Biquad lowPass (double sampleRate, double hz, double q = 0.7071);

    void process (juce::AudioBuffer<float>& buffer, int channel) const;
    void process (juce::AudioBuffer<float>& buffer) const;
};

// Several sections in one pass over each channel. Stretches of silence that
// the filters have rung out of are skipped (a crash's stem is mostly silence).
void processCascade (const std::vector<Biquad>& sections, juce::AudioBuffer<float>& buffer);

// Full-length work buffers of the calling thread, kept from song to song: a
// song needs a dozen, and fresh memory costs more to touch than to clear.
// Buffers taken are given back when this object goes (objects nest).
class WorkBuffers
{
public:
    WorkBuffers();
    ~WorkBuffers();
    WorkBuffers (const WorkBuffers&) = delete;
    WorkBuffers& operator= (const WorkBuffers&) = delete;

    // A cleared buffer of this size, valid while this object lives.
    juce::AudioBuffer<float>& take (int channels, int samples);

private:
    size_t start = 0;
};

// A feed-forward compressor on the channels' common level, without look-ahead.
struct Compressor
{
    double thresholdDb = -18.0, ratio = 4.0, kneeDb = 6.0;
    double attackSeconds = 0.005, releaseSeconds = 0.12;
    double makeUpDb = 0.0;

    void process (juce::AudioBuffer<float>& buffer, double sampleRate) const;
};

// A stereo room: JUCE's reverb behind a pre-delay, fed from a mono send.
struct Room
{
    float size = 0.5f, damping = 0.5f, width = 0.8f;
    double preDelaySeconds = 0.01;

    // Adds the room's answer to send into out (both stereo, the same length).
    void process (const juce::AudioBuffer<float>& send, juce::AudioBuffer<float>& out, double sampleRate, float wet) const;
};

// Converts between rates with a symmetric windowed-sinc kernel: no delay,
// and a low-pass below the lower rate's Nyquist frequency.
juce::AudioBuffer<float> resampleAudio (const juce::AudioBuffer<float>& in, double inRate, double outRate, int outLength);

// Codes and decodes the audio with Ogg Vorbis in memory at one of the
// writer's quality options (0 lowest); the result is aligned with the input.
// False (in untouched) when the codec is unavailable.
bool vorbisRoundTrip (juce::AudioBuffer<float>& audio, double sampleRate, int quality);

// A gentle saturation for loud masters: tanh with a drive, normalised.
void saturate (juce::AudioBuffer<float>& audio, float drive);

double rmsOf (const juce::AudioBuffer<float>& b);
} // namespace tamril::test
