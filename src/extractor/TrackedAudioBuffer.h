#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <utility>

namespace tamril::extractor
{
// An audio buffer that counts its changes. Every way of writing to it through
// this type (assigning, resizing, clearing, copying into it, asking for a
// write pointer) moves its generation on, so a picture drawn from it can tell
// whether it is stale without comparing samples or trusting an address that
// a new buffer may reuse.
class TrackedAudioBuffer : public juce::AudioBuffer<float>
{
public:
    using Base = juce::AudioBuffer<float>;

    TrackedAudioBuffer() = default;
    TrackedAudioBuffer (int channels, int samples)
        : Base (channels, samples) {}
    TrackedAudioBuffer (const Base& other)
        : Base (other) {}
    TrackedAudioBuffer (const TrackedAudioBuffer& other)
        : Base (other) {}

    TrackedAudioBuffer& operator= (const Base& other)
    {
        Base::operator= (other);
        touch();
        return *this;
    }
    TrackedAudioBuffer& operator= (Base&& other)
    {
        Base::operator= (std::move (other));
        touch();
        return *this;
    }
    TrackedAudioBuffer& operator= (const TrackedAudioBuffer& other) { return *this = static_cast<const Base&> (other); }

    template <typename... Args>
    void setSize (Args&&... args)
    {
        touch();
        Base::setSize (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void makeCopyOf (Args&&... args)
    {
        touch();
        Base::makeCopyOf (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void clear (Args&&... args)
    {
        touch();
        Base::clear (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void copyFrom (Args&&... args)
    {
        touch();
        Base::copyFrom (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void addFrom (Args&&... args)
    {
        touch();
        Base::addFrom (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void applyGain (Args&&... args)
    {
        touch();
        Base::applyGain (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void reverse (Args&&... args)
    {
        touch();
        Base::reverse (std::forward<Args> (args)...);
    }
    template <typename... Args>
    void setSample (Args&&... args)
    {
        touch();
        Base::setSample (std::forward<Args> (args)...);
    }
    template <typename... Args>
    float* getWritePointer (Args&&... args)
    {
        touch();
        return Base::getWritePointer (std::forward<Args> (args)...);
    }
    float* const* getArrayOfWritePointers()
    {
        touch();
        return Base::getArrayOfWritePointers();
    }

    // Changed under our feet (through a plain AudioBuffer reference).
    void touch() { ++generation; }
    std::uint64_t getGeneration() const { return generation; }

private:
    std::uint64_t generation = 1;
};
} // namespace tamril::extractor
