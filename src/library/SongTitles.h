#pragma once

// Display titles of songs, from file names, folder names and the song names
// the analysis service returns, and the title and artist shown for a loaded
// audio file.

#include <juce_core/juce_core.h>

namespace tamril::library
{
// Strips an audio extension, a bracketed tail, whole-song markers, a time
// range in round brackets and an identifier prefix (8 hexadecimal characters
// or only digits before the first "_"), then turns "__SPACE__" and "_" into
// blanks.
juce::String cleanSongTitle (juce::String s);

struct TrackTitleAndArtist
{
    juce::String title;
    juce::String artist{"Unknown Artist"};
};

// The header texts of a loaded audio file: the reader's metadata first, then
// the file's tags, then an "Artist - Title" file name. An unreadable file
// gives its file-name title and "Unknown Artist". Any thread.
TrackTitleAndArtist readTrackTitleAndArtist (const juce::File& audioFile);
} // namespace tamril::library
