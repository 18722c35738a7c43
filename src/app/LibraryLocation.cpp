#include "app/PluginProcessor.h"

juce::File VexlorAudioProcessor::getCustomLibraryConfigFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_LibraryPath.txt");
}

juce::File VexlorAudioProcessor::resolveLibraryFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("TAMRIL_Library");
}
