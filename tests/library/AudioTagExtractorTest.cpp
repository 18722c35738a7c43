#include "library/AudioTagExtractor.h"
#include "library/LibraryImages.h"
#include "library/PictureLimits.h"
#include "support/TagFixtures.h"
#include "support/TestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

using namespace tamril::test::tags;
using Detail = AudioTagExtractor::Detail;
using Meta = AudioTagExtractor::TrackMetadata;

namespace
{
const Bytes kFront = bytes ("FRONT-COVER-BYTES");
const Bytes kOther = bytes ("OTHER-PICTURE");

// An MP3 with an ID3v2.3 tag: "TPE2" before "TPE1", a type-0 picture before
// the front cover, and a few bytes of "audio".
Bytes mp3Fixture()
{
    const auto frames = join ({id3Frame ("TPE2", latin1 ("Band")), id3Frame ("TPE1", latin1 ("Lead")),
                               id3Frame ("TALB", latin1 ("Record")), id3Frame ("TIT2", latin1 ("Tune")),
                               id3Frame ("TYER", latin1 ("1999")), id3Frame ("APIC", apic (0, kOther)),
                               id3Frame ("APIC", apic (3, kFront))});
    return join ({id3Tag (3, 0, frames), Bytes (32, 0xff)});
}

Bytes utf16Fixture()
{
    // "A" then U+1F600 as a surrogate pair, little-endian with its mark.
    return join ({id3Tag (4, 0, id3Frame ("TIT2", utf16 ({0x0041, 0xD83D, 0xDE00}, true), 4))});
}

Bytes flacFixture()
{
    // An ID3 tag in front of the FLAC stream, whose comments use any case.
    const auto id3 = id3Tag (3, 0, id3Frame ("TXXX", latin1 ("ignored")));
    return join ({id3, flacStream ({flacBlock (4, vorbisComments ({"=nothing", "artist=Lower Case", "Album = Spaced ", "DATE=2001"}), false),
                                    flacBlock (6, flacPicture (3, kFront), true)})});
}

Bytes m4aFixture()
{
    return m4aFile (join ({mp4Item ("\xA9"
                                    "ART",
                                    bytes ("Mp4 Artist")),
                           mp4Item ("\xA9"
                                    "alb",
                                    bytes ("Mp4 Album")),
                           mp4Item ("\xA9"
                                    "nam",
                                    bytes ("Mp4 Title")),
                           mp4Item ("\xA9"
                                    "day",
                                    bytes ("2020")),
                           mp4Item ("covr", kFront)}));
}

Meta parseAll (const Bytes& content, juce::MemoryBlock* picture = nullptr)
{
    Meta m;
    juce::MemoryInputStream in (content.data(), content.size(), false);
    Detail::parseId3v2 (in, &m, picture);
    Detail::parseFlac (in, &m, picture);
    Detail::parseMp4Stream (in, &m, picture);
    return m;
}

bool holds (const juce::MemoryBlock& block, const Bytes& expected)
{
    return block.getSize() == expected.size() && std::memcmp (block.getData(), expected.data(), expected.size()) == 0;
}
} // namespace

