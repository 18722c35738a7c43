/*
 * Turns the service's reply text into a StatusReply, tops up its rarer instruments from an
 * analysis file and picks the name a result is shown under. The three functions share no state,
 * but parsing must come before the top-up, which looks only at arrays the reply left empty.
 */
#include "cloud/StatusReply.h"
#include "platform/JsonText.h"

namespace tamril::cloud
{
StatusReply parseStatusReply (const juce::String& body)
{
    StatusReply reply;
    const auto json = platform::parseJson (body);
    if (json.getDynamicObject() == nullptr)
        return reply;

    // Assigning through the base reference replaces only the AnalysisData part; the fields
    // StatusReply adds are set one by one below.
    static_cast<session::AnalysisData&> (reply) = session::readAnalysisData (json);
    reply.isObject = true;
    reply.progress = (float)(double)json.getProperty ("progress", 0.0);
    reply.message = json.getProperty ("message", {}).toString();
    reply.downloadUrl = json.getProperty ("download_url", {}).toString();
    return reply;
}

void fillRareInstrumentsFromAnalysisFile (StatusReply& reply, const juce::File& analysisFile)
{
    const auto read = session::readAnalysisFile (analysisFile);
    if (read.status != session::AnalysisFileRead::Status::ok)
        return;
    const auto& json = read.root;

    using namespace drums;
    for (auto i : {analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
        fillAnalysisArrayIfEmpty (json, juce::String (kAnalysisKeyStems[i]) + "_peaks", reply.peaks[i]);
    for (auto i : {analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
        fillAnalysisArrayIfEmpty (json, juce::String (kAnalysisKeyStems[i]) + "_onset", reply.onsets[i]);
}

juce::String resultSongName (const juce::File& projectFolder, const juce::String& jobSongName)
{
    if (projectFolder != juce::File() && projectFolder.exists())
    {
        const auto songFolderName = projectFolder.getParentDirectory().getFileName();
        if (songFolderName.isNotEmpty())
            return songFolderName;
    }

    // The first underscore must stand at index 8, so "12345678_A_B" gives "A_B", while "My_Song",
    // with its underscore at 2, stays whole.
    if (jobSongName.indexOfChar ('_') == 8 && jobSongName.substring (0, 8).containsOnly ("0123456789abcdefABCDEF"))
        return jobSongName.substring (9);

    return jobSongName;
}
} // namespace tamril::cloud
