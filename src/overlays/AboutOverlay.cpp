/*
 * Builds the About dialog's content inside the panel that the base class sizes and frames. One
 * column calculation places the wordmark, the description, the framed box and the footer, while
 * the buttons hang from the panel's bottom edge. The showLicenses flag chooses the description,
 * row set and row metrics at paint time, so whoever changes it must also update the button's
 * caption and repaint.
 */
#include "overlays/AboutOverlay.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "overlays/MakerPages.h"
#include "overlays/WebPage.h"

namespace
{
// The vertical budget of the panel's content (shared by the box and tests).
struct AboutColumn
{
    int x0, cw, y1, lh, y2, sh, y3, bh, footerY, footerH;
};

// Shares out the height from top to bottom, each part taking its wish or what is left, so a low
// panel loses the footer first and no height turns negative. A 500 by 385 panel at the origin
// gives v = 349 and u = 305; the title line starts at 62, the description at 88, the box at 120
// with height 160, and the footer at 292. At a height of 100, u is 20, so the title line gets 20
// and the rest nothing.
AboutColumn columnFor (juce::Rectangle<int> p)
{
    AboutColumn c{};
    c.x0 = p.getX() + 24;
    c.cw = juce::jmax (0, p.getWidth() - 48);
    const int v = juce::jmax (0, p.getHeight() - 36);
    const int a = juce::jmin (v, 38);
    const int b = juce::jmin (v - a, 6);
    const int u = v - a - b;
    // The 18 pixels above the wordmark are not taken from the budget.
    c.y1 = p.getY() + a + b + 18;
    c.lh = juce::jmin (u, 26);
    c.y2 = c.y1 + c.lh;
    c.sh = juce::jmin (u - c.lh, 18);
    const int rest = u - c.lh - c.sh;
    const int g1 = juce::jmin (rest, 14);
    c.bh = juce::jmin (rest - g1, 160);
    c.y3 = c.y2 + c.sh + g1;
    const int rest2 = rest - g1 - c.bh;
    const int gap = juce::jmin (rest2, 12);
    c.footerY = c.y3 + c.bh + gap;
    c.footerH = juce::jmin (rest2 - gap, 18);
    return c;
}
} // namespace

AboutOverlay::AboutOverlay()
    : BlurredModalOverlayBase ("ABOUT TAMRIL", 500, 385)
{
    wordmark = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::wordmarkSvg);

    websiteButton.onClick = []
    { tamril::overlays::openWebPage (tamril::pages::website); };
    checkUpdatesButton.onClick = [this]
    {
        // The callback is optional; without one the press does nothing.
        if (onCheckForUpdates)
            onCheckForUpdates();
    };
    licensesButton.onClick = [this]
    {
        showLicenses = !showLicenses;
        // The caption names the page the next press leads to, not the one on show.
        setLicensesButtonText (showLicenses ? "Back to Info" : "Licenses");
        repaint();
    };
    for (auto* b : {&websiteButton, &checkUpdatesButton, &licensesButton})
    {
        b->setLookAndFeel (&buttonLookAndFeel);
        addAndMakeVisible (b);
    }
}

AboutOverlay::~AboutOverlay()
{
    // The buttons do not own the look-and-feel, so they are detached from it before the members
    // are destroyed.
    for (auto* b : {&websiteButton, &checkUpdatesButton, &licensesButton})
        b->setLookAndFeel (nullptr);
}

void AboutOverlay::setLicensesButtonText (const juce::String& text)
{
    if (licensesButton.getButtonText() != text)
    {
        licensesButton.setButtonText (text);
        licensesButton.repaint();
    }
}

// The list is built at the first call and kept, so the returned reference stays valid. The nine
// rows of 16 pixels take 144 of the 148 pixels inside a full-height box, so a tenth would be cut
// to 4 pixels.
const std::vector<AboutOverlay::Row>& AboutOverlay::creditRows()
{
    static const std::vector<Row> rows{
        {"TAMRIL EULA", juce::String ("Commercial Workstation License (") + tamril::pages::webDomain + ")"},
        {"JUCE 8 Framework", "Cross-platform audio & GUI framework (juce.com)"},
        {"VST3 & AU SDKs", "Steinberg VST3 (MIT) / Apple AudioUnitSDK (Apache 2.0)"},
        {"Audio Codecs", "libFLAC & Ogg Vorbis (Xiph.Org Foundation, BSD-style)"},
        {"Images & Archive", "zlib (zlib) / libpng (libpng) / libjpeg (IJG)"},
        {"Text & Unicode", "HarfBuzz (Old MIT) / SheenBidi (Apache 2.0)"},
        {"Icons & Graphics", "Lucide Icons (ISC) / Royalty-free UI symbols"},
        {"Old London Font", "Blankenburg by Peter Wiegel (SIL Open Font License 1.1)"},
        {"Windows Setup", "Inno Setup (Jordan Russell & Martijn Laan)"},
    };
    return rows;
}

