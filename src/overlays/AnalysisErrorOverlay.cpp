/*
 * Presents a failed analysis and routes the user's answer to the owner's callbacks. showError
 * stores the texts, resets the copy caption and brings the overlay up; painting then reads those
 * texts. Painting and layout both take their rectangles from geometryFor, so the drawn code box
 * and the buttons beside it stay aligned. The base gets an empty title because the heading is
 * drawn here, centred in the title band.
 */
#include "overlays/AnalysisErrorOverlay.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "lookandfeel/SiliconeTabLF.h"
#include "platform/PlatformServices.h"

namespace
{
juce::FontOptions avenir (float height, int style)
{
    return juce::FontOptions ("Avenir Next", height, style);
}
} // namespace

AnalysisErrorOverlay::AnalysisErrorOverlay()
    : BlurredModalOverlayBase ({}, 468, 224),
      buttonLookAndFeel (std::make_unique<SiliconeTabLF>())
{
    wordmark = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::getWordmarkSvg());

    // These colours are set on the shared look, so they reach the three buttons that use it;
    // Contact Support is left out and keeps its own appearance.
    buttonLookAndFeel->setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8)0x66));
    buttonLookAndFeel->setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8)0x80));
    buttonLookAndFeel->setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    copyButton.onClick = [this]
    {
        tamril::platform::PlatformServices::get().copyToClipboard (errorCode);
        // The new caption stays until showError puts "Copy" back.
        setCopyCaption ("Copied");
        repaint();
    };
    contactSupportButton.onClick = [this]
    {
        // The code is on the clipboard before the callback runs, and is copied even when no
        // callback is set. The overlay stays open.
        tamril::platform::PlatformServices::get().copyToClipboard (errorCode);
        if (onContactSupport)
            onContactSupport (errorCode);
    };
    retryButton.onClick = [this]
    {
        // Hidden directly rather than through dismiss, so onClose does not run on a retry. Hiding
        // comes first: if onRetry fails at once and calls showError, the overlay must stay
        // visible.
        setVisible (false);
        if (onRetry)
            onRetry();
    };
    // Only Close reports onDismiss; Escape, a click outside the panel and the
    // X hide the overlay without it, so the error preview advances on Close
    // alone.
    closeErrorButton.onClick = [this]
    {
        // This runs onClose, when set, before onDismiss.
        dismiss();
        if (onDismiss)
            onDismiss();
    };

    for (auto* b : {&copyButton, &retryButton, &closeErrorButton})
    {
        b->setLookAndFeel (buttonLookAndFeel.get());
        addAndMakeVisible (b);
    }
    addAndMakeVisible (contactSupportButton);
}

AnalysisErrorOverlay::~AnalysisErrorOverlay()
{
    // The looks belong to this overlay, so the buttons let go of them before the members are
    // destroyed.
    for (auto* b : {&copyButton, &retryButton, &closeErrorButton})
        b->setLookAndFeel (nullptr);
}

void AnalysisErrorOverlay::setCopyCaption (const juce::String& caption)
{
    if (copyButton.getButtonText() != caption)
    {
        copyButton.setButtonText (caption);
        copyButton.repaint();
    }
}

void AnalysisErrorOverlay::showError (const juce::String& code, const juce::String& title, const juce::String& message)
{
    errorTitle = title.isNotEmpty() ? title : juce::String ("Analysis interrupted");
    errorMessage = message.isNotEmpty() ? message : juce::String ("An unexpected error occurred during analysis.");
    errorCode = code.isNotEmpty() ? code : juce::String ("TAMRIL-500-GPU");
    setCopyCaption ("Copy");
    setVisible (true);
    // Made visible first, since a hidden component cannot take the keyboard focus that Escape
    // relies on.
    toFront (true);
    // Showing a component does not lay it out, so the panel and its controls are placed
    // explicitly.
    resized();
    repaint();
}

