#include "library/WavExport.h"

namespace tamril::library
{
bool writeReaderToWav (juce::AudioFormatReader& reader, const juce::File& target, int bitsPerSample)
{
    juce::TemporaryFile temp (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile(), 16384);
        if (!stream->openedOk())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), reader.sampleRate, reader.numChannels, bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioReader (reader, 0, -1))
            return false;
        // Closing the writer finishes the header and flushes the stream; a
        // flush that fails shows in the stream's status.
        writer->flush();
    }
    // A short write (a full disk) leaves the file shorter than its header
    // says; only a complete file replaces the target.
    const auto expectedBytes = (juce::int64)reader.lengthInSamples * reader.numChannels * (bitsPerSample / 8);
    if (temp.getFile().getSize() < expectedBytes)
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

namespace
{
bool copyStemFile (juce::AudioFormatManager& formats, const juce::String& sourcePath, const juce::File& target,
                   int bitsPerSample)
{
    if (!juce::File::isAbsolutePath (sourcePath))
        return false;
    const juce::File source (sourcePath);
    if (!source.existsAsFile())
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    return reader != nullptr && writeReaderToWav (*reader, target, bitsPerSample);
}
} // namespace

juce::StringArray stemExportNames (bool drums)
{
    if (drums)
        return {"01_Kick", "02_Snare", "03_HiHats", "04_Toms", "05_OpenHat", "06_Ride", "07_Clap", "08_Crash", "09_Shaker"};
    return {"Drums", "Bass", "Instrumental", "Vocals"};
}

juce::String stemExportFolderName (const juce::String& songTitle, bool drums)
{
    auto name = songTitle.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
    if (name.isEmpty())
        name = "TAMRIL_Track";
    return name + (drums ? "_Drum_Stems" : "_4_Stems");
}

int exportStemFiles (juce::AudioFormatManager& formats, const juce::StringArray& sources, const juce::StringArray& names,
                     const juce::File& folder, int bitsPerSample, juce::StringArray* notCopied)
{
    int written = 0;
    for (int i = 0; i < juce::jmin (sources.size(), names.size()); ++i)
    {
        if (sources[i].isEmpty())
            continue; // a stem the song does not have
        if (copyStemFile (formats, sources[i], folder.getChildFile (names[i] + ".wav"), bitsPerSample))
            ++written;
        else if (notCopied != nullptr)
            notCopied->add (sources[i]);
    }
    return written;
}
} // namespace tamril::library
