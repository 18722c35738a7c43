/*
 * Reads a Gravis UltraSound patch into floating-point waves and plays notes from them. load reads
 * the file and passes its bytes to loadFromMemory, which checks the header, walks the samples one
 * after another and returns a patch only if it holds at least one. render relies on that: it picks
 * a wave, describes it as a SampleVoice and leaves the mixing to renderSampleVoice.
 */
#include "service/GusPatch.h"

#include <cmath>
#include <cstring>

namespace tamril::test
{
namespace
{
constexpr size_t kHeaderSize = 129, kInstrumentSize = 63, kLayerSize = 47, kSampleHeaderSize = 96;

// Builds the value byte by byte, lowest first, so it depends neither on the host's byte order nor
// on alignment.
juce::uint32 u32 (const unsigned char* p)
{
    return (juce::uint32)p[0] | ((juce::uint32)p[1] << 8) | ((juce::uint32)p[2] << 16) | ((juce::uint32)p[3] << 24);
}
juce::uint16 u16 (const unsigned char* p)
{
    return (juce::uint16) (p[0] | (p[1] << 8));
}
} // namespace

std::unique_ptr<GusPatch> GusPatch::load (const juce::File& file, juce::String* error)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData (block))
    {
        if (error != nullptr)
            *error = "cannot read " + file.getFullPathName();
        return nullptr;
    }
    auto patch = loadFromMemory (block.getData(), block.getSize(), error);
    if (patch == nullptr && error != nullptr)
        *error = file.getFileName() + ": " + *error;
    return patch;
}

std::unique_ptr<GusPatch> GusPatch::loadFromMemory (const void* data, size_t size, juce::String* error)
{
    auto fail = [error] (const juce::String& m) -> std::unique_ptr<GusPatch>
    {
        if (error != nullptr)
            *error = m;
        return nullptr;
    };
    const auto* d = (const unsigned char*)data;
    // The size is tested first, so the comparison and the fixed header reads below stay inside the
    // data.
    if (size < kHeaderSize + kInstrumentSize + kLayerSize || (std::memcmp (d, "GF1PATCH110", 11) != 0 && std::memcmp (d, "GF1PATCH100", 11) != 0))
        return fail ("not a GUS patch");
    std::unique_ptr<GusPatch> patch (new GusPatch());
    patch->volume = u16 (d + 87);
    const size_t layer = kHeaderSize + kInstrumentSize;
    // The layer's own sample count wins; the count in the file header is used only when that byte
    // is 0.
    const int count = d[layer + 6] != 0 ? d[layer + 6] : u16 (d + 85);
    size_t offset = layer + kLayerSize;
    for (int i = 0; i < count; ++i)
    {
        if (offset + kSampleHeaderSize > size)
            return fail ("the patch ends inside sample " + juce::String (i + 1));
        const unsigned char* h = d + offset;
        Wave w;
        const juce::uint32 bytes = u32 (h + 8);
        w.modes = h[55];
        const bool wide = (w.modes & sixteenBit) != 0;
        const double bytesPerSample = wide ? 2.0 : 1.0;
        // Loop points are stored in bytes and become frames: byte 2000 is frame 1000 in 16-bit
        // data. Two four-bit values in h[7] add sixteenths, the low one to the start and the high
        // one to the end.
        w.loopStart = (u32 (h + 12) + (h[7] & 15) / 16.0) / bytesPerSample;
        w.loopEnd = (u32 (h + 16) + (h[7] >> 4) / 16.0) / bytesPerSample;
        w.sampleRate = std::max (1, (int)u16 (h + 20));
        w.lowHz = u32 (h + 22) / 1000.0;
        w.highHz = u32 (h + 26) / 1000.0;
        // Frequencies are stored in thousandths of a hertz, so 440000 is 440 Hz. The root is at
        // least 1 because render divides by it.
        w.rootHz = std::max (1.0, u32 (h + 30) / 1000.0);
        w.balance = std::clamp ((h[36] - 7) / 8.0f, -1.0f, 1.0f);
        for (int k = 0; k < 6; ++k)
        {
            w.rates[(size_t)k] = h[37 + k];
            w.offsets[(size_t)k] = h[43 + k];
        }
        w.scaleFactor = u16 (h + 58);
        offset += kSampleHeaderSize;
        // Checked before the buffer is sized, so a false length fails instead of reading past the
        // end.
        if (offset + bytes > size)
            return fail ("the patch ends inside the data of sample " + juce::String (i + 1));
        const size_t frames = wide ? bytes / 2 : bytes;
        w.data.resize (frames);
        const bool isUnsigned = (w.modes & unsignedData) != 0;
        for (size_t k = 0; k < frames; ++k)
        {
            if (wide)
            {
                const int raw = u16 (d + offset + 2 * k);
                // Unsigned data has its midpoint at 32768, signed data is reinterpreted as two's
                // complement; both end up in -1 to just under 1.
                w.data[k] = (float)(isUnsigned ? raw - 32768 : (juce::int16)raw) / 32768.0f;
            }
            else
            {
                const int raw = d[offset + k];
                w.data[k] = (float)(isUnsigned ? raw - 128 : (signed char)raw) / 128.0f;
            }
        }
        if ((w.modes & reverse) != 0)
            std::reverse (w.data.begin(), w.data.end());
        offset += bytes;
        patch->waveList.push_back (std::move (w));
    }
    if (patch->waveList.empty())
        return fail ("the patch holds no samples");
    return patch;
}

