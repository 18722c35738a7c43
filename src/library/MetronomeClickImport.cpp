/*
 * Tests a chosen sound by its extension and then by opening it, and only then hands the reader to
 * writeReaderToWav, so a refused file never starts a write.
 */
#include "library/MetronomeClickImport.h"
#include "library/WavExport.h"

namespace tamril::library
{
bool isSupportedClickFile (const juce::File& file)
{
    // getFileExtension returns the dot as well, so the entries carry it.
    static const juce::StringArray kExtensions{".wav", ".aiff", ".aif", ".mp3", ".flac"};
    return kExtensions.contains (file.getFileExtension().toLowerCase());
}

ClickImportResult importMetronomeClick (juce::AudioFormatManager& formats, const juce::File& chosen,
                                        const juce::File& target, int bitsPerSample)
{
    if (!isSupportedClickFile (chosen))
        return ClickImportResult::unsupportedType;

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (chosen));
    if (reader == nullptr || reader->sampleRate <= 0.0)
        return ClickImportResult::unreadable;

    return writeReaderToWav (*reader, target, bitsPerSample) ? ClickImportResult::updated : ClickImportResult::notWritten;
}
} // namespace tamril::library