// Built anew at each call, so a rewritten environmentLine appears at the next paint.
std::vector<AboutOverlay::Row> AboutOverlay::informationRows() const
{
    return {{"Version", "1.0.0 (Build 2026.11)"},
            {"Environment", environmentLine},
            {"Architecture", "Universal Binary (Apple Silicon & Intel)"},
            {"Audio Support", "WAV, FLAC, MP3, AIFF, OGG, M4A"}};
}

juce::Rectangle<int> AboutOverlay::boxBounds (juce::Rectangle<int> panel)
{
    const auto c = columnFor (panel);
    return {c.x0, c.y3, c.cw, c.bh};
}

void AboutOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> p)
{
    const auto c = columnFor (p);
    // Insets can exceed a narrow or low panel, so negative sizes become zero here.
    const auto textArea = [] (int x, int y, int w, int h)
    { return juce::Rectangle<int> (x, y, juce::jmax (0, w), juce::jmax (0, h)); };

    // The wordmark is centred on the title line; when its drawable could not be made, plain text
    // takes its place.
    if (wordmark != nullptr)
        wordmark->drawWithin (g, juce::Rectangle<float> ((float)c.x0, (float)(c.y1 + c.lh / 2) - 9.5f, 126.0f, 19.0f),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
    else
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (22.0f, juce::Font::bold));
        g.drawText ("TAMRIL", textArea (c.x0, c.y1, c.cw, c.lh), juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (0xff8892a0));
    g.setFont (juce::FontOptions (12.5f));
    g.drawText (showLicenses ? "Software & Component Licenses" : "Intelligent Drum Separation & Adaptive Sampling Workstation",
                textArea (c.x0, c.y2, c.cw, c.sh), juce::Justification::centredLeft, true);

    const auto box = textArea (c.x0, c.y3, c.cw, c.bh);
    g.setColour (juce::Colour (0xff07090d));
    g.fillRect (box);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawRect (box, 1);

    const int rowHeight = showLicenses ? 16 : 27;
    const float fontHeight = showLicenses ? 11.0f : 12.0f;
    auto rows = showLicenses ? textArea (p.getX() + 38, c.y3 + 6, p.getWidth() - 76, c.bh - 12)
                             : textArea (p.getX() + 38, c.y3 + 10, p.getWidth() - 76, c.bh - 20);
    g.setFont (juce::FontOptions (fontHeight));
    // One branch is a reference and the other a temporary, so the conditional yields a temporary
    // vector, copying the credits; the loop keeps it alive until it ends.
    for (const auto& row : showLicenses ? creditRows() : informationRows())
    {
        // The last row may be cut to the height left, and the loop stops once none remains.
        auto r = rows.removeFromTop (juce::jmin (rowHeight, rows.getHeight()));
        if (r.isEmpty())
            break;
        g.setColour (juce::Colour (0xff7a8494));
        g.drawText (row.label, r.removeFromLeft (juce::jmin (r.getWidth(), 130)), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xffc8d2dc));
        g.drawText (row.value, r, juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (0xff5a6370));
    g.setFont (juce::FontOptions (11.5f));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2026 TAMRIL. All rights reserved.")),
                textArea (c.x0, c.footerY, c.cw, c.footerH), juce::Justification::centredLeft, true);
}

void AboutOverlay::layoutContent (juce::Rectangle<int> p)
{
    // The buttons are 28 high and leave 14 pixels below them. They keep their sizes in any panel:
    // the first two follow the left edge with 8 pixels between them, the third follows the right
    // edge.
    const int y = p.getBottom() - 42;
    websiteButton.setBounds (p.getX() + 24, y, 95, 28);
    checkUpdatesButton.setBounds (p.getX() + 127, y, 142, 28);
    licensesButton.setBounds (p.getRight() - 144, y, 120, 28);
}
