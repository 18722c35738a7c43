#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The start page's drop animation as the editors draw it: one frame set for
// the whole process, decoded on a worker in frame order while the editors
// already run, and kept as long as the process needs it.
//
// Decoding all 400 PNG frames takes seconds of CPU, and holding them as
// plain images costs over 300 MB, so neither happens at editor
// construction. Each frame is held instead as its non-transparent box in
// runs of equal pixels (the frames are flat fills, a few outlines and small
// shapes over transparency), about a tenth of the plain size, and is
// expanded into an image only when a paint needs it. Expanding is a few
// hundred microseconds of memory writes, so painting never waits for a
// decoder.
class DropAnimationFrames : public std::enable_shared_from_this<DropAnimationFrames>
{
public:
    // The size every frame is drawn at (and the size of the embedded frames).
    static constexpr int frameWidth = 600, frameHeight = 360;

    // A set of the PNG frames that offsets and sizes list in blob (one slot
    // per listed frame, as many as both tables list). Nothing is decoded yet.
    DropAnimationFrames (std::shared_ptr<const juce::MemoryBlock> blob, std::vector<juce::uint32> offsets,
                         std::vector<juce::uint32> sizes);
    ~DropAnimationFrames();

    // The process-wide set of the embedded animation. The first call creates
    // it and, while background decoding is on, starts its decoder.
    static std::shared_ptr<DropAnimationFrames> shared();

    // Lets go of the process-wide set and stops its decoder at the next
    // frame; editors still holding the set keep it. Called at shut-down,
    // before the program waits for its workers.
    static void releaseShared();

    // Whether shared() starts decoding by itself (on by default). The test
    // program switches it off so that only a test that asks for frames pays
    // for them.
    static void setBackgroundDecoding (bool on) noexcept;
    static bool isBackgroundDecoding() noexcept;

    // Starts decoding on a worker unless it already started; the worker
    // holds the set until it ends.
    void startDecoding();
    // Decodes every frame not yet decoded, on the calling thread.
    void decodeAll();
    bool isDecodingStarted() const noexcept { return started.load(); }

    int numFrames() const noexcept { return (int)frames.size(); }
    // Frames 0 .. readyCount() - 1 are decoded (frames are done in order).
    int readyCount() const noexcept { return ready.load (std::memory_order_acquire); }
    // A decoded frame that holds an image (an empty or broken frame does not).
    bool hasImage (int index) const noexcept;
    // The frame's non-transparent box within frameWidth x frameHeight of its
    // own image (empty when the frame has no image or is not decoded).
    juce::Rectangle<int> getContentBounds (int index) const noexcept;

    // Writes a decoded frame into target, which must be an ARGB image of at
    // least the frame's own size; only the frame's content box is written
    // and the rest of target is left as it is. False (target untouched) when
    // the frame is not decoded yet or holds no image.
    bool expandInto (int index, juce::Image& target) const;
    // The size of the frame's own image (valid frames only).
    juce::Rectangle<int> getImageBounds (int index) const noexcept;

    // Bytes held by the decoded frames.
    size_t getMemoryBytes() const noexcept;

private:
    struct Frame
    {
        juce::Rectangle<int> image;   // the decoded image's size
        juce::Rectangle<int> content; // its non-transparent box
        // Per content row: pairs of (run length, premultiplied pixel).
        std::vector<juce::uint32> runs;
        std::vector<juce::uint32> rowStarts; // index into runs of each row
        bool valid = false;
    };

    void decodeFrame (Frame& frame, size_t index) const;
    // Decodes the next frame; false when all are done or decoding stopped.
    bool decodeNext();

    std::shared_ptr<const juce::MemoryBlock> blob;
    std::vector<juce::uint32> offsets, sizes;
    std::vector<Frame> frames;
    std::atomic<int> ready{0};
    std::atomic<bool> cancelled{false}, started{false};
    std::mutex decodeLock; // one decoder at a time; painting never takes it

    JUCE_DECLARE_NON_COPYABLE (DropAnimationFrames)
};
