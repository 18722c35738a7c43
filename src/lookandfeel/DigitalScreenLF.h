#pragma once

#include "lookandfeel/KitLookAndFeel.h"

#include <vector>

// Recessed LCD read-outs (average tempo, pattern, time, processor load, the
// drum editor's measures): the inset frame, a faint outline in the label's
// outline colour and the text in its text colour and font, shrunk to fit but
// never enlarged. A "Bar " read-out shows its beat suffix (".3" in
// "Bar 12.3") smaller, on the same baseline.
class DigitalScreenLF : public KitLookAndFeel
{
public:
    struct Token
    {
        juce::String text;
        bool isBeat; // drawn in the small size
    };

    void drawLabel (juce::Graphics&, juce::Label&) override;

    // The pieces of a read-out. A beat is a "." after a digit followed by one
    // digit 1..4 that no further digit follows; text inside parentheses is
    // never split. A read-out without a beat comes back as one plain token.
    static std::vector<Token> tokenise (const juce::String& text);

    // The font shrunk so that `neededWidth` fits `available`: to 98 % of the
    // fitting size, never below 45 % of its height, never enlarged.
    static juce::Font shrunkToFit (const juce::Font& font, float neededWidth, float available);
};