// Cuts the panel from top to bottom. For 468 by 224 at the origin, content is (18, 10, 432, 204),
// the warning row starts at y = 52, the code box is (18, 90, 258, 74), the message starts at y =
// 96 and the code row is (28, 134, 238, 24). Removing more than is left gives a smaller or empty
// rectangle.
AnalysisErrorOverlay::Geometry AnalysisErrorOverlay::geometryFor (juce::Rectangle<int> panel)
{
    Geometry g;
    g.content = panel.reduced (18, 10);
    auto rest = g.content;
    rest.removeFromTop (38 + 4);
    g.warningRow = rest.removeFromTop (30);
    rest.removeFromTop (8);
    g.codeBox = rest.removeFromTop (74).withWidth (juce::jmin (258, g.content.getWidth()));
    auto inner = g.codeBox.reduced (10, 6);
    g.messageArea = inner.removeFromTop (38);
    g.codeRow = inner;
    return g;
}

void AnalysisErrorOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    const auto geo = geometryFor (panel);

    if (wordmark != nullptr)
        wordmark->drawWithin (g, juce::Rectangle<float> ((float)panel.getX() + 18.0f, (float)panel.getY() + 11.0f, 96.0f, 16.0f),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (avenir (16.0f, juce::Font::bold));
    g.drawText ("ANALYSIS ERROR", panel.withHeight (38), juce::Justification::centred, true);

    auto row = geo.warningRow;
    g.setColour (juce::Colour (0xffff2e3b));
    // Still uses the 16-point bold font of the heading; the error title after it sets its own.
    g.drawText ("WARNING", row.removeFromLeft (86), juce::Justification::centredLeft, false);
    row.removeFromLeft (4);
    g.setColour (juce::Colours::white);
    g.setFont (avenir (18.0f, juce::Font::bold));
    // A long title is squeezed to no less than 85 percent of its width before it is shortened.
    g.drawFittedText (errorTitle, row, juce::Justification::centredLeft, 1, 0.85f);

    const auto box = geo.codeBox.toFloat();
    g.setColour (juce::Colour (0xff07090d));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x24));
    // The half-pixel inset keeps the one-pixel outline inside the box.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, box.getHeight() - 1.0f, 6.0f, 1.0f);

    g.setColour (juce::Colour (0xffb5bec8));
    g.setFont (avenir (13.0f, juce::Font::plain));
    g.drawFittedText (errorMessage, geo.messageArea, juce::Justification::topLeft, 2);

    g.setColour (juce::Colour (0xff9ba3ad));
    g.setFont (avenir (12.5f, juce::Font::bold));
    g.drawText ("Code:", geo.codeRow.withWidth (40), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white);
    g.setFont (avenir (13.0f, juce::Font::bold));
    // The 116 pixels leave room for the label, the Copy button and the margins. In a 258-pixel box
    // the code runs from x = 68 to 210, and Copy begins at 214.
    g.drawText (errorCode, geo.codeRow.withX (geo.codeRow.getX() + 40).withWidth (juce::jmax (0, geo.codeBox.getWidth() - 116)),
                juce::Justification::centredLeft, true);

    // Child components are painted after this method, so the button itself lies over whatever is
    // drawn here.
    drawShimmerOuterGlow (g, contactSupportButton);
}

void AnalysisErrorOverlay::layoutContent (juce::Rectangle<int> panel)
{
    const auto geo = geometryFor (panel);
    const auto& box = geo.codeBox;

    copyButton.setBounds (geo.codeRow.getRight() - 52, geo.codeRow.getY() + 1, 52, box.getHeight() - 52);
    // Centres the button in the space right of the code box: with 432 and 258 the spare width is
    // 20, so it starts 10 pixels past the box.
    contactSupportButton.setBounds (box.getRight() + (geo.content.getWidth() - box.getWidth() - 154) / 2,
                                    box.getY() + (box.getHeight() - 38) / 2, 154, 38);
    retryButton.setBounds (panel.getX() + 18, panel.getBottom() - 40, 96, 28);
    closeErrorButton.setBounds (panel.getRight() - 114, panel.getBottom() - 40, 96, 28);
}
