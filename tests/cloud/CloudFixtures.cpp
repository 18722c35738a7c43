/*
 * Makes WAV and ZIP input for tests and lists files on disk; the functions share no state, and
 * each listing reads the folder afresh.
 */
#include "cloud/CloudFixtures.h"
#include "cloud/CloudHttp.h"
#include "support/TestSupport.h"

namespace tamril::test
{
juce::File writeTestWav (const juce::File& file, double seconds, double sampleRate)
{
    file.getParentDirectory().createDirectory();
    writeAudioFile (file, makeSine (220.0, seconds, sampleRate, 1, 0.25f), sampleRate, 16);
    return file;
}

juce::MemoryBlock makeZip (const std::map<juce::String, juce::String>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder owns each stream and reads it only in writeToStream, so `true` makes the stream
    // keep its own copy of the text. The size is in UTF-8 bytes, not characters: "é" counts as 2.
    for (auto& [path, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 9, path,
                          juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::Array<juce::File> cacheFiles()
{
    // `false` stops at the top level, so files in subfolders are left out.
    return cloud::cacheFolder().findChildFiles (juce::File::findFiles, false);
}

juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (auto& f : folder.findChildFiles (juce::File::findFiles, true))
        paths.add (f.getRelativePathFrom (folder));
    // The order of a directory scan varies by platform; this case-sensitive sort fixes it, with
    // "B" before "a".
    paths.sort (false);
    return paths;
}
} // namespace tamril::test
