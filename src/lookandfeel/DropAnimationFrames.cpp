/*
 * Decodes PNG frames into rows of equal-pixel runs and expands them into images on demand.
 * decodeNext fills the next frame under decodeLock and then raises ready; readers look only at
 * frames below that count, which are not changed again, so they need no lock. The process-wide set
 * sits in a holder with a lock of its own. Once cancelled is set it is never cleared, so a
 * released set decodes nothing further and the next call to shared() makes a new one.
 */
#include "lookandfeel/DropAnimationFrames.h"
#include "lookandfeel/DropItAnimData.h"
#include "platform/Workers.h"

namespace
{
std::atomic<bool> backgroundDecoding{true};

// The process-wide set, with the lock that guards creating, handing out and dropping it.
struct SharedHolder
{
    std::mutex lock;
    std::shared_ptr<DropAnimationFrames> set;
};

// Never destroyed: a decoder may still finish while the process exits.
SharedHolder& holder()
{
    static auto* h = new SharedHolder();
    return *h;
}
} // namespace

DropAnimationFrames::DropAnimationFrames (std::shared_ptr<const juce::MemoryBlock> data, std::vector<juce::uint32> o,
                                          std::vector<juce::uint32> s)
    : blob (std::move (data)), offsets (std::move (o)), sizes (std::move (s))
{
    // The vector gets its final size here and is never resized, so a reader can use finished
    // frames while the decoder fills a later one.
    frames.resize (juce::jmin (offsets.size(), sizes.size()));
}

DropAnimationFrames::~DropAnimationFrames() = default;

std::shared_ptr<DropAnimationFrames> DropAnimationFrames::shared()
{
    auto& h = holder();
    std::shared_ptr<DropAnimationFrames> set;
    {
        std::lock_guard<std::mutex> l (h.lock);
        if (h.set == nullptr)
        {
            // The joined data lives as long as the process; the set only
            // points at it.
            std::shared_ptr<const juce::MemoryBlock> data (&DropItAnimData::getContiguousBlob(),
                                                           [] (const juce::MemoryBlock*) {});
            h.set = std::make_shared<DropAnimationFrames> (std::move (data), DropItAnimData::offsets,
                                                           DropItAnimData::sizes);
        }
        set = h.set;
    }
    // Tried on every call, not just the creating one, so a set made while background decoding was
    // off starts once it is on. A set that has already started ignores the call.
    if (isBackgroundDecoding())
        set->startDecoding();
    return set;
}

void DropAnimationFrames::releaseShared()
{
    auto& h = holder();
    std::shared_ptr<DropAnimationFrames> set;
    {
        std::lock_guard<std::mutex> l (h.lock);
        // Swapped out under the lock but let go at the end of the function, so if this was the
        // last reference the frames are freed without holding the lock.
        set.swap (h.set);
    }
    if (set != nullptr)
        set->cancelled = true;
}

void DropAnimationFrames::setBackgroundDecoding (bool on) noexcept
{
    backgroundDecoding = on;
}

bool DropAnimationFrames::isBackgroundDecoding() noexcept
{
    return backgroundDecoding.load();
}

void DropAnimationFrames::startDecoding()
{
    // The exchange lets only one of several simultaneous callers go on to launch a worker.
    if (started.exchange (true) || cancelled)
        return;
    // The worker's copy keeps the set alive while it decodes. This needs a set owned by a
    // shared_ptr; shared_from_this throws for any other.
    auto self = shared_from_this();
    const bool launched = tamril::platform::launchWorker ([self]
                                                          {
                                                             while (self->decodeNext())
                                                             {
                                                             } });
    if (!launched)
        started = false; // a later editor tries again
}

// May run beside the worker: both take the next index under decodeLock, so they share out the
// frames and none is decoded twice.
void DropAnimationFrames::decodeAll()
{
    while (decodeNext())
    {
    }
}

bool DropAnimationFrames::decodeNext()
{
    if (cancelled)
        return false;
    std::lock_guard<std::mutex> l (decodeLock);
    // A relaxed read is enough here, because ready is written only while decodeLock is held.
    const auto index = (size_t)ready.load (std::memory_order_relaxed);
    if (index >= frames.size())
        return false;
    decodeFrame (frames[index], index);
    // The release pairs with the acquire in readyCount(), so a thread that sees the new count also
    // sees the finished frame. A frame that could not be decoded is counted too, with valid left
    // false, so it does not hold up the ones after it.
    ready.store ((int)index + 1, std::memory_order_release);
    return true;
}

