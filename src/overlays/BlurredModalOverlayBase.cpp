/*
 * Runs the life of a modal panel: layout centres it, painting draws the frame and then the
 * subclass's content, and the close button, Escape and outside presses all end in dismiss.
 * panelBounds links these steps: resized computes it, and painting and hit testing read it. A
 * changed preferred size therefore takes effect at the next resized call.
 */
#include "overlays/BlurredModalOverlayBase.h"

BlurredModalOverlayBase::BlurredModalOverlayBase (const juce::String& title, int w, int h)
    : titleText (title), preferredWidth (w), preferredHeight (h)
{
    modalLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
    modalLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc0c8d0));
    modalLookAndFeel.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe0e6ee));
    modalLookAndFeel.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff050608));
    modalLookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff1e222b));

    setOpaque (false);
    // Added hidden, because it has no place until the first layout, which shows it.
    addChildComponent (closeButton);
    closeButton.onClick = [this]
    { dismiss(); };
    // Without this the overlay could not take focus itself and receive Escape.
    setWantsKeyboardFocus (true);
}

BlurredModalOverlayBase::~BlurredModalOverlayBase() = default;

void BlurredModalOverlayBase::dismiss()
{
    // Hidden before the callback, so onClose already finds the overlay invisible.
    setVisible (false);
    if (onClose)
        onClose();
}

void BlurredModalOverlayBase::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the panel's right or bottom edge count as outside.
    if (!panelBounds.contains (e.getPosition()))
        dismiss();
}

void BlurredModalOverlayBase::paint (juce::Graphics& g)
{
    if (drawsBackdrop)
        g.fillAll (juce::Colour (0xd9030406));

    const auto panel = panelBounds.toFloat();
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    const float band = juce::jmin (h, (float)titleBandHeight);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xa6));
    // The shadow is the panel's shape moved down 4 pixels; the panel drawn next covers all but the
    // bottom strip.
    g.fillRect (x, y + 4.0f, w, h);
    g.setColour (juce::Colour (0xff030406));
    g.fillRect (panel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    g.drawRect (panel, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x06));
    g.fillRect (x, y, w, band);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    g.drawLine (x, y + band, x + w, y + band, 1.0f);

    // The 44 pixels kept free on the right hold the close button.
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.5f, juce::Font::bold));
    g.drawText (titleText, juce::Rectangle<float> (x + 18.0f, y, juce::jmax (0.0f, juce::jmax (0.0f, w - 18.0f) - 44.0f), band),
                juce::Justification::centredLeft, true);

    // Comes last, so a subclass draws over the frame and may use the title band.
    paintContent (g, panelBounds);
}

bool BlurredModalOverlayBase::keyPressed (const juce::KeyPress& key)
{
    // Escape closes whatever modifiers are held; every other key goes on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }
    return false;
}

void BlurredModalOverlayBase::resized()
{
    const int W = getWidth(), H = getHeight();
    // Keeps at least 20 pixels free on either side while there is room. A 900 by 700 overlay with
    // a preferred 500 by 385 gives a panel at (200, 157); a 300 by 200 one shrinks it to 260 by
    // 160 at (20, 20). Below 40 pixels the size stops at zero.
    const int w = juce::jmax (0, juce::jmin (preferredWidth, W - 40));
    const int h = juce::jmax (0, juce::jmin (preferredHeight, H - 40));
    panelBounds = {(W - w) / 2, (H - h) / 2, w, h};

    closeButton.setVisible (true);
    // A 24-pixel button 7 pixels down is centred in the 38-pixel band.
    closeButton.setBounds (panelBounds.getRight() - 32, panelBounds.getY() + 7, 24, 24);
    layoutContent (panelBounds);
}
