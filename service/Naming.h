#pragma once

#include <juce_core/juce_core.h>

namespace tamril::service
{
// Names the service hands out or accepts: object keys, song names, folder
// names and address paths. Everything the outside sends is cleaned here
// before it becomes part of a path.
namespace naming
{
// The uploaded file's name made safe as the last element of an object key:
// no path separators or control characters, no two dots in a row, at most
// 200 characters and 200 bytes of UTF-8, never empty.
juce::String cleanFileName (const juce::String& fileName);

// The object key of an upload: "uploads/" + 8 hex digits + "_" + the clean file name.
juce::String objectKey (const juce::String& hexPrefix, const juce::String& fileName);

// The job's song name as the client derives it from the key: the last path
// element, without its last "." and what follows.
juce::String songNameFromKey (const juce::String& key);

// The song folder for an uploaded file name: its base name without the
// extension, with characters that are unsafe in folder names replaced,
// without leading dots; "Untitled" when nothing is left.
juce::String songFolderName (const juce::String& fileName);

// True for a song name the service could have issued: not empty, no path
// separator, no "..", no control character, at most 255 bytes.
bool isValidSongName (const juce::String& name);

// Percent-encodes everything but unreserved ASCII, so the result is plain
// ASCII and safe in an address path.
juce::String percentEncode (const juce::String& text);

// Random lower-case hex digits.
juce::String randomHex (int digits);
} // namespace naming
} // namespace tamril::service
