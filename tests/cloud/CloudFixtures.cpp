#include "cloud/CloudFixtures.h"
#include "cloud/CloudHttp.h"
#include "support/TestSupport.h"

#include <csignal>
#include <sys/resource.h>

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
    for (auto& [path, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 9, path,
                          juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::Array<juce::File> cacheFiles()
{
    return cloud::cacheFolder().findChildFiles (juce::File::findFiles, false);
}

ScopedFileSizeLimit::ScopedFileSizeLimit (juce::int64 bytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit (RLIMIT_FSIZE, &limit);
    previous = limit.rlim_cur;
    limit.rlim_cur = (rlim_t)bytes;
    setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t)previous;
    setrlimit (RLIMIT_FSIZE, &limit);
}

juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (auto& f : folder.findChildFiles (juce::File::findFiles, true))
        paths.add (f.getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}
} // namespace tamril::test