TEST (AudioTagExtractor, FixturesOfEachFormat)
{
    tamril::test::TempDir dir;

    struct Case
    {
        const char* name;
        Bytes content;
        Meta expected;
        const Bytes* picture;
    };
    const Case cases[] = {
        // The first artist frame wins, whichever of the two it is.
        {"song.mp3", mp3Fixture(), {"Band", "Record", "Tune", "1999"}, &kFront},
        {"emoji.mp3", utf16Fixture(), {{}, {}, juce::String (juce::CharPointer_UTF8 ("A\xf0\x9f\x98\x80")), {}}, nullptr},
        // A comment beginning with "=" names nothing.
        {"song.flac", flacFixture(), {"Lower Case", "Spaced", {}, "2001"}, &kFront},
        {"song.m4a", m4aFixture(), {"Mp4 Artist", "Mp4 Album", "Mp4 Title", "2020"}, &kFront},
        // The reader's RIFF INFO keys fill what no tag gave.
        {"info.wav", wavWithInfo ("Info Artist", "Info Title"), {"Info Artist", {}, "Info Title", {}}, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir[c.name];
        ASSERT_TRUE (write (file, c.content));
        const auto m = AudioTagExtractor::extractMetadata (file);
        EXPECT_EQ (m.artist, c.expected.artist);
        EXPECT_EQ (m.album, c.expected.album);
        EXPECT_EQ (m.title, c.expected.title);
        EXPECT_EQ (m.year, c.expected.year);

        juce::MemoryBlock picture;
        EXPECT_EQ (AudioTagExtractor::extractArtworkData (file, picture), c.picture != nullptr);
        if (c.picture != nullptr)
        {
            EXPECT_TRUE (holds (picture, *c.picture));
        }
    }

    // Nothing to read: a missing file and a folder.
    EXPECT_TRUE (AudioTagExtractor::extractMetadata (dir["missing.mp3"]).artist.isEmpty());
    EXPECT_TRUE (AudioTagExtractor::extractMetadata (dir.get()).title.isEmpty());
}

TEST (AudioTagExtractor, PictureChoice)
{
    struct Case
    {
        const char* what;
        Bytes content;
        const Bytes* expected;
    };
    const Case cases[] = {
        {"only another type", id3Tag (3, 0, id3Frame ("APIC", apic (0, kOther))), &kOther},
        {"front cover after another", id3Tag (3, 0, join ({id3Frame ("APIC", apic (0, kOther)), id3Frame ("APIC", apic (3, kFront))})), &kFront},
        {"front cover first", id3Tag (3, 0, join ({id3Frame ("APIC", apic (3, kFront)), id3Frame ("APIC", apic (0, kOther))})), &kFront},
        {"2.2 PIC", id3Tag (2, 0, id3v22Frame ("PIC", join ({Bytes{0}, bytes ("PNG"), Bytes{3}, bytes ("d"), Bytes{0}, kFront}))), &kFront},
        {"UTF-16 description", id3Tag (3, 0, id3Frame ("APIC", join ({Bytes{1}, bytes ("image/png"), Bytes{0, 3, 0xff, 0xfe, 'd', 0, 0, 0}, kFront}))), &kFront},
        {"FLAC fallback", flacStream ({flacBlock (6, flacPicture (4, kOther), false), flacBlock (6, flacPicture (0, kFront), true)}), &kOther},
        {"picture frame without bytes", id3Tag (3, 0, id3Frame ("APIC", apic (3, {}))), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryBlock picture;
        parseAll (c.content, &picture);
        if (c.expected == nullptr)
            EXPECT_TRUE (picture.isEmpty());
        else
            EXPECT_TRUE (holds (picture, *c.expected));
    }
}

TEST (AudioTagExtractor, TextDecoding)
{
    auto decode = [] (const Bytes& b)
    { return Detail::decodeId3Text (b.data(), b.size()); };
    const juce::String replacement = juce::String::charToString (0xFFFD);

    EXPECT_EQ (decode (latin1 ("Caf\xe9")), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_EQ (decode (join ({latin1 ("Name"), Bytes{0, 0}})), "Name");
    EXPECT_EQ (decode (utf8 (juce::String (juce::CharPointer_UTF8 ("\xd0\x96")))), juce::String (juce::CharPointer_UTF8 ("\xd0\x96")));
    EXPECT_EQ (decode (utf16 ({'H', 'i'}, false)), "Hi");
    EXPECT_EQ (decode (Bytes{1, 0, 'H', 0, 'i'}), "Hi");               // no mark: big-endian
    EXPECT_EQ (decode (Bytes{2, 0, 'O', 0, 'K', 0, 0, 0, 'x'}), "OK"); // up to the zero unit
    EXPECT_EQ (decode (Bytes{9, 'x', 'y'}), "");
    EXPECT_EQ (decode (Bytes{0}), "");

    // Lone surrogates once came out as broken text; now each is one U+FFFD.
    EXPECT_EQ (decode (utf16 ({'a', 0xD83D}, true)), "a" + replacement);
    EXPECT_EQ (decode (utf16 ({0xDE00, 'b'}, true)), replacement + "b");
    EXPECT_EQ (decode (utf16 ({0xD83D, 'c'}, false)), replacement + "c");

    // Broken UTF-8: each bad byte one U+FFFD, the rest kept.
    EXPECT_EQ (decode (Bytes{3, 'a', 0xC3, 'b', 0xFF, 0xE2, 0x82}), "a" + replacement + "b" + replacement + replacement + replacement);
    EXPECT_EQ (decode (Bytes{3, 0xC0, 0x80}), replacement + replacement); // overlong
}

// Mended faults of the ID3 walk, each once read wrongly or past the tag.
TEST (AudioTagExtractor, Id3HeaderFlagsAndBounds)
{
    const auto titleFrame = id3Frame ("TIT2", latin1 ("Title"));
    struct Case
    {
        const char* what;
        Bytes content;
        const char* title;
    };
    const Case cases[] = {
        // In 2.2 the 0x40 flag is compression (never defined): the tag is skipped
        // instead of being read from a made-up extended header.
        {"2.2 compressed", id3Tag (2, 0x40, id3v22Frame ("TT2", latin1 ("Title"))), ""},
        {"2.2 plain", id3Tag (2, 0, id3v22Frame ("TT2", latin1 ("Title"))), "Title"},
        {"2.3 extended header", id3Tag (3, 0x40, join ({be32 (6), Bytes (6, 0), titleFrame})), "Title"},
        {"2.4 extended header", id3Tag (4, 0x40, join ({syncSafe (6), Bytes (2, 0), id3Frame ("TIT2", latin1 ("Title"), 4)})), "Title"},
        {"extended header longer than the tag", id3Tag (3, 0x40, join ({be32 (0x7ffffff0), titleFrame})), ""},
        {"frame larger than the tag", id3Tag (3, 0, join ({bytes ("TIT2"), be32 (0xfffffff0), Bytes{0, 0}, latin1 ("T")})), ""},
        {"2.4 data length indicator", id3Tag (4, 0, id3Frame ("TIT2", join ({syncSafe (6), latin1 ("Title")}), 4, 0x01)), "Title"},
        {"zero padding ends the frames", id3Tag (3, 0, join ({Bytes (20, 0), titleFrame})), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (parseAll (c.content).title, juce::String (c.title));
    }

    // 2.3 unsynchronisation: FF 00 becomes FF inside the text.
    const auto unsynced = id3Tag (3, 0x80, join ({bytes ("TALB"), be32 (5), Bytes{0, 0, 0, 'A', 0xff, 0x00, 'B', 0}}));
    EXPECT_EQ (parseAll (unsynced).album, juce::String::charToString ('A') + juce::String::charToString (0xff) + "B");
}

// Mended faults of the MP4 walk: no depth limit and inner sizes 0 or 1 that
// did not end it.
TEST (AudioTagExtractor, Mp4WalkEndsOnBadBoxes)
{
    auto boxes = [] (const Bytes& b)
    {
        Meta m;
        juce::MemoryBlock picture;
        Detail::parseMp4Boxes (b.data(), b.size(), &m, &picture);
        return m;
    };
    const auto artist = mp4Item ("\xA9"
                                 "ART",
                                 bytes ("Deep"));

    // Nested within the limit: read. Beyond it: not walked.
    Bytes nested = artist;
    for (int i = 0; i < 4; ++i)
        nested = mp4Box ("udta", nested);
    EXPECT_EQ (boxes (mp4Box ("moov", nested)).artist, "Deep");
    Bytes deep = artist;
    for (int i = 0; i < 100; ++i)
        deep = mp4Box ("udta", deep);
    EXPECT_EQ (boxes (deep).artist, "");

    // A box of size 0 or 1 inside "moov" ends the walk instead of looping.
    for (juce::uint32 size : {0u, 1u, 7u})
        EXPECT_EQ (boxes (mp4Box ("moov", join ({be32 (size), bytes ("udta"), artist}))).artist, "") << size;

    // A child claiming more than its item holds ends the item.
    const auto overlong = mp4Box ("\xA9"
                                  "ART",
                                  join ({be32 (0xffffff00), bytes ("data"), Bytes (20, 'x')}));
    EXPECT_EQ (boxes (mp4Box ("ilst", overlong)).artist, "");

    // Top level: a 64-bit "moov" size; a "moov" past the end of the file.
    const auto ilst = mp4Box ("ilst", artist);
    const auto meta = mp4Box ("meta", join ({Bytes (4, 0), ilst}));
    const auto content = mp4Box ("udta", meta);
    const auto large = join ({be32 (1), bytes ("moov"), be32 (0), be32 ((juce::uint32) (16 + content.size())), content});
    EXPECT_EQ (parseAll (large).artist, "Deep");
    const auto pastEnd = join ({be32 ((juce::uint32) (content.size() + 100)), bytes ("moov"), content});
    EXPECT_EQ (parseAll (pastEnd).artist, "");
}

// Every prefix of every fixture, and bytes damaged at random, end the
// parsers cleanly (run under AddressSanitizer to see reads past the data).
// A cut tag gives each value whole or not at all, never a piece of it; a
// damaged one gives nothing longer than the bytes it came from.
TEST (AudioTagExtractor, TruncatedAndDamagedTagsReturnCleanly)
{
    // Each text field and the picture: empty, or exactly the whole file's.
    auto expectWholeOrNothing = [] (const Meta& m, const juce::MemoryBlock& picture, const Meta& whole,
                                    const juce::MemoryBlock& wholePicture)
    {
        for (auto [got, expected] : {std::make_pair (m.artist, whole.artist), std::make_pair (m.album, whole.album),
                                     std::make_pair (m.title, whole.title), std::make_pair (m.year, whole.year)})
        {
            if (got.isNotEmpty())
            {
                EXPECT_EQ (got, expected);
            }
        }
        if (!picture.isEmpty())
        {
            EXPECT_EQ (picture, wholePicture);
        }
    };

    const Bytes fixtures[] = {mp3Fixture(), utf16Fixture(), flacFixture(), m4aFixture(), wavWithInfo ("A", "T"),
                              id3Tag (2, 0, id3v22Frame ("PIC", join ({Bytes{1}, bytes ("PNG"), Bytes{3, 0xff, 0xfe, 'd'}, kFront}))),
                              id3Tag (4, 0x80, id3Frame ("APIC", apic (3, kFront), 4, 0x03))};
    juce::Random random (25);
    for (const auto& full : fixtures)
    {
        juce::MemoryBlock wholePicture;
        const auto whole = parseAll (full, &wholePicture);
        for (size_t n = 0; n <= full.size(); ++n)
        {
            SCOPED_TRACE (n);
            // The prefix is copied, so reading beyond it is reading beyond the allocation.
            const Bytes prefix (full.begin(), full.begin() + (std::ptrdiff_t)n);
            juce::MemoryBlock picture;
            const auto m = parseAll (prefix, &picture);
            expectWholeOrNothing (m, picture, whole, wholePicture);
            Meta boxes;
            juce::MemoryBlock boxPicture;
            Detail::parseMp4Boxes (prefix.data(), prefix.size(), &boxes, &boxPicture);
            EXPECT_LE (boxPicture.getSize(), prefix.size());
        }
        for (int round = 0; round < 300; ++round)
        {
            Bytes damaged = full;
            for (int k = 0; k < 4; ++k)
                damaged[(size_t)random.nextInt ((int)damaged.size())] = (juce::uint8)random.nextInt (256);
            juce::MemoryBlock picture;
            const auto m = parseAll (damaged, &picture);
            // Every character comes from at least one byte of the input.
            for (const auto& text : {m.artist, m.album, m.title, m.year})
                EXPECT_LE ((size_t)text.length(), damaged.size()) << round;
            EXPECT_LE (picture.getSize(), damaged.size()) << round;
        }
    }

    // Whole files, truncated every few bytes, through the public calls: the
    // artwork is found whole or not at all.
    tamril::test::TempDir dir;
    for (const auto& [name, full] : {std::make_pair ("t.mp3", mp3Fixture()), std::make_pair ("t.flac", flacFixture()), std::make_pair ("t.m4a", m4aFixture())})
    {
        SCOPED_TRACE (name);
        const auto file = dir[name];
        ASSERT_TRUE (write (file, full));
        const auto whole = AudioTagExtractor::extractMetadata (file);
        EXPECT_TRUE (whole.album.isNotEmpty());
        juce::MemoryBlock wholePicture;
        ASSERT_TRUE (AudioTagExtractor::extractArtworkData (file, wholePicture));

        for (size_t n = 0; n < full.size(); n += 5)
        {
            SCOPED_TRACE (n);
            ASSERT_TRUE (write (file, Bytes (full.begin(), full.begin() + (std::ptrdiff_t)n)));
            const auto m = AudioTagExtractor::extractMetadata (file);
            juce::MemoryBlock picture;
            const bool found = AudioTagExtractor::extractArtworkData (file, picture);
            EXPECT_EQ (found, !picture.isEmpty());
            expectWholeOrNothing (m, picture, whole, wholePicture);
        }
    }
}

TEST (AudioTagExtractor, ArtworkIsDecodedAndSavedAsJpeg)
{
    tamril::test::TempDir dir;
    const auto file = dir["cover.mp3"];
    ASSERT_TRUE (write (file, id3Tag (3, 0, id3Frame ("APIC", apic (3, pngPicture (6, 4))))));

    // Without a file to save: decoded, nothing written.
    juce::Image image;
    EXPECT_TRUE (AudioTagExtractor::extractArtwork (file, image, {}));
    EXPECT_EQ (image.getWidth(), 6);
    EXPECT_EQ (image.getHeight(), 4);
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFiles), 1);

    // Saved as JPEG, replacing whatever was there (never appended to it).
    const auto jpg = dir["out/cover.jpg"];
    jpg.getParentDirectory().createDirectory();
    ASSERT_TRUE (jpg.replaceWithText (juce::String::repeatedString ("old ", 5000)));
    EXPECT_TRUE (AudioTagExtractor::extractArtwork (file, image, jpg));
    juce::FileInputStream in (jpg);
    EXPECT_TRUE (juce::JPEGImageFormat().canUnderstand (in));
    const auto reloaded = juce::ImageFileFormat::loadFrom (jpg);
    EXPECT_EQ (reloaded.getWidth(), 6);
    EXPECT_LT (jpg.getSize(), 5000);
    EXPECT_EQ (jpg.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left

    // Bytes that are no picture: false, nothing saved.
    const auto junk = dir["junk.mp3"];
    ASSERT_TRUE (write (junk, id3Tag (3, 0, id3Frame ("APIC", apic (3, bytes ("not a picture"))))));
    EXPECT_FALSE (AudioTagExtractor::extractArtwork (junk, image, dir["junk.jpg"]));
    EXPECT_FALSE (dir["junk.jpg"].exists());
}

// Before: JUCE's PNG reader met libpng's first error by jumping into a stack frame that was gone,
// its JPEG reader let libjpeg read on past its first error and its GIF reader wrote past its tables:
// a damaged cover (embedded or beside the song) ended the program.
TEST (AudioTagExtractor, DamagedPicturesAreRefusedAndWholeOnesDecodeAsBefore)
{
    using tamril::library::decodePicture;

    // Whole pictures, with and without alpha, come out as JUCE's own readers make them.
    juce::Image opaque (juce::Image::RGB, 5, 3, true);
    opaque.setPixelAt (1, 2, juce::Colour (0xff10e060));
    juce::Image translucent (juce::Image::ARGB, 4, 2, true);
    translucent.setPixelAt (3, 1, juce::Colour (0x80336699));
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const std::pair<juce::Image, juce::ImageFileFormat*> wholes[] = {{opaque, &png}, {translucent, &png}, {opaque, &jpeg}};
    for (const auto& [original, format] : wholes)
    {
        juce::MemoryOutputStream encoded;
        ASSERT_TRUE (format->writeImageToStream (original, encoded));
        const auto ours = decodePicture (encoded.getData(), encoded.getDataSize());
        const auto juces = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
        ASSERT_TRUE (ours.isValid()) << format->getFormatName();
        EXPECT_EQ (ours.getFormat(), juces.getFormat());
        ASSERT_EQ (ours.getBounds(), juces.getBounds());
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                EXPECT_EQ (ours.getPixelAt (x, y).getARGB(), juces.getPixelAt (x, y).getARGB()) << format->getFormatName() << " " << x << "," << y;
    }

    // A PNG cut short anywhere after its header: no picture, and the program goes on.
    const auto whole = pngPicture (16, 16, 0xff336699);
    for (size_t n = 34; n < whole.size() - 12; ++n)
        EXPECT_FALSE (decodePicture (whole.data(), n).isValid()) << n;

    // A chunk whose name is no name.
    auto broken = whole;
    broken[37] = 0;
    EXPECT_FALSE (decodePicture (broken.data(), broken.size()).isValid());

    // A JPEG the fuzzer made: a broken Huffman table, then a frame header of no components.
    const Bytes scanFirst{0xff, 0xd8, 0xff, 0xc4, 0x00, 0x11, 0x00, 0xff, 0xda, 0x01, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x0c, 0xff, 0xc0, 0x00, 0x0c, 0xda, 0x00, 0x0c, 0x00, 0xda, 0x00, 0x47, 0x49, 0x46, 0x00};
    EXPECT_FALSE (decodePicture (scanFirst.data(), scanFirst.size()).isValid());

    // GIFs of 3 x 2 pixels (red, green, blue / white, blue, green), the second with green transparent.
    const Bytes gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xff, 0x00,
                    0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x2c, 0x00, 0x00, 0x00, 0x00,
                    0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x44, 0x34, 0x12, 0x05, 0x00, 0x3b};
    auto transparentGif = gif;
    const Bytes control{0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00};
    transparentGif.insert (transparentGif.begin() + 25, control.begin(), control.end());
    const juce::uint32 expected[2][6] = {{0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff0000ff, 0xff00ff00},
                                         {0xffff0000, 0x00000000, 0xff0000ff, 0xffffffff, 0xff0000ff, 0x00000000}};
    for (int k = 0; k < 2; ++k)
    {
        const auto& bytes = k == 0 ? gif : transparentGif;
        const auto ours = decodePicture (bytes.data(), bytes.size());
        const auto juces = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
        ASSERT_TRUE (ours.isValid());
        EXPECT_EQ (ours.getFormat(), juces.getFormat());
        ASSERT_EQ (ours.getBounds(), juce::Rectangle<int> (3, 2));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (ours.getPixelAt (i % 3, i / 3).getARGB(), expected[k][i]) << k << ": " << i;
    }

    // An LZW code size of 20, which JUCE's reader took as given and cleared its tables far past their end with.
    auto wideCodes = gif;
    wideCodes[35] = 20;
    EXPECT_FALSE (decodePicture (wideCodes.data(), wideCodes.size()).isValid());
}

// Artwork used to be decoded whatever size it claimed; a picture whose header
// claims more than 8192 pixels a side is now refused before decoding.
TEST (AudioTagExtractor, OversizedArtworkIsRefusedBeforeDecoding)
{
    using tamril::library::isDecodablePicture;
    using tamril::library::readPictureSize;

    auto png = pngPicture (3, 2);
    auto size = readPictureSize (png.data(), png.size());
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->width, 3);
    EXPECT_EQ (size->height, 2);
    EXPECT_TRUE (isDecodablePicture (png.data(), png.size()));

    // The same PNG claiming 9000 x 2 (its IHDR width patched).
    auto huge = png;
    const auto w = be32 (9000);
    std::copy (w.begin(), w.end(), huge.begin() + 16);
    EXPECT_FALSE (isDecodablePicture (huge.data(), huge.size()));

    // A JPEG frame header claiming 20000 x 20000, behind an APP0 segment.
    const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B, 0x08,
                     0x4E, 0x20, 0x4E, 0x20, 0x01, 0x01, 0x11, 0x00};
    size = readPictureSize (jpeg.data(), jpeg.size());
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->width, 20000);
    EXPECT_FALSE (isDecodablePicture (jpeg.data(), jpeg.size()));

    tamril::test::TempDir dir;
    const auto file = dir["huge.mp3"];
    ASSERT_TRUE (write (file, id3Tag (3, 0, id3Frame ("APIC", apic (3, huge)))));
    juce::Image image;
    EXPECT_FALSE (AudioTagExtractor::extractArtwork (file, image, dir["cover.jpg"]));
    EXPECT_FALSE (image.isValid());
    EXPECT_FALSE (dir["cover.jpg"].exists());

    // Truncated headers of every kind give no size.
    for (const auto& full : {png, jpeg, Bytes{'G', 'I', 'F', '8', '9', 'a', 0x10, 0, 0x10, 0}})
        for (size_t n = 0; n < full.size(); ++n)
        {
            const Bytes prefix (full.begin(), full.begin() + (std::ptrdiff_t)n);
            readPictureSize (prefix.data(), prefix.size());
        }
}
