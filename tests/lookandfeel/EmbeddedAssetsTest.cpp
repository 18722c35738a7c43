/*
 * Covers the artwork and text parsing that the looks draw on: PNG icons, the choice of icon for a
 * pad name, SVG drawings and colour texts. The icon tests read the embedded bytes through
 * BinaryData and compare them with what PadIcons hands out, so both must refer to the same
 * resources. The SVG tests go from text to drawable to rendered pixels, and bad input has to end
 * in a null drawable or a zero colour.
 */
#include "lookandfeel/ColourText.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "lookandfeel/PadIcons.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
// The defaults match no expected icon, so a header that could not be read fails the comparisons.
// The colour type starts at -1 because 0 is a real PNG value, greyscale.
struct PngHeader
{
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
};

PngHeader readHeader (const char* data, int size)
{
    // The signature, then the IHDR chunk: length, "IHDR", width, height,
    // bit depth, colour type.
    const auto* b = reinterpret_cast<const unsigned char*> (data);
    // 26 bytes reach just past the colour type: 8 of signature, 4 of length, 4 of chunk name, 4 +
    // 4 of dimensions, then two single bytes. The size is tested first so that the comparisons do
    // not read beyond shorter data.
    if (size < 26 || std::memcmp (b, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp (b + 12, "IHDR", 4) != 0)
        return {};
    // PNG stores its numbers with the highest byte first. The bytes 00 00 02 01 give (2 << 8) | 1
    // = 513, the height of the tom icon.
    auto be32 = [b] (int at)
    { return (int)((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]); };
    return {be32 (16), be32 (20), b[24], b[25]};
}

TEST (EmbeddedIcons, AreRgbaPngsOfTheirStatedSizesAndDecode)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    // The tom is one row taller than the others, which the image cache test below uses to
    // recognise it.
    const Case cases[]{{"kick_png", 512, 512}, {"snare_png", 512, 512}, {"hihat_png", 512, 512}, {"open_hat_png", 512, 512}, {"tom_png", 512, 513}, {"clap_png", 512, 512}, {"maracas_png", 512, 512}, {"crash_png", 512, 512}, {"perc_png", 512, 512}, {"temp_binary_data_2", 512, 512}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (c.name, size);
        ASSERT_NE (data, nullptr);
        const auto header = readHeader (data, size);
        EXPECT_EQ (header.width, c.width);
        EXPECT_EQ (header.height, c.height);
        EXPECT_EQ (header.bitDepth, 8);
        EXPECT_EQ (header.colourType, 6); // truecolour with alpha

        const auto image = juce::ImageCache::getFromMemory (data, size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_TRUE (image.hasAlphaChannel());
        // Artwork, not an empty canvas: the middle of every icon is drawn.
        int opaque = 0;
        // Samples the middle 256 x 256 pixels in steps of 8, which makes 32 x 32 = 1024 points.
        // More than 50 of them must be over half opaque.
        for (int y = 128; y < 384; y += 8)
            for (int x = 128; x < 384; x += 8)
                opaque += image.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
        EXPECT_GT (opaque, 50);
    }
}

TEST (PadIcons, FirstMatchingNameWinsAndEverythingElseIsPercussion)
{
    const std::pair<const char*, const char*> cases[]{
        {"KICK", "kick_png"}, {"SNARE 2", "snare_png"}, {"C HAT 2", "hihat_png"}, {"O HAT", "open_hat_png"}, {"TOM 1", "tom_png"}, {"CLAP", "clap_png"}, {"SHAKER", "maracas_png"}, {"CRASH", "crash_png"}, {"RIDE 2", "crash_png"}, {"SPLASH", "crash_png"}, {"PERC", "perc_png"}, {"", "perc_png"}, {"KICK TOM", "kick_png"}, // the kick test comes first
        {"TOM O HAT", "open_hat_png"},                                                                                                                                                                                                                                                                                          // the open hat test comes before the tom
        {"tom", "perc_png"},                                                                                                                                                                                                                                                                                                    // names are matched as written (upper case)
    };
    for (const auto& [pad, icon] : cases)
    {
        SCOPED_TRACE (pad);
        const auto chosen = PadIcons::forPadName (pad);
        EXPECT_STREQ (chosen.name, icon);
        int size = 0;
        // This compares addresses, not contents: the chosen icon has to point at the embedded
        // resource itself. The name above is compared as text.
        EXPECT_EQ (chosen.data, BinaryData::getNamedResource (icon, size));
        EXPECT_EQ (chosen.size, size);
    }
}

TEST (PadIcons, DecodedIconsComeFromTheImageCache)
{
    const auto first = PadIcons::imageForPadName ("TOM 1");
    const auto second = PadIcons::imageForPadName ("TOM 2");
    ASSERT_TRUE (first.isValid());
    // A height of 513 shows that the tom was chosen and not the percussion fallback, which is 512
    // high.
    EXPECT_EQ (first.getHeight(), 513);
    EXPECT_EQ (first.getPixelData(), second.getPixelData()); // decoded once, shared
}

TEST (SvgDrawables, MalformedOrMissingTextGivesNoDrawable)
{
    // Covers a null pointer, blank text, an unfinished tag, a path that is not closed and plain
    // words. Each has to be turned down without a partial drawable coming back.
    const char* bad[]{nullptr, "", "   ", "<svg", "<svg><path d=\"M0 0\"></svg>", "not xml at all"};
    for (const auto* text : bad)
    {
        // The trace message needs real text, so the null case gets a label of its own.
        SCOPED_TRACE (text == nullptr ? "(null)" : text);
        EXPECT_EQ (EmbeddedAssets::createDrawableFromSvgString (text), nullptr);
    }
}

TEST (SvgDrawables, EmbeddedArtParsesToItsViewBox)
{
    struct Case
    {
        const char* name;
        const char* svg;
        float width, height;
    };
    const Case cases[]{{"wordmark", EmbeddedAssets::wordmarkSvg, 165.0f, 26.0f},
                       {"trash", EmbeddedAssets::trashSvg, 24.0f, 24.0f},
                       {"bell", EmbeddedAssets::bellSvg, 24.0f, 24.0f},
                       {"library", EmbeddedAssets::librarySvg, 24.0f, 24.0f},
                       {"circle-play", EmbeddedAssets::circlePlaySvg, 24.0f, 24.0f},
                       {"circle-pause", EmbeddedAssets::circlePauseSvg, 24.0f, 24.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto drawable = EmbeddedAssets::createDrawableFromSvgString (c.svg);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        // Checks the extent of the drawing loosely, since artwork need not touch the edges of its
        // view box. The wordmark must be wider than 82.5 and may reach at most 166 across and 27
        // down, one unit over its box.
        EXPECT_GT (bounds.getWidth(), c.width * 0.5f);
        EXPECT_LE (bounds.getRight(), c.width + 1.0f);
        EXPECT_LE (bounds.getBottom(), c.height + 1.0f);
    }
}

TEST (SvgDrawables, WordmarkLettersAreFilledWithCountersCutOut)
{
    auto wordmark = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::wordmarkSvg);
    ASSERT_NE (wordmark, nullptr);
    // Twice the 165 x 26 view box, to match the scale of 2 used for drawing.
    juce::Image image (juce::Image::ARGB, 330, 52, true);
    {
        juce::Graphics g (image);
        wordmark->draw (g, 1.0f, juce::AffineTransform::scale (2.0f));
    }
    // The T's stem, inside the A's counter, and the gap between letters.
    EXPECT_GT (image.getPixelAt (2 * (11 + 11), 2 * 15).getAlpha(), 0xF0);
    // Sample points are written in drawing units and doubled like the picture: (11 + 39, 12)
    // becomes pixel (100, 24). Alpha must be exactly 0, so the points have to keep clear of the
    // smoothed letter edges.
    EXPECT_EQ (image.getPixelAt (2 * (11 + 39), 2 * 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (2 * (11 + 25), 2 * 13).getAlpha(), 0);
}

TEST (ColourText, ParsesEightAndSixDigitTexts)
{
    // The hash is optional, letter case does not matter and spaces around the text are ignored. A
    // wrong digit, or a count other than six or eight, gives 0, which is fully transparent black.
    const std::pair<const char*, juce::uint32> cases[]{
        {"#FF45A29E", 0xff45a29e},
        {"#2500E5FF", 0x2500e5ff},
        {"#A0E8FF", 0xffa0e8ff}, // six digits: opaque
        {"ff66fcf1", 0xff66fcf1},
        {" #FF020203 ", 0xff020203},
        {"#GG000000", 0},
        {"#FFF", 0},
        {"#FF0000001", 0},
        {"", 0},
    };
    for (const auto& [text, argb] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (ColourText::fromText (text).getARGB(), argb);
    }
}
} // namespace
