/*
 * Writes a buffer to a WAV file by way of a temporary one, and derives the folder names, file
 * names, sample ranges and pad lists that exports use. Both functions that take a pad label
 * resolve it through instrumentOfLabel, but treat the shaker and unknown labels differently;
 * bestSamplePads builds on the stricter one. No state is kept between calls.
 */
#include "extractor/SampleExport.h"
#include "drums/DrumInstruments.h"

#include <cmath>

namespace tamril::extractor
{
bool writeBufferToWav (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate,
                       int bitsPerSample)
{
    if (buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return false;
    // TemporaryFile deletes its file when it goes out of scope, so each early return below leaves
    // the target as it was.
    juce::TemporaryFile temp (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile(), 16384);
        if (!stream->openedOk())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), sampleRate, (unsigned int)buffer.getNumChannels(), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;
        // Released only after the null test: a failed createWriterFor does not take the stream,
        // and the unique_ptr must still delete it.
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
        // The writer and its stream are destroyed at the end of this block, which closes the file
        // before its size is read and it is moved.
        writer->flush();
    }
    // A full disk leaves the file shorter than its header says.
    const auto expectedBytes = (juce::int64)buffer.getNumSamples() * buffer.getNumChannels() * (bitsPerSample / 8);
    // Only sample data is counted, so a whole file is larger by its header. One second of stereo
    // at 44100 Hz and 24 bits needs at least 44100 * 2 * 3 = 264600 bytes.
    if (temp.getFile().getSize() < expectedBytes)
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

juce::String inspectedHitFolderName (bool showingResults, const juce::String& summaryInstrument,
                                     const juce::String& currentInstrument)
{
    if (showingResults)
        return summaryInstrument;
    const auto upper = currentInstrument.toUpperCase();
    if (upper.contains ("KICK"))
        return "KICK";
    if (upper.contains ("SNARE"))
        return "SNARE";
    if (upper.contains ("HAT"))
        return "HATS";
    if (upper.contains ("TOM"))
        return "TOMS";
    // Without a space the whole name comes back.
    return upper.upToFirstOccurrenceOf (" ", false, false);
}

juce::String inspectedHitFileName (const juce::String& folderName, double hitSeconds)
{
    // Rounded once, before the split, so the parts carry over correctly: 59.9996 s becomes 60000
    // ms and gives 01m_00s_000ms.
    const auto ms = (long long)std::llround (hitSeconds * 1000.0);
    return folderName + "_" + juce::String (ms / 60000).paddedLeft ('0', 2) + "m_" + juce::String ((ms / 1000) % 60).paddedLeft ('0', 2) + "s_" + juce::String (ms % 1000).paddedLeft ('0', 3) + "ms.wav";
}

std::pair<int, int> inspectedHitSlice (int numSamples, double startFraction, double endFraction)
{
    // Both ends are cut down to whole samples: 1001 samples from 0.25 to 0.75 give {250, 750}.
    const int first = (int)(numSamples * startFraction);
    const int end = juce::jmin (numSamples, (int)(numSamples * endFraction));
    return {first, end};
}

namespace
{
// The label's instrument by the shared tests; empty for none.
juce::String instrumentOfLabel (const juce::String& label, bool& isShaker)
{
    tamril::drums::SequencerRow row{};
    isShaker = false;
    if (!tamril::drums::rowForNameWords (label.toRawUTF8(), tamril::drums::kPadLabelOrder, row))
        return {};
    isShaker = row == tamril::drums::rowShaker;
    return tamril::drums::kPadInstrumentNames[row];
}
} // namespace

juce::String bestSampleInstrumentForPad (int pad, const juce::String& label)
{
    bool shaker = false;
    const auto name = instrumentOfLabel (label, shaker);
    // The shaker pad never exports.
    return shaker || pad == 7 ? juce::String() : name;
}

juce::String dragInstrumentForPad (const juce::String& label)
{
    bool shaker = false;
    const auto name = instrumentOfLabel (label, shaker);
    return name.isNotEmpty() ? name : label.upToFirstOccurrenceOf (" ", false, false);
}

juce::String versionWord (int version)
{
    static const char* words[] = {"RAW", "Reconstruct A", "Reconstruct B", "Reconstruct C"};
    // An index outside 0..3 gives an empty word instead of reading past the table.
    return juce::isPositiveAndBelow (version, 4) ? juce::String (words[version]) : juce::String();
}

juce::String versionName (int version)
{
    return "V" + juce::String (version + 1) + " - " + versionWord (version);
}

juce::String currentSampleDragFileName (const juce::String& instrument, int version)
{
    return instrument.toUpperCase() + "_V" + juce::String (version + 1) + "_-_" + versionWord (version) + ".wav";
}

std::vector<std::pair<int, juce::String>> bestSamplePads (const std::vector<juce::String>& padLabels)
{
    std::vector<std::pair<int, juce::String>> out;
    juce::StringArray seen;
    for (int pad = 0; pad < (int)padLabels.size(); ++pad)
    {
        const auto name = bestSampleInstrumentForPad (pad, padLabels[(size_t)pad]);
        // The first pad of an instrument wins: with two pads that both resolve to "Toms", only the
        // lower pad number is listed.
        if (name.isEmpty() || seen.contains (name))
            continue;
        seen.add (name);
        out.emplace_back (pad, name);
    }
    return out;
}
} // namespace tamril::extractor
