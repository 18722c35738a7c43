/*
 * Reduces a project's audio to one peak per picture column and paints the peaks as stacked bands.
 * generateWaveformPng chooses between four stems and a single file, readColumnPeaks fills one
 * Envelope per file, and renderLayers scales and draws them together. An Envelope is either empty,
 * meaning the layer is absent, or holds exactly kColumns values, and the drawing loops index it on
 * that basis. Any audio that cannot be read ends the call before the picture is written.
 */
#include "library/WaveformGenerator.h"

#include "library/LibraryImages.h"
#include "library/LibraryProject.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <vector>

namespace
{
using Envelope = std::vector<float>;

constexpr int kColumns = WaveformGenerator::width;
constexpr float kCentre = WaveformGenerator::height / 2.0f;
// A full stack reaches 60 / 1.05 pixels from the centre, leaving a margin.
constexpr float kScale = kCentre / 1.05f;

// Layer order: bass, other, vocals, drums (a single file uses drums).
const std::array<juce::uint32, 4> kLayerColours{0xE61A5BFF, 0xE6FF8C00, 0xE6FF1493, 0xE600E5FF};
// Index for index with kLayerColours and the layers array; the order also sets the stacking from
// the centre outwards.
const std::array<const char*, 4> kStemNames{"bass", "other", "vocals", "drums"};
constexpr int kDrumsLayer = 3;

// Reads at most this many frames at once, so a file that claims an absurd
// length cannot make one column's buffer huge.
constexpr int kChunkFrames = 65536;

// Per column the peak of the mono signal over its slice of the file.
bool readColumnPeaks (juce::AudioFormatManager& formats, const juce::File& file, Envelope& envelope)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return false;
    const juce::int64 length = reader->lengthInSamples;
    if (length <= 0)
        return false;

    // Rounded up so that no slice is longer than a block: 1000 frames give 3, and the slices are 2
    // or 3 frames long.
    const juce::int64 block = (length + kColumns - 1) / kColumns;
    const int channels = juce::jmax (1, (int)reader->numChannels);
    juce::AudioBuffer<float> buffer (channels, (int)juce::jmin<juce::int64> (block, kChunkFrames));

    envelope.assign ((size_t)kColumns, 0.0f);
    for (int i = 0; i < kColumns; ++i)
    {
        // Each slice starts where the previous one ends, computed from the full length so that
        // rounding does not add up across the columns.
        const juce::int64 start = length * i / kColumns;
        const juce::int64 end = juce::jmin (length, length * (i + 1) / kColumns);
        // A file with fewer frames than columns has empty slices, which still read one frame: with
        // 100 frames, each frame serves four columns.
        const juce::int64 count = juce::jlimit<juce::int64> (1, block, end - start);

        float peak = 0.0f;
        for (juce::int64 done = 0; done < count;)
        {
            const int n = (int)juce::jmin<juce::int64> (count - done, buffer.getNumSamples());
            // Cleared so that nothing of the previous chunk can count in a channel the read leaves
            // untouched.
            buffer.clear();
            reader->read (&buffer, 0, n, start + done, true, true);
            for (int s = 0; s < n; ++s)
            {
                float mono;
                // Channels are averaged before the peak is taken, so opposite samples such as 0.8
                // and -0.8 count as 0.
                if (channels == 2)
                    mono = (buffer.getSample (0, s) + buffer.getSample (1, s)) * 0.5f;
                else if (channels > 2)
                {
                    mono = 0.0f;
                    for (int c = 0; c < channels; ++c)
                        mono += buffer.getSample (c, s);
                    mono /= (float)channels;
                }
                else
                    mono = buffer.getSample (0, s);
                peak = juce::jmax (peak, std::abs (mono));
            }
            done += n;
        }
        envelope[(size_t)i] = peak;
    }
    return true;
}

juce::Image renderLayers (std::array<Envelope, 4>& layers)
{
    // The stack's largest total is scaled to 1.
    float largest = 0.0f;
    for (int x = 0; x < kColumns; ++x)
    {
        float sum = 0.0f;
        for (auto& layer : layers)
            if (!layer.empty())
                sum += layer[(size_t)x];
        largest = juce::jmax (largest, sum);
    }
    // One divisor for all layers keeps their proportions: with a largest total of 2, a peak of 0.5
    // becomes 0.25. Silence is left alone, as it would divide by zero.
    if (largest > 0.0f)
        for (auto& layer : layers)
            for (auto& v : layer)
                v /= largest;

    juce::Image image (juce::Image::ARGB, WaveformGenerator::width, WaveformGenerator::height, true);
    juce::Graphics g (image);
    std::vector<float> lower ((size_t)kColumns, 0.0f);
    for (size_t l = 0; l < layers.size(); ++l)
    {
        const auto& layer = layers[l];
        if (layer.empty())
            continue;
        std::vector<float> upper ((size_t)kColumns);
        for (size_t x = 0; x < upper.size(); ++x)
            upper[x] = lower[x] + layer[x];

        g.setColour (juce::Colour (kLayerColours[l]));
        for (const float side : {-1.0f, 1.0f}) // above, then mirrored below
        {
            juce::Path band;
            band.startNewSubPath (0.0f, kCentre + side * lower[0] * kScale);
            // Out along the outer edge and back along the inner one, so that closing the path
            // encloses just this layer. A total of 1 reaches about 57 pixels from the centre at
            // 60, to y of about 3 and 117.
            for (int x = 0; x < kColumns; ++x)
                band.lineTo ((float)x, kCentre + side * upper[(size_t)x] * kScale);
            for (int x = kColumns; --x >= 0;)
                band.lineTo ((float)x, kCentre + side * lower[(size_t)x] * kScale);
            band.closeSubPath();
            g.fillPath (band);
        }
        // The next layer starts on this one's outer edge. An absent layer is skipped before this
        // point and leaves the edge where it was.
        lower = std::move (upper);
    }
    return image;
}
} // namespace

void WaveformGenerator::generateWaveformPng (const juce::File& projectFolder)
{
    if (!projectFolder.isDirectory())
        return;

    juce::AudioFormatManager formats;
    tamril::platform::registerAudioFormats (formats);

    std::array<Envelope, 4> layers;
    bool allStems = true;
    // One missing stem is enough to fall back to the single source file.
    for (auto* name : kStemNames)
        allStems = allStems && projectFolder.getChildFile (juce::String (name) + ".flac").existsAsFile();

    if (allStems)
    {
        // A stem that exists but cannot be read ends the call instead of falling back, so no
        // partial stack is drawn.
        for (size_t l = 0; l < layers.size(); ++l)
            if (!readColumnPeaks (formats, projectFolder.getChildFile (juce::String (kStemNames[l]) + ".flac"), layers[l]))
                return;
    }
    else
    {
        // The other three layers stay empty, so this one is drawn from the centre line although
        // drums are outermost in a full stack.
        const auto source = tamril::library::chooseWaveformSourceFile (projectFolder);
        if (source == juce::File() || !readColumnPeaks (formats, source, layers[kDrumsLayer]))
            return;
    }

    juce::PNGImageFormat png;
    tamril::library::writePictureFile (projectFolder.getChildFile ("waveform.png"), renderLayers (layers), png);
}
