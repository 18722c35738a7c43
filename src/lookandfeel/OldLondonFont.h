#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The blackletter display face of the song title, compiled into the program.
// Every font it returns shares one typeface, made from the embedded bytes the
// first time it is asked for.
namespace OldLondonFont
{
// The embedded TrueType file.
extern const char* const oldLondonData;
extern const int oldLondonDataSize;

// The title face at `height` with `extraKerning`; the bold default sans
// serif when the embedded data cannot be turned into a typeface.
juce::Font getFont (float height, float extraKerning = 0.0f);

// A typeface from TrueType bytes, or nullptr when they are not a font.
juce::Typeface::Ptr createTypeface (const void* data, size_t numBytes);

// A font of `typeface` (the bold default sans serif when it is nullptr) at
// `height` with `extraKerning`.
juce::Font fontFor (juce::Typeface::Ptr typeface, float height, float extraKerning);

// How many times the embedded data has been turned into a typeface in this
// process, so tests can see that it happens once.
int getTypefaceCreationCount();
} // namespace OldLondonFont
