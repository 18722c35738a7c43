/*
 * Loads an audio file whole into float vectors, one per side, and renders it by lending them to a
 * SampleVoice that does the mixing.
 */
#include "service/AudioSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace tamril::test
{
std::unique_ptr<AudioSample> AudioSample::load (const juce::File& file, juce::String* error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // The upper bound, 67,108,864 samples or about 25 minutes at 44.1 kHz, keeps the length within
    // the int used below.
    if (reader == nullptr || reader->lengthInSamples <= 1 || reader->lengthInSamples > (1 << 26))
    {
        if (error != nullptr)
            *error = "cannot read the audio file " + file.getFullPathName();
        return nullptr;
    }
    std::unique_ptr<AudioSample> s (new AudioSample());
    const int n = (int)reader->lengthInSamples;
    const int channels = std::min (2, (int)reader->numChannels);
    juce::AudioBuffer<float> b (channels, n);
    reader->read (&b, 0, n, 0, true, channels > 1);
    s->rate = reader->sampleRate > 0 ? reader->sampleRate : 44100.0;
    s->left.assign (b.getReadPointer (0), b.getReadPointer (0) + n);
    if (channels > 1)
        s->right.assign (b.getReadPointer (1), b.getReadPointer (1) + n);
    s->peakLevel = b.getMagnitude (0, n);
    return s;
}

void AudioSample::render (const SoundFont::Note& note, juce::AudioBuffer<float>& out, double outRate, int rootKey,
                          double chokeAt) const
{
    SampleVoice v;
    // The voice only borrows these vectors, which stay untouched during the call. A null right
    // side marks a mono sound.
    v.left = left.data();
    v.right = right.empty() ? nullptr : right.data();
    v.length = (juce::int64)left.size();
    v.sampleRate = rate;
    // Twelve keys above the root gives 2.0, an octave up; a negative root keeps the recorded
    // pitch.
    v.pitchRatio = rootKey < 0 ? 1.0 : std::pow (2.0, (note.key - rootKey) / 12.0);
    v.releaseSeconds = rootKey < 0 ? 0.03 : 0.12;
    renderSampleVoice (v, note, out, outRate, chokeAt);
}
} // namespace tamril::test
