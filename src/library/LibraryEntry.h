#pragma once

#include <juce_graphics/juce_graphics.h>

// One row of a library table: one analysed project. Copied by value; the two
// images share their pixels between copies.
struct LibraryEntry
{
    juce::String number;     // running number within its category, from "1"
    juce::String title;      // the song folder's name; "Unknown Song" when empty
    juce::String bpm;        // one decimal ("120.0"), or "-"
    juce::String key;        // musical key, or "-"
    juce::String time;       // "3:05", or "-:--"
    juce::String artist;     // "Unknown Artist" when none is known
    juce::String album;      // "Unknown Album" when none is known
    juce::String folderPath; // full path of the project folder
    juce::Image waveform;    // the project's "waveform.png", or null
    juce::Image cover;       // "cover.jpg", else "cover.png", or null
};
