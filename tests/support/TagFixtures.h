#pragma once

// Tagged audio files built byte by byte: ID3v2 tags (2.2 to 2.4), FLAC
// metadata blocks, MP4 boxes and RIFF INFO chunks, for the tag reader's
// tests and everything that reads tags through it.

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <vector>

namespace tamril::test::tags
{
using Bytes = std::vector<juce::uint8>;

Bytes bytes (const char* text);                  // the characters, no terminator
Bytes join (std::initializer_list<Bytes> parts); // concatenation
Bytes be32 (juce::uint32 v);
Bytes le32 (juce::uint32 v);
Bytes syncSafe (juce::uint32 v);

// ID3v2: a frame of version 2.3 (plain size) or 2.4 (sync-safe size), a 2.2
// frame, and the whole tag with its 10-byte header.
Bytes id3Frame (const char* id, const Bytes& data, int major = 3, juce::uint8 flags2 = 0);
Bytes id3v22Frame (const char* id, const Bytes& data);
Bytes id3Tag (int major, juce::uint8 flags, const Bytes& frames);

// Text frame contents.
Bytes latin1 (const char* text);                                               // encoding 0
Bytes utf8 (const juce::String& text);                                         // encoding 3
Bytes utf16 (std::initializer_list<juce::uint16> units, bool littleEndianBom); // encoding 1 with a mark

// An APIC frame's content (encoding 0, MIME "image/png", description "d").
Bytes apic (int pictureType, const Bytes& picture);

// FLAC: "fLaC", then the blocks (the last one flagged last).
Bytes flacBlock (int type, const Bytes& data, bool last);
Bytes vorbisComments (std::initializer_list<const char*> comments);
Bytes flacPicture (int pictureType, const Bytes& picture);
Bytes flacStream (std::initializer_list<Bytes> blocks); // STREAMINFO first

// MP4: a box, an "ilst" item with one "data" child, and an M4A file with
// the items in moov/udta/meta/ilst.
Bytes mp4Box (const char* type, const Bytes& content);
Bytes mp4Item (const char* type, const Bytes& payload);
Bytes m4aFile (const Bytes& ilstItems);

// A short 8-bit mono WAV whose only tags are RIFF INFO chunks.
Bytes wavWithInfo (const char* artist, const char* title);

// A small PNG picture (w x h, one solid colour).
Bytes pngPicture (int width, int height, juce::uint32 argb = 0xff3366cc);

bool write (const juce::File& file, const Bytes& content);
} // namespace tamril::test::tags
