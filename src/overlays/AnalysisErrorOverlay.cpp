#include "overlays/AnalysisErrorOverlay.h"
#include "platform/PlatformServices.h"

AnalysisErrorOverlay::AnalysisErrorOverlay()
    : BlurredModalOverlayBase ("Analysis Error", 468, 224)
{
    buttonLF.setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    buttonLF.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    buttonLF.setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    copyButton.onClick = [this]
    {
        tamril::platform::PlatformServices::get().copyToClipboard (errorCode + "\n" + errorTitle + "\n" + errorMessage);
    };
    retryButton.onClick = [this]
    {
        setVisible (false);
        if (onRetry)
            onRetry();
    };
    closeErrorButton.onClick = [this] { dismiss(); };
    contactSupportButton.onClick = [this]
    {
        if (onContactSupport)
            onContactSupport (errorCode);
    };
    onClose = [this]
    {
        if (onDismiss)
            onDismiss();
    };

    for (auto* b : { &copyButton, &retryButton, &closeErrorButton })
    {
        b->setLookAndFeel (&buttonLF);
        addAndMakeVisible (b);
    }
    addAndMakeVisible (contactSupportButton);
}

AnalysisErrorOverlay::~AnalysisErrorOverlay()
{
    for (auto* b : { &copyButton, &retryButton, &closeErrorButton })
        b->setLookAndFeel (nullptr);
}

void AnalysisErrorOverlay::showError (const juce::String& code, const juce::String& title, const juce::String& message)
{
    errorCode = code;
    errorTitle = title;
    errorMessage = message;
    setVisible (true);
    toFront (true);
    repaint();
}

void AnalysisErrorOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    auto text = panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50);
    g.setColour (juce::Colour (0xffff4c4c));
    g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
    g.drawText (errorCode, text.removeFromTop (20), juce::Justification::centredLeft);
    g.setColour (juce::Colours::white);
    g.drawText (errorTitle, text.removeFromTop (22), juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawFittedText (errorMessage, text, juce::Justification::topLeft, 3);
}

void AnalysisErrorOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = panel.reduced (20).removeFromBottom (28);
    contactSupportButton.setBounds (row.removeFromLeft (140));
    closeErrorButton.setBounds (row.removeFromRight (80));
    row.removeFromRight (6);
    retryButton.setBounds (row.removeFromRight (80));
    row.removeFromRight (6);
    copyButton.setBounds (row.removeFromRight (80));
}
