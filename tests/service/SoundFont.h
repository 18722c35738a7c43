#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace tamril::test
{
// A reader and a small one-shot player for SoundFont 2 banks (and their
// Ogg-Vorbis-compressed ".sf3" form), enough to play General MIDI drum kits
// and a few melodic presets with exact control over when each note sounds:
// key and velocity ranges, root key and tuning, loops, the volume envelope,
// attenuation, pan, a low-pass filter and exclusive classes (a closed hi-hat
// chokes the open one). Samples are decoded when first used.
class SoundFont
{
public:
    // Loads the file's preset, instrument and sample tables; null with a
    // message in error when it is not a sound font we can read.
    static std::unique_ptr<SoundFont> load (const juce::File& file, juce::String* error = nullptr);

    struct PresetId
    {
        int bank = 0, program = 0;
        bool operator<(const PresetId& o) const { return bank != o.bank ? bank < o.bank : program < o.program; }
    };

    bool hasPreset (int bank, int program) const;
    juce::String presetName (int bank, int program) const;
    std::vector<PresetId> presets() const;

    // One note to play. seconds: how long the key is held (the release
    // follows); the voice also ends where a one-shot sample ends.
    struct Note
    {
        int bank = 128, program = 0;
        int key = 36;
        int velocity = 100;
        double time = 0; // seconds
        double seconds = 0.3;
        double cents = 0;   // extra tuning
        float gain = 1.0f;  // extra linear gain
        float pan = 0.0f;   // extra pan, -1 .. 1
        double damping = 0; // seconds of an extra exponential decay (0: none), a muffled drum
    };

    // Adds the note into a stereo (or mono) buffer at the given rate. Returns
    // the exclusive class of the note (0: none) so that callers can choke.
    int render (const Note& note, juce::AudioBuffer<float>& out, double sampleRate,
                double chokeAt = -1.0) const;

    // The exclusive class a note would take (0: none).
    int exclusiveClass (int bank, int program, int key, int velocity) const;

    // The instrument and sample names of the zones a note would play, as
    // "instrument: sample" (empty when the key plays nothing): a kit's keys
    // are checked against what they really hold.
    juce::StringArray soundNames (int bank, int program, int key, int velocity) const;

private:
    SoundFont() = default;

    struct Zone
    {
        std::map<int, int> gens; // generator -> amount
        int keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
        int link = -1; // instrument index (preset zone) or sample index (instrument zone)
    };
    struct Group
    {
        juce::String name;
        std::vector<Zone> zones;
        Zone global;
    };
    struct SampleHeader
    {
        juce::String name;
        juce::uint32 start = 0, end = 0, loopStart = 0, loopEnd = 0, rate = 44100;
        int originalPitch = 60, correction = 0, type = 1;
    };
    struct Decoded
    {
        std::vector<float> data;
        juce::int64 loopStart = 0, loopEnd = 0;
    };
    struct Voice
    {
        const SampleHeader* sample = nullptr;
        int sampleIndex = 0;
        int instrument = 0;
        std::map<int, int> gens;
    };

    std::vector<Voice> voicesFor (int bank, int program, int key, int velocity) const;
    const Decoded& decoded (int sampleIndex) const;

    // The file stays mapped, not read: the largest banks hold hundreds of
    // megabytes of which a song plays a few.
    std::unique_ptr<juce::MemoryMappedFile> mapped;
    juce::MemoryBlock copy;
    const char* fileData = nullptr;
    size_t smplOffset = 0, smplSize = 0;
    bool compressed = false;
    std::map<PresetId, Group> presetTable;
    std::vector<Group> instruments;
    std::vector<SampleHeader> samples;
    mutable std::map<int, Decoded> cache;
    mutable juce::CriticalSection cacheLock;
};
} // namespace tamril::test
