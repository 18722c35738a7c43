// A sound the user picks as a metronome click (WAV, AIFF, MP3 or FLAC),
// copied into the library's "Metronome" folder as "click_high.wav".
//
// Input: the first byte picks the chosen file's extension and the export bit
// depth; the rest is the file. A click that is refused leaves the old click
// (and everything else in the folder) as it was; one that is taken is a WAV
// of at most ten seconds in the chosen bit depth.

#include "FuzzSupport.h"

#include "library/MetronomeClickImport.h"
#include "platform/AudioFormats.h"

namespace
{
using namespace tamril;

const char* const kExtensions[] = {".wav", ".aiff", ".aif", ".mp3", ".flac", ".WAV", ".ogg"};
const int kBitDepths[] = {16, 24, 32};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        platform::registerAudioFormats (formats);

    fuzz::InputReader input (data, size);
    const auto choice = input.takeByte();
    const juce::String extension (kExtensions[choice % std::size (kExtensions)]);
    const int bits = kBitDepths[(choice / std::size (kExtensions)) % std::size (kBitDepths)];

    const auto root = fuzz::freshFolder ("metronome_click");
    const auto metronome = root.getChildFile ("Metronome");
    const auto target = metronome.getChildFile (library::kHighClickFile);
    metronome.getChildFile (library::kLowClickFile).replaceWithText ("low click");
    target.replaceWithText ("old click");
    const auto chosen = root.getChildFile ("chosen" + extension);
    fuzz::writeInputFile (chosen, input.restData(), input.restSize());

    const auto before = fuzz::snapshotFolder (metronome);
    const auto result = library::importMetronomeClick (formats, chosen, target, bits);
    const auto after = fuzz::snapshotFolder (metronome);

    TAMRIL_FUZZ_CHECK ((result == library::ClickImportResult::unsupportedType) == !library::isSupportedClickFile (chosen));
    if (result != library::ClickImportResult::updated)
    {
        TAMRIL_FUZZ_CHECK (fuzz::firstDifference (before, after).isEmpty());
        return 0;
    }

    // Only the click changed, into a WAV the program can play.
    auto expected = before;
    expected.erase (library::kHighClickFile);
    auto rest = after;
    rest.erase (library::kHighClickFile);
    TAMRIL_FUZZ_CHECK (fuzz::firstDifference (expected, rest).isEmpty());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> click (wav.createReaderFor (target.createInputStream().release(), true));
    TAMRIL_FUZZ_CHECK (click != nullptr);
    TAMRIL_FUZZ_CHECK ((int)click->bitsPerSample == bits);
    TAMRIL_FUZZ_CHECK (click->sampleRate > 0.0);
    return 0;
}
