/*
 * Paints a two-card panel and wires the three buttons lying over it. The public fields hold the
 * state: paint reads them directly, but labels and the dismiss button's visibility follow them
 * only through syncButtons, so code that changes updateAvailable, offerActive or hasUnread has to
 * call it and repaint. Button positions in resized are fixed numbers that match the cards from
 * cardsFor, so the two must change together.
 */
#include "overlays/NotificationsFlyout.h"
#include "overlays/MakerPages.h"
#include "overlays/WebPage.h"

NotificationsFlyout::NotificationsFlyout()
    : releaseNotesUrl (tamril::pages::updates),
      offerUrl (tamril::pages::offers)
{
    setOpaque (false);

    primaryButton.onClick = [this]
    {
        // The flags change before onClosed runs, so a listener sees the acknowledged state. The
        // callback must leave this object alive, since updateAvailable is read afterwards.
        hasUnread = false;
        updateAcknowledged = true;
        setVisible (false);
        if (onClosed)
            onClosed();
        if (updateAvailable)
        {
            if (onShowUpdate)
                onShowUpdate();
        }
        else
        {
            tamril::overlays::openWebPage (releaseNotesUrl);
        }
    };
    // Unlike the other two buttons, this one does not hide the flyout and leaves
    // updateAcknowledged alone, so the green dot of a pending update stays.
    secondaryButton.onClick = [this]
    {
        hasUnread = false;
        repaint();
        if (onClosed)
            onClosed();
        // Without an active offer, or when the offer has no address, the how-to-use guide opens
        // instead.
        tamril::overlays::openWebPage (offerActive && offerUrl.isNotEmpty() ? offerUrl : juce::String (tamril::pages::howToUse));
    };
    dismissButton.onClick = [this]
    {
        hasUnread = false;
        updateAcknowledged = true;
        setVisible (false);
        if (onClosed)
            onClosed();
    };

    addAndMakeVisible (primaryButton);
    addAndMakeVisible (secondaryButton);
    addChildComponent (dismissButton);
    syncButtons();
}

ShimmerButtonPalette NotificationsFlyout::dismissPalette()
{
    return {juce::Colour (0xff300b0e), juce::Colour (0xff54141a), juce::Colour (0xff1b0608),
            juce::Colour (0xffe52b3b).withAlpha ((juce::uint8)0x99), juce::Colour (0xffff4d5e), juce::Colour (0xffff707d),
            juce::Colour (0xffffb0b8), juce::Colour (0xffffecf0), juce::Colour (0xffff707d), juce::Colour (0xffe81e32),
            juce::Colour (0xffff6675)};
}

void NotificationsFlyout::setText (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

void NotificationsFlyout::syncButtons()
{
    setText (primaryButton, updateAvailable ? "Update" : "Notes");
    setText (secondaryButton, offerActive ? "View Offer" : "Read");
    dismissButton.setVisible (hasUnread);
}

void NotificationsFlyout::resized()
{
    const int W = getWidth(), H = getHeight();
    // With the full 26 pixel header the version card spans y 32 to 88 and the notice card 94 to
    // 146, so buttons at 50 and 110 are vertically centred in them.
    primaryButton.setBounds (W - 82, 50, 64, 20);
    secondaryButton.setBounds (W - 88, 110, 70, 20);
    dismissButton.setBounds (W - 92, H - 28, 82, 20);
}

NotificationsFlyout::Cards NotificationsFlyout::cardsFor (int W, int H)
{
    // Height is handed out from the top, each part taking what is left up to its limit. At H =
    // 120, h is 82: the version card gets 56, the gap 6 and the notice 20. From H = 152 both cards
    // have full height.
    const int hb = juce::jmin (H, 26);
    const int w = juce::jmax (W - 20, 0);
    const int h = juce::jmax (H - hb - 12, 0);
    Cards c;
    c.version = {10, hb + 6, w, juce::jmin (h, 56)};
    const int afterVersion = h - c.version.getHeight();
    const int gap = juce::jmin (afterVersion, 6);
    c.notice = {10, c.version.getBottom() + gap, w, juce::jmin (afterVersion - gap, 52)};
    return c;
}

void NotificationsFlyout::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int hb = juce::jmin (H, 26);

    g.fillAll (juce::Colour (0xff030406));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    g.drawRect (getLocalBounds(), 1);

    g.drawLine (10.0f, (float)hb, (float)W - 10.0f, (float)hb, 1.0f);
    g.setColour (juce::Colour (0xffc0c8d0));
    g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
    g.drawText ("NEWS & UPDATES", juce::Rectangle<int> (10, 0, juce::jmax (W - 10, 0), hb), juce::Justification::centredLeft, true);

    const auto cards = cardsFor (W, H);
    // R is the cards' right edge and S the width from the text's left edge at 18 to R. At W = 300
    // they are 290 and 272, so the summary ends at 210, 8 pixels before the primary button.
    const int R = 10 + juce::jmax (W - 20, 0);
    const int S = juce::jmax (R - 18, 0);

    // Version card.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (updateAvailable ? 0x24 : 0x14)));
    g.drawRect (cards.version, 1);
    const bool dot = updateAvailable && !updateAcknowledged;
    if (dot)
    {
        g.setColour (juce::Colour (0xff18c952));
        g.fillEllipse (18.0f, (float)hb + 10.5f, 5.0f, 5.0f);
    }
    // The dot moves the title 10 pixels right; its width shrinks by the same amount, so the right
    // edge stays put.
    const int d = dot ? 18 : 8;
    g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
    g.setColour (updateAvailable ? juce::Colour (0xff39ff7a) : juce::Colours::white);
    g.drawText (updateAvailable ? "TAMRIL v" + latestVersion + " AVAILABLE" : "UP TO DATE (v" + currentVersion + ")",
                juce::Rectangle<int> (10 + d, hb + 12, juce::jmax (juce::jmax (R - 10 - d, 0) - 78, 0), 16),
                juce::Justification::topLeft, true);
    g.setColour (juce::Colour (0xffc0c8d0));
    g.setFont (juce::FontOptions (10.5f));
    g.drawFittedText (summary, juce::Rectangle<int> (18, hb + 22, juce::jmax (S - 80, 0), 30), juce::Justification::topLeft, 2);

    // Notice card.
    const int y2 = cards.notice.getY();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
    g.drawRect (cards.notice, 1);
    g.setColour (juce::Colour (0xffd4af37));
    g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
    g.drawText (offerActive ? offerTitle : juce::String ("CONGRATS! BETA TESTER"),
                juce::Rectangle<int> (18, y2 + 5, juce::jmax (S - 82, 0), 16), juce::Justification::topLeft, true);
    g.setColour (juce::Colour (0xff8892a0));
    g.setFont (juce::FontOptions (10.5f));
    g.drawFittedText (offerActive ? offerDescription
                                  : juce::String ("You are one of our early beta testers! Check guides on our site."),
                      juce::Rectangle<int> (18, y2 + 21, juce::jmax (S - 84, 0), 28), juce::Justification::topLeft, 2);

    // A component paints before its children, so the glows lie beneath the buttons.
    drawShimmerOuterGlow (g, primaryButton);
    drawShimmerOuterGlow (g, secondaryButton);
    if (dismissButton.isVisible())
        drawShimmerOuterGlow (g, dismissButton);
}
