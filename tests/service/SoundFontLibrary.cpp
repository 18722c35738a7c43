/*
 * Loads sound fonts, patches and audio files on first request, keeps them for the life of the
 * library, and plays drum notes from them. The three getters work alike: under one lock they look
 * the name up, load it if it is new and return a pointer the library still owns. A failed load is
 * stored as null, so it is not tried again, and later calls report a general message. playDrum
 * chooses between a font preset and a file per key, then renders after the getter has released the
 * lock.
 */
#include "service/SoundFontLibrary.h"

namespace tamril::test
{
juce::File soundFontFile (const juce::String& fileName)
{
    // The sf3 path is returned without a check that it exists, so callers must test it, as get
    // does.
    const juce::File root ("/usr/share/sounds");
    const auto sf2 = root.getChildFile ("sf2").getChildFile (fileName);
    return sf2.existsAsFile() ? sf2 : root.getChildFile ("sf3").getChildFile (fileName);
}

const SoundFont* SoundFontLibrary::get (const juce::String& fileName, juce::String* error)
{
    // Held while loading, so two threads asking for one font load it once. The pointer handed out
    // stays valid because entries are not removed.
    const std::lock_guard<std::mutex> guard (lock);
    auto it = fonts.find (fileName);
    if (it == fonts.end())
    {
        const auto file = soundFontFile (fileName);
        juce::String message;
        auto font = file.existsAsFile() ? SoundFont::load (file, &message) : nullptr;
        // An empty message means that the loader gave no reason, as when the file is absent and
        // load was not called.
        if (font == nullptr && message.isEmpty())
            message = "the sound font " + fileName + " is not installed";
        if (font == nullptr && error != nullptr)
            *error = message;
        it = fonts.emplace (fileName, std::move (font)).first;
    }
    else if (it->second == nullptr && error != nullptr)
        *error = "the sound font " + fileName + " cannot be loaded";
    return it->second.get();
}

const GusPatch* SoundFontLibrary::patch (const juce::String& path, juce::String* error)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto it = patches.find (path);
    if (it == patches.end())
    {
        juce::String message;
        auto p = GusPatch::load (juce::File (path), &message);
        if (p == nullptr && error != nullptr)
            *error = message;
        it = patches.emplace (path, std::move (p)).first;
    }
    else if (it->second == nullptr && error != nullptr)
        *error = "cannot load " + path;
    return it->second.get();
}

const AudioSample* SoundFontLibrary::sample (const juce::String& path, juce::String* error)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto it = samples.find (path);
    if (it == samples.end())
    {
        juce::String message;
        auto s = AudioSample::load (juce::File (path), &message);
        if (s == nullptr && error != nullptr)
            *error = message;
        it = samples.emplace (path, std::move (s)).first;
    }
    else if (it->second == nullptr && error != nullptr)
        *error = "cannot load " + path;
    return it->second.get();
}

int SoundFontLibrary::playDrum (const KitSource& source, const SoundFont::Note& note, juce::AudioBuffer<float>& out,
                                double sampleRate, double chokeAt, juce::String* error)
{
    // Must not take the lock here: the getters take it themselves, and std::mutex cannot be locked
    // twice by one thread.
    if (source.files.empty())
    {
        const auto* font = get (source.font, error);
        if (font == nullptr)
            return -1;
        // The kit's bank and program replace those in the note, whose key picks the drum.
        auto n = note;
        n.bank = source.bank;
        n.program = source.program;
        return font->render (n, out, sampleRate, chokeAt);
    }
    const auto it = source.files.find (note.key);
    if (it == source.files.end() || it->second.isEmpty())
    {
        if (error != nullptr)
            *error = "the kit plays nothing on key " + juce::String (note.key);
        return -1;
    }
    // Layers split the velocity range evenly, softest first.
    const int layers = it->second.size();
    // With three layers, velocity 43 gives 42 * 3 / 127 = 0, 44 gives 1 and 100 gives 2.
    const int layer = std::clamp ((std::clamp (note.velocity, 1, 127) - 1) * layers / 127, 0, layers - 1);
    const auto& path = it->second[layer];
    // Recorded one-shots come at any level; a common peak keeps the kit's
    // pieces in a plausible balance (the song sets each piece's level).
    constexpr float kPeak = 0.7f;
    auto n = note;
    if (path.endsWithIgnoreCase (".pat"))
    {
        const auto* p = patch (path, error);
        if (p == nullptr)
            return -1;
        // A peak of 0.35 doubles the gain. The floor prevents a division by zero on silence and
        // limits the boost to 7000.
        n.gain *= kPeak / std::max (1.0e-4f, p->peak());
        p->render (n, out, sampleRate, true, chokeAt);
        // Sounds from files report no exclusive class.
        return 0;
    }
    const auto* s = sample (path, error);
    if (s == nullptr)
        return -1;
    n.gain *= kPeak / std::max (1.0e-4f, s->peak());
    s->render (n, out, sampleRate, -1, chokeAt);
    return 0;
}

SoundFontLibrary& SoundFontLibrary::shared()
{
    // Goes with JUCE's other shut-down objects, before JUCE counts what is
    // left alive (its mapped files); a plain static would outlive that count.
    struct Holder : juce::DeletedAtShutdown
    {
        SoundFontLibrary library;
    };
    // JUCE deletes the holder at shut-down, so nothing here may delete it, and the reference must
    // not be used after that.
    static auto* holder = new Holder();
    return holder->library;
}
} // namespace tamril::test
