#include "lookandfeel/MediaButton.h"

MediaButton::MediaButton (Type t)
    : juce::Button ({}), type (t)
{
}

void MediaButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::Button::mouseDown (e);
}

void MediaButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (0xff1a1c23).brighter (isButtonDown ? 0.3f : (isMouseOver ? 0.15f : 0.0f)));
    g.fillRoundedRectangle (area, 4.0f);

    const auto symbolColour = activeState ? juce::Colour (0xff66fcf1) : juce::Colour (0xffe0e6ee);
    g.setColour (isEnabled() ? symbolColour : symbolColour.withAlpha (0.35f));

    const auto s = juce::jmin (area.getWidth(), area.getHeight()) * 0.4f;
    const auto c = area.getCentre();
    juce::Path p;
    switch (type)
    {
        case Type::Play:
            if (activeState)
            {
                p.addRectangle (c.x - s * 0.5f, c.y - s * 0.5f, s * 0.3f, s);
                p.addRectangle (c.x + s * 0.2f, c.y - s * 0.5f, s * 0.3f, s);
            }
            else
            {
                p.addTriangle (c.x - s * 0.4f, c.y - s * 0.5f, c.x - s * 0.4f, c.y + s * 0.5f, c.x + s * 0.5f, c.y);
            }
            g.fillPath (p);
            break;
        case Type::Stop:
            g.fillRect (juce::Rectangle<float> (s * 0.8f, s * 0.8f).withCentre (c));
            break;
        case Type::Repeat:
            p.addArrow ({ c.x - s * 0.5f, c.y, c.x + s * 0.5f, c.y }, 2.0f, s * 0.5f, s * 0.4f);
            g.fillPath (p);
            break;
        case Type::Metronome:
            p.addTriangle (c.x - s * 0.4f, c.y + s * 0.5f, c.x + s * 0.4f, c.y + s * 0.5f, c.x, c.y - s * 0.5f);
            g.strokePath (p, juce::PathStrokeType (1.5f));
            break;
    }
}
