#pragma once

#include <juce_graphics/juce_graphics.h>

// One row of a library table.
struct LibraryEntry
{
    int number = 0;
    juce::String title, artist, album;
    juce::String bpm;        // the shown tempo text
    juce::String key, time;
    juce::String folderPath; // full path of the row's project folder
    juce::Image cover, waveform;
};
