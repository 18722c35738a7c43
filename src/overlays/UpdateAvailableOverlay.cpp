/*
 * Draws and lays out the panel that tells the user of another version, and opens web pages from
 * its buttons. showUpdate() stores the texts and addresses before the overlay appears;
 * paintContent() reads the texts when it draws, and the button handlers read the addresses when
 * clicked. cardBounds() gives the version card to both layoutContent() and paintContent(), which
 * keeps the download button level with the painted card.
 */
#include "overlays/UpdateAvailableOverlay.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "overlays/MakerPages.h"
#include "overlays/WebPage.h"

namespace
{
juce::FontOptions avenir (float height, bool bold)
{
    return juce::FontOptions ("Avenir Next", height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

UpdateAvailableOverlay::UpdateAvailableOverlay()
    : BlurredModalOverlayBase ({}, 468, 224),
      downloadUrl (tamril::pages::downloads),
      releaseNotesUrl (tamril::pages::updates)
{
    wordmark = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::wordmarkSvg);

    // The handlers capture this and not the address, so a click opens whatever showUpdate() stored
    // last.
    downloadButton.onClick = [this]
    { tamril::overlays::openWebPage (downloadUrl); };
    releaseNotesButton.onClick = [this]
    { tamril::overlays::openWebPage (releaseNotesUrl); };
    dismissButton.onClick = [this]
    { dismiss(); };

    for (auto* b : {&releaseNotesButton, &dismissButton})
        b->setLookAndFeel (&buttonLookAndFeel);
    // The list type is spelled out because the buttons differ in class, and auto could not deduce
    // a common one.
    for (auto* b : std::initializer_list<juce::Button*>{&downloadButton, &releaseNotesButton, &dismissButton})
        addAndMakeVisible (b);
}

UpdateAvailableOverlay::~UpdateAvailableOverlay()
{
    // A JUCE component does not own its look-and-feel, so the buttons let go of buttonLookAndFeel
    // before it is destroyed.
    for (auto* b : {&releaseNotesButton, &dismissButton})
        b->setLookAndFeel (nullptr);
}

void UpdateAvailableOverlay::showUpdate (const juce::String& current, const juce::String& latest, const juce::String& text,
                                         const juce::String& notesUrl, const juce::String& dlUrl)
{
    // Only an empty value is replaced, and by the fixed default, not by what an earlier call
    // stored; a text of blanks is kept.
    auto orDefault = [] (const juce::String& value, const juce::String& fallback)
    { return value.isNotEmpty() ? value : fallback; };
    currentVersion = orDefault (current, "1.0.0");
    latestVersion = orDefault (latest, "1.1.0");
    summary = orDefault (text, "New improvements, engine updates, and bug fixes.");
    releaseNotesUrl = orDefault (notesUrl, tamril::pages::updates);
    downloadUrl = orDefault (dlUrl, tamril::pages::downloads);

    // Visible first: JUCE gives keyboard focus only to a component that is showing.
    setVisible (true);
    toFront (true);
    // The size may not have changed, in which case JUCE would not call resized() by itself.
    resized();
    repaint();
}

juce::Rectangle<int> UpdateAvailableOverlay::cardBounds (juce::Rectangle<int> P)
{
    const int iw = P.getWidth() - 36;
    // In a 468 by 224 panel the card starts at (18, 90) and measures 258 by 74; a smaller panel
    // shrinks it down to zero, never below.
    const int remaining = juce::jmax (0, P.getBottom() - 10 - (P.getY() + 90));
    return {P.getX() + 18, P.getY() + 90, juce::jmax (0, juce::jmin (iw, 258)), juce::jmin (remaining, 74)};
}

void UpdateAvailableOverlay::layoutContent (juce::Rectangle<int> P)
{
    const int iw = P.getWidth() - 36;
    const auto card = cardBounds (P);
    // Centres the button between the card's right edge and the 18 pixel margin: for a width of
    // 468, iw is 432, so x is 276 + (432 - 414) / 2 = 285, which leaves 9 pixels on either side.
    downloadButton.setBounds (P.getX() + 276 + (juce::jmax (iw, 258) - 414) / 2, card.getY() + (card.getHeight() - 38) / 2, 156, 38);
    releaseNotesButton.setBounds (P.getX() + 18, P.getBottom() - 40, 128, 28);
    dismissButton.setBounds (P.getRight() - 114, P.getBottom() - 40, 96, 28);
}

void UpdateAvailableOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> P)
{
    const int iw = P.getWidth() - 36;

    if (wordmark != nullptr)
        wordmark->drawWithin (g, juce::Rectangle<float> ((float)P.getX() + 18.0f, (float)P.getY() + 11.0f, 96.0f, 16.0f),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (avenir (16.0f, true));
    g.drawText ("SOFTWARE UPDATE", juce::Rectangle<int> (P.getX(), P.getY(), P.getWidth(), 38), juce::Justification::centred, true);

    g.setColour (juce::Colour (0xff2ee66b));
    g.drawText ("UPDATE", juce::Rectangle<int> (P.getX() + 18, P.getY() + 52, juce::jmax (0, juce::jmin (iw, 78)), 30),
                juce::Justification::centredLeft, true);
    g.setColour (juce::Colours::white);
    g.setFont (avenir (17.5f, true));
    g.drawFittedText ("A new version of TAMRIL is available",
                      juce::Rectangle<int> (P.getX() + 100, P.getY() + 52, juce::jmax (0, iw - 82), 30),
                      juce::Justification::centredLeft, 1, 0.85f);

    const auto card = cardBounds (P);
    const auto cardF = card.toFloat();
    g.setColour (juce::Colour (0xff07090d));
    g.fillRoundedRectangle (cardF, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x24));
    g.drawRoundedRectangle (cardF.getX() + 0.5f, cardF.getY() + 0.5f, juce::jmax (0.0f, cardF.getWidth() - 1.0f),
                            juce::jmax (0.0f, cardF.getHeight() - 1.0f), 6.0f, 1.0f);

    const int cw = juce::jmax (0, card.getWidth() - 20);
    const int rowH = juce::jmax (0, juce::jmin (card.getHeight() - 10, 24));
    juce::Rectangle<int> row (P.getX() + 28, card.getY() + 5, cw, rowH);
    // Each call cuts its cell off the left of row, so the calls must follow the reading order.
    // With a 258 pixel card the cells take 64, 62 and 48 of the 238 pixels, and the latest version
    // gets the remaining 64.
    auto cell = [&row] (int width)
    { return row.removeFromLeft (juce::jmax (0, juce::jmin (row.getWidth(), width))); };

    g.setColour (juce::Colour (0xffb5bec8));
    g.setFont (avenir (13.5f, false));
    g.drawText ("Installed:", cell (64), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffff3b30));
    g.setFont (avenir (14.0f, true));
    g.drawText ("v" + currentVersion, cell (62), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffb5bec8));
    g.setFont (avenir (13.5f, false));
    g.drawText ("Latest:", cell (48), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff2ee66b));
    g.setFont (avenir (14.0f, true));
    g.drawText ("v" + latestVersion, row, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xffb5bec8));
    g.setFont (avenir (12.5f, false));
    g.drawFittedText (summary,
                      juce::Rectangle<int> (P.getX() + 28, card.getY() + 5 + rowH, cw, juce::jmax (0, card.getHeight() - 10 - rowH)),
                      juce::Justification::centredLeft, 2);

    drawShimmerOuterGlow (g, downloadButton);
}
