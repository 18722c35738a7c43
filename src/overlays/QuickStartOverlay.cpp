/*
 * Shows three fixed steps as stacked cards above a button that opens the how-to-use page. The
 * texts from steps and the rectangles from cardBounds are paired by index in paintContent, so both
 * arrays must keep the same length and order. The button is placed from the panel's bottom edge,
 * independently of the cards.
 */
#include "overlays/QuickStartOverlay.h"
#include "overlays/MakerPages.h"
#include "overlays/WebPage.h"

QuickStartOverlay::QuickStartOverlay()
    : BlurredModalOverlayBase ("QUICK START GUIDE", 540, 418)
{
    manualButton.setLookAndFeel (&buttonLookAndFeel);
    manualButton.onClick = []
    { tamril::overlays::openWebPage (tamril::pages::howToUse); };
    addAndMakeVisible (manualButton);
}

QuickStartOverlay::~QuickStartOverlay()
{
    // The button does not own its look-and-feel, and JUCE expects no component to be using one
    // when it is destroyed, so it is detached first.
    manualButton.setLookAndFeel (nullptr);
}

const std::array<QuickStartOverlay::Step, 3>& QuickStartOverlay::steps()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const std::array<Step, 3> kSteps{{
        {"1", "Drop or Import Any Song or Drum Loop",
         "Drag an audio file (.wav, .mp3, .flac, .aiff) onto TAMRIL or click Browse Files. Choose Full Mix or Drums Only."},
        {"2", "AI Separation & Interactive Beat Grid",
         "TAMRIL separates your mix and drum channels and maps the beat grid. Use Dynamic BPM or drag the bars directly to "
         "fine-tune timing."},
        {"3", "Extract One-Shots & Drag MIDI to Your DAW",
         "Audition V1-V4 hits in Sample Extractor and drag WAVs or MIDI straight into your DAW."},
    }};
    return kSteps;
}

std::array<juce::Rectangle<int>, 3> QuickStartOverlay::cardBounds (juce::Rectangle<int> p)
{
    // The 36 is 18 pixels under the title band plus 18 kept free at the bottom. A panel 418 high
    // leaves 336 for the cards, which need 266. One 200 high leaves 118: the first card gets 82,
    // the second 26 after the gap, and the third has no height.
    const int v = juce::jmax (0, p.getHeight() - 36);
    const int a = juce::jmin (v, 38);
    const int b = juce::jmin (v - a, 8);
    // The 18 pixels under the title band are not taken from the budget.
    juce::Rectangle<int> area (p.getX() + 24, p.getY() + a + 18 + b, juce::jmax (0, p.getWidth() - 48), v - a - b);

    std::array<juce::Rectangle<int>, 3> cards;
    for (auto& card : cards)
    {
        card = area.removeFromTop (juce::jmin (82, area.getHeight()));
        area.removeFromTop (juce::jmin (10, area.getHeight()));
    }
    return cards;
}

void QuickStartOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> p)
{
    const auto cards = cardBounds (p);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& card = cards[i];
        const auto& step = steps()[i];
        const int x = card.getX(), y = card.getY(), w = card.getWidth();

        g.setColour (juce::Colour (0xff07090d));
        g.fillRect (card);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
        g.drawRect (card, 1);

        // Badge, title and body keep their offsets from the card's top even
        // when the card itself was cut short.
        const juce::Rectangle<int> badge (x + 14, y + 14, 26, 26);
        g.setColour (juce::Colour (0xff0b2421));
        g.fillRect (badge);
        g.setColour (juce::Colour (0xff45a29e).withAlpha ((juce::uint8)0x73));
        g.drawRect (badge, 1);
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
        g.drawText (step.number, badge, juce::Justification::centred, false);

        // Text starts 12 pixels right of the badge and stops 14 before the card's edge, hence w -
        // 66. The title may be squeezed to 90 percent width to stay on one line; the body is
        // wrapped but not squeezed.
        g.drawFittedText (step.title, juce::Rectangle<int> (x + 52, y + 14, juce::jmax (0, w - 66), 20),
                          juce::Justification::centredLeft, 1, 0.9f);

        g.setColour (juce::Colour (0xff8892a0));
        g.setFont (juce::FontOptions (12.0f));
        g.drawFittedText (step.body, juce::Rectangle<int> (x + 52, y + 36, juce::jmax (0, w - 66), 40),
                          juce::Justification::topLeft, 3, 1.0f);
    }
}

void QuickStartOverlay::layoutContent (juce::Rectangle<int> p)
{
    // Half of the 176 pixel width is 88, which centres the button.
    manualButton.setBounds (p.getX() + p.getWidth() / 2 - 88, p.getBottom() - 44, 176, 28);
}
