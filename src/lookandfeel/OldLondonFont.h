#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The blackletter title font. Until the embedded typeface is shipped the
// system's serif face stands in.
namespace OldLondonFont
{
juce::Font getFont (float height, float extraKerning = 0.0f);
} // namespace OldLondonFont
