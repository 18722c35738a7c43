#include "overlays/BlurredModalOverlayBase.h"

BlurredModalOverlayBase::BlurredModalOverlayBase (const juce::String& title, int w, int h)
    : titleText (title), preferredWidth (w), preferredHeight (h)
{
    setWantsKeyboardFocus (true);
    closeButton.onClick = [this] { dismiss(); };
    addAndMakeVisible (closeButton);
}

juce::Rectangle<int> BlurredModalOverlayBase::panelBounds() const
{
    const int w = juce::jmax (0, juce::jmin (preferredWidth, getWidth() - 40));
    const int h = juce::jmax (0, juce::jmin (preferredHeight, getHeight() - 40));
    return getLocalBounds().withSizeKeepingCentre (w, h);
}

void BlurredModalOverlayBase::dismiss()
{
    setVisible (false);
    if (onClose)
        onClose();
}

void BlurredModalOverlayBase::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.6f));
    const auto panel = panelBounds();
    g.setColour (juce::Colour (0xff0c1018));
    g.fillRoundedRectangle (panel.toFloat(), 10.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (panel.toFloat().reduced (0.5f), 10.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (16.0f, juce::Font::bold));
    g.drawText (titleText, panel.withHeight (38).reduced (16, 0), juce::Justification::centredLeft);
    paintContent (g, panel);
}

void BlurredModalOverlayBase::drawBodyText (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& text,
                                            int maxLines)
{
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawFittedText (text, panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50), juce::Justification::topLeft,
                      maxLines);
}

void BlurredModalOverlayBase::resized()
{
    const auto panel = panelBounds();
    closeButton.setBounds (panel.getRight() - 32, panel.getY() + 7, 24, 24);
    layoutContent (panel);
}

void BlurredModalOverlayBase::mouseDown (const juce::MouseEvent& e)
{
    if (! panelBounds().contains (e.getPosition()))
        dismiss();
}

bool BlurredModalOverlayBase::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }
    return false;
}
