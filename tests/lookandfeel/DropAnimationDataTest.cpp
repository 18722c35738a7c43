/*
 * Checks the embedded animation first as raw tables, then as pictures. The chunks must join into
 * one blob, and the offsets and sizes must cut that blob into 400 adjoining frames. decodeFrame
 * takes its slice by those same tables, so a wrong offset surfaces in the picture tests as an
 * image that does not load. The last test compares decoded frames with one another and saves a
 * contact sheet.
 */
#include "lookandfeel/DropItAnimData.h"
#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
juce::Image decodeFrame (size_t i)
{
    // There is no range check here: i must be below 400, the length of both tables.
    const auto& blob = DropItAnimData::getContiguousBlob();
    return juce::ImageFileFormat::loadFrom (static_cast<const char*> (blob.getData()) + DropItAnimData::offsets[i],
                                            DropItAnimData::sizes[i]);
}

// Counts differences on every second column and row, so two 600 x 360 frames give at most 300 x
// 180 = 54000. The bounds come from a alone, so b should have the same size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

TEST (DropAnimationData, FourHundredFramesInSixteenKilobyteChunks)
{
    // Asserted, not merely expected, because the loops below index both tables up to 399.
    ASSERT_EQ (DropItAnimData::offsets.size(), 400u);
    ASSERT_EQ (DropItAnimData::sizes.size(), 400u);

    size_t total = 0;
    for (size_t i = 0; i < DropItAnimData::blobChunks.size(); ++i)
    {
        const auto size = DropItAnimData::blobChunks[i].size;
        if (i + 1 < DropItAnimData::blobChunks.size())
            EXPECT_EQ (size, 16384u) << "chunk " << i;
        else
            EXPECT_TRUE (size > 0 && size <= 16384u);
        total += size;
    }

    // The frames follow one another without gaps and fill the joined data.
    juce::uint32 expectedOffset = 0;
    for (size_t i = 0; i < 400; ++i)
    {
        EXPECT_EQ (DropItAnimData::offsets[i], expectedOffset) << "frame " << i;
        EXPECT_GT (DropItAnimData::sizes[i], 0u);
        expectedOffset += DropItAnimData::sizes[i];
    }
    EXPECT_EQ ((size_t)expectedOffset, total);

    const auto& blob = DropItAnimData::getContiguousBlob();
    EXPECT_EQ (blob.getSize(), total);
    EXPECT_EQ (&blob, &DropItAnimData::getContiguousBlob()); // joined once per process
    const auto& last = DropItAnimData::blobChunks.back();
    // The last chunk must sit at the very end of the joined data, which catches chunks joined in
    // the wrong order even when the total size is right.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (blob.getData()) + total - last.size, last.data, last.size), 0);
}

TEST (DropAnimationData, EveryFrameDecodesToATransparent600By360Image)
{
    for (size_t i = 0; i < 400; ++i)
    {
        const auto frame = decodeFrame (i);
        ASSERT_TRUE (frame.isValid()) << "frame " << i;
        ASSERT_EQ (frame.getWidth(), 600);
        ASSERT_EQ (frame.getHeight(), 360);
        ASSERT_TRUE (frame.hasAlphaChannel());
        // The corners stay clear: the animation sits over the start page.
        ASSERT_EQ (frame.getPixelAt (0, 0).getAlpha(), 0) << "frame " << i;
        ASSERT_EQ (frame.getPixelAt (599, 359).getAlpha(), 0) << "frame " << i;
    }
}

TEST (DropAnimationData, LoopsSeamlesslyAndMovesAroundTheLanding)
{
    const auto first = decodeFrame (0), last = decodeFrame (399), landing = decodeFrame (200),
               afterLanding = decodeFrame (240);
    // Last to first is one ordinary step of the idle loop, the landing is not.
    const auto loopStep = differingPixels (last, first);
    // If the first frame and the landing differ in 8000 samples, for example, the step from frame
    // 399 to frame 0 must stay below 2000.
    EXPECT_LT (loopStep, differingPixels (first, landing) / 4);
    EXPECT_GT (differingPixels (landing, afterLanding), loopStep);

    // A contact sheet of the loop, to look at.
    juce::Image sheet (juce::Image::ARGB, 1200, 360, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff030406));
        const int picks[]{0, 120, 180, 200, 215, 240, 270, 330};
        // Four thumbnails to a row at half size: k = 5 lands at (300, 180).
        for (int k = 0; k < 8; ++k)
            g.drawImage (decodeFrame ((size_t)picks[k]), (k % 4) * 300, (k / 4) * 180, 300, 180, 0, 0, 600, 360);
    }
    juce::ImageComponent view;
    view.setImage (sheet);
    view.setSize (1200, 360);
    tamril::test::saveScreenshot (view, "drop_animation_frames");
}
} // namespace
