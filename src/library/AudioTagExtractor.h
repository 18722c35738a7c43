#pragma once

// Artist, album, title, year and the embedded cover picture of an audio file.
// Three tag formats are parsed here byte by byte (ID3v2 in MP3 and other
// files, FLAC metadata blocks, MP4 "ilst" items in M4A, MP4 and AAC files);
// what they leave empty comes from the metadata the audio readers expose.
//
// Tags come from files the user picked up anywhere, so every length in them
// is checked against the bytes actually present before it is used, and a
// truncated or crafted tag only ends its parser early.

#include <juce_core/juce_core.h>

namespace juce
{
class Image;
}

class AudioTagExtractor
{
public:
    struct TrackMetadata
    {
        juce::String artist, album, title, year;
    };

    // Any thread. A missing file or a folder gives the empty record. Each
    // field keeps the first value a source supplies.
    static TrackMetadata extractMetadata (const juce::File& audioFile);

    // The embedded picture's encoded bytes (a front cover preferred), without
    // decoding them. False when the file carries none. Any thread.
    static bool extractArtworkData (const juce::File& audioFile, juce::MemoryBlock& picture);

    // The embedded picture decoded into `image`; false when there is none or
    // it cannot be decoded. When saveTo is not the empty file the picture is
    // also written there as JPEG (quality 0.92); a failed save leaves the
    // result true. Any thread.
    //
    // Decoding needs the graphics module, so this one is built into the app
    // library (AudioTagArtwork.cpp); everything else here is plain parsing.
    static bool extractArtwork (const juce::File& audioFile, juce::Image& image, const juce::File& saveTo);

    // The parsers. Each positions the stream itself; a null record skips
    // texts, a null block skips pictures.
    struct Detail
    {
        static void parseId3v2 (juce::InputStream&, TrackMetadata*, juce::MemoryBlock*);
        static void parseFlac (juce::InputStream&, TrackMetadata*, juce::MemoryBlock*);
        static void parseMp4Stream (juce::InputStream&, TrackMetadata*, juce::MemoryBlock*);
        static void parseMp4Boxes (const juce::uint8* data, size_t size, TrackMetadata*, juce::MemoryBlock*);

        // The 28-bit value of four sync-safe bytes (7 bits each, most
        // significant first).
        static juce::uint32 readSyncSafe32 (const juce::uint8* bytes);

        // An ID3 text frame's content: byte 0 the encoding, then the text.
        static juce::String decodeId3Text (const juce::uint8* data, size_t size);

        // UTF-8 up to the first zero byte; a broken sequence becomes U+FFFD.
        static juce::String decodeUtf8 (const juce::uint8* data, size_t size);

        // Boxes nested deeper than this are not walked: real files need
        // five levels (moov/udta/meta/ilst/item), and a crafted file must
        // not recurse without end.
        static constexpr int kMaxMp4Depth = 12;
    };

    // The largest tag or "moov" box read into memory.
    static constexpr juce::int64 kMaxTagBytes = 67108864;
};