float GusPatch::peak() const
{
    float p = 0.0f;
    for (const auto& w : waveList)
        for (const float s : w.data)
            p = std::max (p, std::abs (s));
    return p;
}

void GusPatch::render (const SoundFont::Note& note, juce::AudioBuffer<float>& out, double sampleRate, bool asDrum,
                       double chokeAt) const
{
    // Key 69 is 440 Hz, and twelve keys double the frequency.
    const double hz = 440.0 * std::pow (2.0, (note.key - 69) / 12.0);
    const Wave* wave = &waveList.front();
    if (!asDrum)
    {
        double nearest = 1.0e9;
        for (const auto& w : waveList)
        {
            // The distance is 0 inside a wave's range, else the gap in hertz to its nearer edge.
            // The strict comparison keeps the first wave on a tie.
            const double distance = hz < w.lowHz ? w.lowHz - hz : hz > w.highHz ? hz - w.highHz
                                                                                : 0.0;
            if (distance < nearest)
            {
                nearest = distance;
                wave = &w;
            }
        }
    }
    SampleVoice v;
    // The voice points into the wave's own data, so the patch must stay alive while it is
    // rendered.
    v.left = wave->data.data();
    v.length = (juce::int64)wave->data.size();
    v.sampleRate = wave->sampleRate;
    v.balance = wave->balance;
    if (asDrum)
    {
        // A drum set's patch sounds as recorded, to its end.
        v.releaseSeconds = 0.03;
    }
    else
    {
        // A scale factor of 0 means the key does not change the pitch. Otherwise 440 Hz on a 220
        // Hz root plays at twice the speed.
        v.pitchRatio = wave->scaleFactor == 0 ? 1.0 : hz / wave->rootHz;
        v.loops = (wave->modes & looping) != 0;
        v.pingPong = (wave->modes & pingPong) != 0;
        v.loopsInRelease = v.loops;
        v.loopStart = wave->loopStart;
        v.loopEnd = wave->loopEnd;
        v.releaseSeconds = 0.15;
        if ((wave->modes & envelope) != 0)
        {
            v.startDb = -100.0;
            // With sustain, the first three envelope stages run while the note is held and the
            // other three form the release. Without it all six run in sequence and the release
            // list stays empty.
            const int held = (wave->modes & sustain) != 0 ? 3 : 6;
            for (int k = 0; k < held; ++k)
                v.segments.push_back ({gusEnvelopeDb (wave->offsets[(size_t)k]), gusEnvelopeDbPerSecond (wave->rates[(size_t)k])});
            v.sustains = held == 3;
            for (int k = held; k < 6; ++k)
                v.release.push_back ({gusEnvelopeDb (wave->offsets[(size_t)k]), gusEnvelopeDbPerSecond (wave->rates[(size_t)k])});
        }
    }
    renderSampleVoice (v, note, out, sampleRate, chokeAt);
}
} // namespace tamril::test
