#include "lookandfeel/DropAnimationFrames.h"
#include "lookandfeel/DropItAnimData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock png (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A 7 x 5 image: transparent but for a 3 x 2 block at (2, 1) of two colours
// and a half-transparent pixel.
juce::Image patterned()
{
    juce::Image image (juce::Image::ARGB, 7, 5, true);
    image.setPixelAt (2, 1, juce::Colours::red);
    image.setPixelAt (3, 1, juce::Colours::red);
    image.setPixelAt (4, 1, juce::Colours::blue);
    image.setPixelAt (2, 2, juce::Colours::green.withAlpha (0.5f));
    image.setPixelAt (3, 2, juce::Colours::green.withAlpha (0.5f));
    image.setPixelAt (4, 2, juce::Colours::red);
    return image;
}

struct Fixture
{
    std::shared_ptr<juce::MemoryBlock> blob = std::make_shared<juce::MemoryBlock>();
    std::vector<juce::uint32> offsets, sizes;

    void add (const juce::MemoryBlock& data)
    {
        offsets.push_back ((juce::uint32)blob->getSize());
        sizes.push_back ((juce::uint32)data.getSize());
        blob->append (data.getData(), data.getSize());
    }
    std::shared_ptr<DropAnimationFrames> make() const { return std::make_shared<DropAnimationFrames> (blob, offsets, sizes); }
};

// Expands frame i into a fresh image of its size.
juce::Image expanded (const DropAnimationFrames& set, int i)
{
    juce::Image out (juce::Image::ARGB, set.getImageBounds (i).getWidth(), set.getImageBounds (i).getHeight(), true);
    EXPECT_TRUE (set.expandInto (i, out));
    return out;
}

void expectSamePixels (const juce::Image& a, const juce::Image& b, const char* what)
{
    ASSERT_EQ (a.getBounds(), b.getBounds()) << what;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        ASSERT_EQ (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)a.getWidth() * 4), 0)
            << what << " row " << y;
}
} // namespace

// Frames are decoded in order; until a frame is ready it has no image and
// expands to nothing, and a broken slot never shifts the ones after it.
TEST (DropAnimationFrames, DecodesInOrderAndExpandsEachFrameExactly)
{
    Fixture f;
    const auto pattern = patterned();
    f.add (png (pattern));
    f.add (png (juce::Image (juce::Image::ARGB, 4, 4, true))); // wholly transparent
    f.add ({});                                                // empty slot
    f.add (juce::MemoryBlock ("not a picture", 13));
    f.add (png (pattern));
    f.offsets.push_back (0xffffff00u); // starts far beyond the data
    f.sizes.push_back (64);
    f.offsets.push_back ((juce::uint32)f.blob->getSize() - 4); // runs past its end
    f.sizes.push_back (8);
    f.offsets.push_back (0); // an offset without a size lists no frame
    auto set = f.make();
    ASSERT_EQ (set->numFrames(), 7);

    juce::Image target (juce::Image::ARGB, 8, 8, true);
    target.clear (target.getBounds(), juce::Colours::white);
    EXPECT_EQ (set->readyCount(), 0);
    EXPECT_FALSE (set->hasImage (0));
    EXPECT_FALSE (set->expandInto (0, target));
    EXPECT_EQ (target.getPixelAt (2, 1), juce::Colours::white); // untouched

    set->decodeAll();
    EXPECT_EQ (set->readyCount(), 7);
    const bool hasImage[] = {true, true, false, false, true, false, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (set->hasImage (i), hasImage[i]) << i;

    EXPECT_EQ (set->getContentBounds (0), juce::Rectangle<int> (2, 1, 3, 2));
    EXPECT_TRUE (set->getContentBounds (1).isEmpty());
    const auto data = png (pattern);
    const auto decoded = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize()).convertedToFormat (juce::Image::ARGB);
    expectSamePixels (expanded (*set, 0), decoded, "frame 0");
    expectSamePixels (expanded (*set, 4), decoded, "frame 4");

    // Only the content box is written: the rest of the target keeps whatever
    // it held, and a target smaller than the frame is refused.
    EXPECT_TRUE (set->expandInto (0, target));
    EXPECT_EQ (target.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (target.getPixelAt (4, 1), juce::Colours::blue);
    juce::Image small (juce::Image::ARGB, 5, 5, true);
    EXPECT_FALSE (set->expandInto (0, small));
}

// The embedded frames come back pixel for pixel, in a fraction of the memory
// plain images take.
TEST (DropAnimationFrames, EmbeddedFramesExpandToTheirPicturesInLittleMemory)
{
    std::shared_ptr<const juce::MemoryBlock> data (&DropItAnimData::getContiguousBlob(), [] (const juce::MemoryBlock*) {});
    const std::vector<size_t> picked{0, 200, 399};
    std::vector<juce::uint32> offsets, sizes;
    for (auto i : picked)
    {
        offsets.push_back (DropItAnimData::offsets[i]);
        sizes.push_back (DropItAnimData::sizes[i]);
    }
    DropAnimationFrames set (data, offsets, sizes);
    set.decodeAll();

    for (int i = 0; i < 3; ++i)
    {
        const auto original = juce::ImageFileFormat::loadFrom (static_cast<const char*> (data->getData()) + offsets[(size_t)i],
                                                               sizes[(size_t)i])
                                  .convertedToFormat (juce::Image::ARGB);
        ASSERT_EQ (set.getImageBounds (i), juce::Rectangle<int> (600, 360));
        expectSamePixels (expanded (set, i), original, "embedded frame");
    }
    EXPECT_LT (set.getMemoryBytes(), 3u * 600u * 360u * 4u / 5u);
}

TEST (DropAnimationFrames, WorkerDecodesTheWholeSetOnce)
{
    Fixture f;
    const auto data = png (patterned());
    for (int i = 0; i < 40; ++i)
        f.add (data);
    auto set = f.make();
    EXPECT_FALSE (set->isDecodingStarted());
    set->startDecoding();
    set->startDecoding(); // a second editor's request joins the first
    EXPECT_TRUE (set->isDecodingStarted());
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return set->readyCount() == 40; },
                                          20000));
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ (set->getContentBounds (i), juce::Rectangle<int> (2, 1, 3, 2)) << i;
}

// The test program switches background decoding off: the process-wide set
// exists and is shared, but nothing decodes until a test asks.
TEST (DropAnimationFrames, SharedSetIsOneAndDecodesOnlyWhenAsked)
{
    ASSERT_FALSE (DropAnimationFrames::isBackgroundDecoding());
    const auto a = DropAnimationFrames::shared();
    const auto b = DropAnimationFrames::shared();
    EXPECT_EQ (a, b);
    EXPECT_EQ (a->numFrames(), 400);
    EXPECT_FALSE (a->isDecodingStarted());
}
