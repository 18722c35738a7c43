/*
 * Turns raw names into display titles and finds a title and artist for an audio file.
 * cleanSongTitle is a chain of cuts, each working on what the one before left, so their order
 * matters. readTrackTitleAndArtist starts from the file name, lets the reader's metadata replace
 * it, and goes on to the tags and the dash split only while the artist is still the placeholder.
 */
#include "library/SongTitles.h"

#include "library/AudioTagExtractor.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::library
{
namespace
{
// A first "_" at index 1 to 12, or -1.
int prefixSeparator (const juce::String& s)
{
    const int u = s.indexOfChar ('_');
    return (u >= 1 && u <= 12) ? u : -1;
}
} // namespace

juce::String cleanSongTitle (juce::String s)
{
    if (s.isEmpty())
        return s;

    const auto lower = s.toLowerCase();
    for (auto* ext : {".wav", ".mp3", ".aiff", ".flac"})
        if (lower.endsWith (ext))
        {
            // The folders go too, but only from a name with a listed extension: "songs/Night.MP3"
            // becomes "Night".
            s = s.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
            break;
        }

    if (s.containsChar ('['))
        s = s.upToFirstOccurrenceOf ("[", false, false).trim();

    if (s.containsIgnoreCase ("whole song"))
    {
        // The bracketed forms come first; otherwise the plain ones would leave "()" behind.
        for (auto* marker : {"(Whole Song)", "(Whole_Song)", "Whole Song", "Whole_Song"})
            s = s.replace (marker, "", true);
        s = s.trim();
    }

    // A range marker such as "(0:30-1:45)".
    const int open = s.indexOfChar ('('), close = s.indexOfChar (')');
    if (open >= 0 && open < close)
    {
        const auto inside = s.substring (open + 1, close);
        // "Night (0:30-1:45)" loses its bracket, "Night (Live)" keeps it.
        if (inside.containsAnyOf (":-"))
            s = (s.substring (0, open) + s.substring (close + 1)).trim();
    }

    // An identifier the service puts in front of a name.
    const int u = prefixSeparator (s);
    if (u > 0)
    {
        const auto prefix = s.substring (0, u);
        // "1a2b3c4d_Night" and "07_Night" both become "Night", while "Blue_Night" keeps its first
        // word.
        if ((prefix.length() == 8 && prefix.containsOnly ("0123456789abcdefABCDEF")) || prefix.containsOnly ("0123456789"))
            s = s.substring (u + 1);
    }

    // "__SPACE__" must go before the single underscores, or the word SPACE would stay in the
    // title. Both wait until the prefix test, which needs the "_".
    return s.replace ("__SPACE__", " ").replaceCharacter ('_', ' ').trim();
}

TrackTitleAndArtist readTrackTitleAndArtist (const juce::File& audioFile)
{
    TrackTitleAndArtist t;
    // Replaced before the prefix search, so that the underscores of "__SPACE__" are not taken for
    // a separator.
    t.title = audioFile.getFileNameWithoutExtension().replace ("__SPACE__", " ");
    const int u = prefixSeparator (t.title);
    if (u > 0)
        t.title = t.title.substring (u + 1);

    // Must equal the default of TrackTitleAndArtist::artist, because both later fallbacks compare
    // against it.
    const juce::String unknown ("Unknown Artist");
    {
        juce::AudioFormatManager formats;
        tamril::platform::registerAudioFormats (formats);
        if (std::unique_ptr<juce::AudioFormatReader> reader{formats.createReaderFor (audioFile)})
        {
            const auto& md = reader->metadataValues;
            for (int i = 0; i < md.size(); ++i)
            {
                const auto key = md.getAllKeys()[i].toLowerCase();
                const auto value = md.getAllValues()[i].trim();
                // Each non-empty match overwrites the one before, so of several artist keys the
                // last in the metadata's order wins.
                if (key == "artist" || key == "iart" || key == "author" || key == "authors" || key.contains ("tpe1") || key.contains ("tpe2"))
                {
                    if (value.isNotEmpty())
                        t.artist = value;
                }
                else if (key == "title" || key == "inam" || key.contains ("tit2"))
                {
                    if (value.isNotEmpty())
                        t.title = value;
                }
            }
        }
    }

    if (t.artist == unknown)
    {
        const auto tags = AudioTagExtractor::extractMetadata (audioFile);
        if (tags.artist.isNotEmpty())
            t.artist = tags.artist;
        if (tags.title.isNotEmpty())
            t.title = tags.title;
    }

    if (t.artist == unknown)
    {
        // Splits whatever title stands by now, which may come from tags. In "Echo - Night" the
        // dash is at 4, so the title starts at 7; a title that begins with the dash is left whole.
        const int dash = t.title.indexOf (" - ");
        if (dash > 0)
        {
            t.artist = t.title.substring (0, dash).trim();
            t.title = t.title.substring (dash + 3).trim();
        }
    }
    return t;
}
} // namespace tamril::library
