/*
 * Binds the two picture callbacks to the tag extractor and the waveform renderer; the image passed
 * to extractArtwork is discarded, since the callback's purpose is the cover file.
 */
#include "library/SongFolderPictures.h"

#include "library/AudioTagExtractor.h"
#include "library/WaveformGenerator.h"

namespace tamril::library
{
cloud::SongFolderPictures songFolderPictures()
{
    cloud::SongFolderPictures pictures;
    pictures.saveCover = [] (const juce::File& source, const juce::File& cover)
    {
        juce::Image image;
        AudioTagExtractor::extractArtwork (source, image, cover);
    };
    pictures.renderWaveform = [] (const juce::File& projectFolder)
    { WaveformGenerator::generateWaveformPng (projectFolder); };
    return pictures;
}
} // namespace tamril::library
