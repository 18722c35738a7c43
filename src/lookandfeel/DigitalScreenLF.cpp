/*
 * Draws a label as a recessed read-out. drawLabel takes one of three routes: a disabled label
 * becomes a flat dark box with faint text, a text without a beat is drawn in one piece, and a text
 * with a beat is drawn token by token from a running x position. tokenise decides where a beat is
 * split off, and shrunkToFit lowers the font size on both enabled routes. Nothing is kept between
 * paints, so each paint splits and measures the text again.
 */
#include "lookandfeel/DigitalScreenLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"

#include <algorithm>

namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::vector<DigitalScreenLF::Token> DigitalScreenLF::tokenise (const juce::String& text)
{
    std::vector<Token> tokens;
    juce::String run;
    bool inParentheses = false;
    const auto n = text.length();

    for (int i = 0; i < n; ++i)
    {
        const auto c = text[i];
        // The first closing parenthesis ends the protected part, even after nested opening ones;
        // if none follows, the rest of the text stays in one run.
        if (inParentheses)
        {
            run += c;
            if (c == ')')
                inParentheses = false;
            continue;
        }
        if (c == '(')
        {
            inParentheses = true;
            run += c;
            continue;
        }
        // In "Bar 12.3" the dot at index 6 has a digit before it and a lone 3 after it, giving
        // "Bar 12" and ".3". The dots in "12.5" and "12.34" fail the test and stay in the run.
        const bool beat = c == '.' && i > 0 && isDigit (text[i - 1]) && i + 1 < n && text[i + 1] >= '1' &&
                          text[i + 1] <= '4' && !(i + 2 < n && isDigit (text[i + 2]));
        if (beat)
        {
            if (run.isNotEmpty())
                tokens.push_back ({run, false});
            run.clear();
            tokens.push_back ({text.substring (i, i + 2), true});
            // Skips the digit already taken into the beat token; the loop's own step skips the
            // dot.
            ++i;
            continue;
        }
        run += c;
    }
    // An empty text still yields one empty token, so the result is never an empty list.
    if (run.isNotEmpty() || tokens.empty())
        tokens.push_back ({run, false});
    return tokens;
}

juce::Font DigitalScreenLF::shrunkToFit (const juce::Font& font, float neededWidth, float available)
{
    if (neededWidth <= available || neededWidth <= 0.0f)
        return font;
    // A width of 200 in a space of 100 gives 0.5 * 0.98 = 0.49. A width of 300 gives about 0.33
    // and is raised to 0.45, so the text can still be wider than the space.
    auto factor = juce::jmin (1.0f, available / neededWidth * 0.98f);
    if (factor < 0.45f)
        factor = 0.45f;
    return font.withHeight (font.getHeight() * factor);
}

void DigitalScreenLF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float)label.getWidth(), h = (float)label.getHeight();
    const auto text = label.getText();
    auto font = label.getFont();

    if (!label.isEnabled())
    {
        g.setColour (ColourText::fromText ("#FF050608"));
        g.fillRect (juce::Rectangle<float> (w, h));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
        g.drawRect (juce::Rectangle<float> (w, h), 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (w, h), juce::Justification::centred, false);
        return;
    }

    InsetFrame::draw (g, w, h);
    InsetFrame::drawInnerOutline (g, w, h,
                                  label.findColour (juce::Label::outlineColourId).withAlpha ((juce::uint8)0x26));
    g.setColour (label.findColour (juce::Label::textColourId));

    const auto availW = juce::jmax (w - 8.0f, 0.0f), availH = juce::jmax (h - 4.0f, 0.0f);
    const auto box = juce::Rectangle<float> (4.0f, 2.0f, availW, availH).toNearestInt().toFloat();

    // Without this check a plain number such as "120.3" would be split too and have its last digit
    // drawn small.
    const auto tokens = text.containsIgnoreCase ("Bar ") ? tokenise (text) : std::vector<Token>{};
    const bool hasBeat = std::any_of (tokens.begin(), tokens.end(), [] (const Token& t)
                                      { return t.isBeat; });
    if (!hasBeat)
    {
        font = shrunkToFit (font, widthOf (font, text), availW);
        g.setFont (font);
        g.drawText (text, box, label.getJustificationType(), false);
        return;
    }

    auto measure = [&tokens] (const juce::Font& main, const juce::Font& small)
    {
        float total = 0.0f;
        for (const auto& t : tokens)
            total += widthOf (t.isBeat ? small : main, t.text);
        return total;
    };
    auto small = font.withHeight (font.getHeight() * 0.72f);
    auto needed = measure (font, small);
    if (needed > availW)
    {
        font = shrunkToFit (font, needed, availW);
        small = font.withHeight (font.getHeight() * 0.72f);
        // Measured again because the centring below needs the width at the reduced size.
        needed = measure (font, small);
    }

    // When the text is still too wide at the smallest size, the offset stays at zero and the text
    // starts at the left margin instead of outside the label.
    auto x = 4.0f + juce::jmax ((availW - needed) / 2.0f, 0.0f);
    const auto y0 = (availH - font.getHeight()) / 2.0f + 2.0f;
    // Lines up the baselines: with ascents of 20 and 14.4 the small text starts 5.6 lower than the
    // main text.
    const auto y1 = y0 + font.getAscent() - small.getAscent();
    for (const auto& t : tokens)
    {
        const auto& f = t.isBeat ? small : font;
        const auto tw = widthOf (f, t.text);
        g.setFont (f);
        // The box has a little slack for rounding, but x advances by the measured width alone, so
        // no gap opens between the pieces.
        g.drawText (t.text, juce::Rectangle<float> (x, t.isBeat ? y1 : y0, tw + 2.0f, f.getHeight() + 1.0f),
                    juce::Justification::topLeft, false);
        x += tw;
    }
}
