#pragma once

// JUCE's standalone plug-in host (StandalonePluginHolder, StandaloneFilterWindow)
// lives in a header of the plug-in client module that expects the plug-in
// creation hook to be declared first.
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/detail/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
