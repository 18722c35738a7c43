#include "cloud/StatusReply.h"

namespace tamril::cloud
{
juce::File StatusReply::stemFile (const juce::File& libraryFolder, int stemIndex) const
{
    const auto& path = stems[(size_t)stemIndex];
    return path.isEmpty() ? juce::File() : libraryFolder.getChildFile (path);
}

juce::String StatusReply::analysisMode() const
{
    return stems[stemBass].isNotEmpty() || stems[stemOther].isNotEmpty() || stems[stemVocals].isNotEmpty()
               ? "FULL_MIX"
               : "DRUMS_ONLY";
}

void readAnalysisArray (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target)
{
    target.clearQuick();
    fillAnalysisArrayIfEmpty (json, key, target);
}

void fillAnalysisArrayIfEmpty (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target)
{
    if (!target.isEmpty() || json.getDynamicObject() == nullptr)
        return;
    if (auto* values = json.getProperty (key, {}).getArray())
    {
        target.ensureStorageAllocated (values->size());
        for (auto& v : *values)
            target.add ((double)v);
    }
}

StatusReply parseStatusReply (const juce::String& body)
{
    StatusReply reply;
    const auto json = juce::JSON::parse (body);
    if (json.getDynamicObject() == nullptr)
        return reply;

    reply.isObject = true;
    reply.progress = (float)(double)json.getProperty ("progress", 0.0);
    reply.message = json.getProperty ("message", {}).toString();
    reply.downloadUrl = json.getProperty ("download_url", {}).toString();

    readAnalysisArray (json, "raw_peaks", reply.rawPeaks);
    readAnalysisArray (json, "onset_env", reply.onsetEnvelope);
    for (size_t i = 0; i < (size_t)drums::numInstruments; ++i)
    {
        const juce::String stem (drums::kAnalysisKeyStems[i]);
        readAnalysisArray (json, stem + "_peaks", reply.peaks[i]);
        readAnalysisArray (json, stem + "_onset", reply.onsets[i]);
    }

    auto* object = json.getDynamicObject();
    if (object->hasProperty ("bpm"))
    {
        reply.hasBpm = true;
        reply.bpm = (double)object->getProperty ("bpm");
    }

    if (object->hasProperty ("grid"))
    {
        const auto grid = object->getProperty ("grid");
        reply.gridKey = grid.isArray() ? StatusReply::GridKey::array : StatusReply::GridKey::notArray;
        readAnalysisArray (json, "grid", reply.grid);
    }

    if (object->hasProperty ("anchor_time"))
    {
        const auto anchor = (double)object->getProperty ("anchor_time");
        reply.anchorTime = anchor < 0.0 ? -1.0 : anchor;
    }

    if (object->hasProperty ("stems"))
    {
        reply.hasStems = true;
        const auto stems = object->getProperty ("stems");
        const char* names[] = {"drums", "bass", "other", "vocals"};
        for (size_t i = 0; i < reply.stems.size(); ++i)
            reply.stems[i] = stems.getDynamicObject() != nullptr ? stems.getProperty (names[i], {}).toString() : juce::String();
    }

    return reply;
}

void fillRareInstrumentsFromAnalysisFile (StatusReply& reply, const juce::File& analysisFile)
{
    if (!analysisFile.existsAsFile())
        return;
    const auto json = juce::JSON::parse (analysisFile.loadFileAsString());
    if (json.getDynamicObject() == nullptr)
        return;

    using namespace drums;
    for (int i : {analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
        fillAnalysisArrayIfEmpty (json, juce::String (kAnalysisKeyStems[(size_t)i]) + "_peaks", reply.peaks[(size_t)i]);
    for (int i : {analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
        fillAnalysisArrayIfEmpty (json, juce::String (kAnalysisKeyStems[(size_t)i]) + "_onset", reply.onsets[(size_t)i]);
}

juce::String resultSongName (const juce::File& projectFolder, const juce::String& jobSongName)
{
    if (projectFolder != juce::File() && projectFolder.exists())
    {
        const auto songFolderName = projectFolder.getParentDirectory().getFileName();
        if (songFolderName.isNotEmpty())
            return songFolderName;
    }

    if (jobSongName.indexOfChar ('_') == 8 && jobSongName.substring (0, 8).containsOnly ("0123456789abcdefABCDEF"))
        return jobSongName.substring (9);

    return jobSongName;
}
} // namespace tamril::cloud
