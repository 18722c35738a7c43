#pragma once

#include "service/AudioSample.h"
#include "service/GusPatch.h"
#include "service/Kit.h"
#include "service/SoundFont.h"

#include <map>
#include <memory>
#include <mutex>

namespace tamril::test
{
// Where the system's sound fonts live; the path of a font file name.
juce::File soundFontFile (const juce::String& fileName);

// Loaded sound fonts, GUS patches and audio files, shared by name: each loads
// once, and what is loaded stays read-only, so songs on several threads can
// share one library.
class SoundFontLibrary
{
public:
    const SoundFont* get (const juce::String& fileName, juce::String* error = nullptr);
    const GusPatch* patch (const juce::String& path, juce::String* error = nullptr);
    const AudioSample* sample (const juce::String& path, juce::String* error = nullptr);

    // Plays a drum note of a kit's source: the source's preset, or the sound
    // at the note's key (the layer its velocity picks), a patch or audio file
    // at its recorded pitch and brought to a common peak level. Returns the
    // note's exclusive class (0: none), or -1 when the source cannot play it.
    int playDrum (const KitSource& source, const SoundFont::Note& note, juce::AudioBuffer<float>& out,
                  double sampleRate, double chokeAt = -1.0, juce::String* error = nullptr);

    // The library the training songs share within a process.
    static SoundFontLibrary& shared();

private:
    std::mutex lock;
    std::map<juce::String, std::unique_ptr<SoundFont>> fonts;
    std::map<juce::String, std::unique_ptr<GusPatch>> patches;
    std::map<juce::String, std::unique_ptr<AudioSample>> samples;
};
} // namespace tamril::test
