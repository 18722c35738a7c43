#pragma once

#include "service/SoundFont.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tamril::test
{
// One recorded sample played as a note, for the players that are not sound
// fonts (GUS patches, plain audio files): the sample's data, its loop, the
// pitch it is played at and a volume envelope of straight lines in decibels.
struct SampleVoice
{
    const float* left = nullptr;
    const float* right = nullptr; // null: a mono sample
    juce::int64 length = 0;
    double sampleRate = 44100.0;

    // The loop (sample positions, end exclusive): played while the key is
    // held, and through the release as well when loopsInRelease.
    bool loops = false, pingPong = false, loopsInRelease = false;
    double loopStart = 0, loopEnd = 0;

    double pitchRatio = 1.0; // played frequency against the recorded one

    // The envelope: from startDb each segment moves to its level at its
    // speed. With sustains, the last level holds while the key is down;
    // without, the segments run to their end whatever the key does. After the
    // key (or a choke), the release segments run from wherever the level is;
    // without release segments the voice fades out in releaseSeconds.
    struct Segment
    {
        double db = 0.0;
        double dbPerSecond = 1.0e6;
    };
    double startDb = 0.0;
    std::vector<Segment> segments;
    bool sustains = true;
    std::vector<Segment> release;
    double releaseSeconds = 0.01;

    float gain = 1.0f;    // level of the sample itself (velocity, patch volume)
    float balance = 0.0f; // the sample's own pan, -1 .. 1
};

// Adds a voice into a mono or stereo buffer at outRate: note.time, seconds
// (how long the key is held), gain, pan, cents and damping are used as the
// sound-font player uses them; chokeAt (seconds, < 0: none) ends the note
// early with a short fade.
void renderSampleVoice (const SampleVoice& voice, const SoundFont::Note& note, juce::AudioBuffer<float>& out,
                        double outRate, double chokeAt = -1.0);

// Where a rendered sound starts: the first sample reaching kOnsetThreshold
// of the buffer's peak (channel 0); -1 when the buffer is silent. A training
// song's hit is labelled where its note, rendered alone for 80 ms, starts by
// this measure.
constexpr float kOnsetThreshold = 0.0316f; // -30 dB
int soundStart (const juce::AudioBuffer<float>& buffer);

// The level of a GUS envelope offset (0 .. 255) in decibels, and the speed of
// one of its rates in decibels per second: the volume is logarithmic, about
// 96 dB over the whole range.
double gusEnvelopeDb (int offset);
double gusEnvelopeDbPerSecond (int rate);
} // namespace tamril::test