void DropAnimationFrames::decodeFrame (Frame& frame, size_t index) const
{
    const auto offset = (size_t)offsets[index];
    const auto size = (size_t)sizes[index];
    // Compared without adding, so a huge offset cannot wrap around.
    if (size == 0 || offset > blob->getSize() || size > blob->getSize() - offset)
        return;
    auto image = juce::ImageFileFormat::loadFrom (static_cast<const char*> (blob->getData()) + offset, size);
    if (!image.isValid())
        return;
    // Gives every pixel four bytes, which pixelAt reads as one value.
    image = image.convertedToFormat (juce::Image::ARGB);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();
    auto pixelAt = [&pixels] (int x, int y)
    { return *reinterpret_cast<const juce::uint32*> (pixels.getPixelPointer (x, y)); };

    // The box of every pixel that is not fully transparent (premultiplied,
    // so such a pixel is all zeros).
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixelAt (x, y) != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    frame.image = {w, h};
    // Set before the transparent case returns, so such a frame counts as having an image, and
    // expandInto succeeds for it without writing anything.
    frame.valid = true;
    if (right < left)
        return; // a wholly transparent frame: nothing to draw
    frame.content = {left, top, right - left + 1, bottom - top + 1};

    frame.rowStarts.reserve ((size_t)frame.content.getHeight());
    for (int y = top; y <= bottom; ++y)
    {
        // Runs never cross a row. A first row of pixels A A A B B is stored as 3, A, 2, B, so the
        // second row starts at index 4.
        frame.rowStarts.push_back ((juce::uint32)frame.runs.size());
        int x = left;
        while (x <= right)
        {
            const auto value = pixelAt (x, y);
            int end = x + 1;
            while (end <= right && pixelAt (end, y) == value)
                ++end;
            frame.runs.push_back ((juce::uint32) (end - x));
            frame.runs.push_back (value);
            x = end;
        }
    }
    frame.runs.shrink_to_fit();
}

bool DropAnimationFrames::hasImage (int index) const noexcept
{
    // The count is checked first: the valid flag of a frame not yet published may be in the middle
    // of being written.
    return juce::isPositiveAndBelow (index, readyCount()) && frames[(size_t)index].valid;
}

juce::Rectangle<int> DropAnimationFrames::getContentBounds (int index) const noexcept
{
    return hasImage (index) ? frames[(size_t)index].content : juce::Rectangle<int>();
}

// Covers only the frames decoded so far, so the result can grow while decoding goes on.
juce::Rectangle<int> DropAnimationFrames::getContentUnion() const noexcept
{
    juce::Rectangle<float> all;
    const int n = readyCount();
    for (int i = 0; i < n; ++i)
    {
        const auto& f = frames[(size_t)i];
        if (!f.valid || f.content.isEmpty())
            continue;
        // Brings the box from the image's own size to the drawn size: in a 1200 x 720 image a box
        // at 100, 50 of 200 x 100 becomes one at 50, 25 of 100 x 50.
        const auto box = f.content.toFloat().transformedBy (juce::AffineTransform::scale ((float)frameWidth / (float)f.image.getWidth(),
                                                                                          (float)frameHeight / (float)f.image.getHeight()));
        // The first box replaces the empty rectangle, whose position at the origin would otherwise
        // stretch the union.
        all = all.isEmpty() ? box : all.getUnion (box);
    }
    return all.getSmallestIntegerContainer();
}

juce::Rectangle<int> DropAnimationFrames::getImageBounds (int index) const noexcept
{
    return hasImage (index) ? frames[(size_t)index].image : juce::Rectangle<int>();
}

bool DropAnimationFrames::expandInto (int index, juce::Image& target) const
{
    if (!hasImage (index) || target.getFormat() != juce::Image::ARGB)
        return false;
    const auto& frame = frames[(size_t)index];
    if (!target.getBounds().contains (frame.image))
        return false;

    const auto& c = frame.content;
    if (c.isEmpty())
        return true;
    // Mapping just the content box makes each line pointer start at the box's left edge, where the
    // row's first run belongs.
    juce::Image::BitmapData out (target, c.getX(), c.getY(), c.getWidth(), c.getHeight(),
                                 juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < c.getHeight(); ++row)
    {
        auto* line = reinterpret_cast<juce::uint32*> (out.getLinePointer (row));
        // The last row has no following start, so it ends where the runs end.
        const size_t end = (size_t)row + 1 < frame.rowStarts.size() ? frame.rowStarts[(size_t)row + 1] : frame.runs.size();
        for (size_t r = frame.rowStarts[(size_t)row]; r < end; r += 2)
        {
            const auto length = frame.runs[r];
            std::fill (line, line + length, frame.runs[r + 1]);
            line += length;
        }
    }
    return true;
}

size_t DropAnimationFrames::getMemoryBytes() const noexcept
{
    // Every slot is counted, but the vectors only of published frames, since the decoder may still
    // be growing those of the next one.
    size_t bytes = frames.size() * sizeof (Frame);
    const int n = readyCount();
    for (int i = 0; i < n; ++i)
        bytes += frames[(size_t)i].runs.capacity() * sizeof (juce::uint32) + frames[(size_t)i].rowStarts.capacity() * sizeof (juce::uint32);
    return bytes;
}
