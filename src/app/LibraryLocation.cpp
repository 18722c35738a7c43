#include "app/PluginProcessor.h"
#include "platform/TextFile.h"

// Where the track library lives. The default is "TAMRIL_Library" in the
// user's music folder; a folder the user picked is recorded as a full path in
// "TAMRIL_LibraryPath.txt". Files of the earlier product name are moved to the
// current names once. Neither function creates the library folder.

juce::File VexlorAudioProcessor::getCustomLibraryConfigFile()
{
    const auto dataDir = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto current = dataDir.getChildFile ("TAMRIL_LibraryPath.txt");
    const auto legacy = dataDir.getChildFile ("Vexlor_LibraryPath.txt");

    // A failed rename leaves both where they are; the legacy file is then
    // simply not consulted.
    if (!current.existsAsFile() && legacy.existsAsFile())
        legacy.moveFileTo (current);

    return current;
}

juce::File VexlorAudioProcessor::resolveLibraryFolder()
{
    const auto pathFile = getCustomLibraryConfigFile();
    if (pathFile.existsAsFile())
    {
        const auto recorded = tamril::platform::readTextFile (pathFile).trim();

        // Only a full path to an existing folder counts. A relative path, a
        // line of garbage or a folder that has gone fall back to the default
        // without touching the path file: a relative path would otherwise
        // resolve against whatever the working folder happens to be.
        if (juce::File::isAbsolutePath (recorded))
        {
            const juce::File folder (recorded);
            if (folder.isDirectory())
                return folder;
        }
    }

    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto defaultFolder = music.getChildFile ("TAMRIL_Library");
    const auto legacyFolder = music.getChildFile ("Vexlor_Library");

    if (!defaultFolder.exists() && legacyFolder.isDirectory())
        if (!legacyFolder.moveFileTo (defaultFolder))
            return legacyFolder;

    return defaultFolder;
}
