/*
 * Draws a transport button in one of three looks, tested in the order disabled, lit, at rest, and
 * puts the symbol for its type on top. paintButton settles the face and the symbol colour, then
 * calls drawSymbol twice, for a shadow and for the symbol itself. drawSymbol reads type and
 * isActive on its own, so a disabled Play button that is active still shows pause bars.
 */
#include "lookandfeel/MediaButton.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/RecessedFace.h"

#include <BinaryData.h>

using ColourText::fromText;

MediaButton::MediaButton (Type t)
    : juce::Button ("Media"), type (t)
{
    setWantsKeyboardFocus (false);
    if (type == Type::Repeat)
        repeatPath = juce::Drawable::parseSVGPath ("M7 7h10v3l4-4-4-4v3H5v6h2V7zm10 10H7v-3l-4 4 4 4v-3h12v-6h-2v4z");
}

void MediaButton::mouseDown (const juce::MouseEvent& e)
{
    // Returning before the base class sees the press means the button neither goes down nor sends
    // a click. With no callback set, a popup-menu click falls through and acts as a normal press.
    if (e.mods.isPopupMenu() && onRightClick)
    {
        onRightClick();
        return;
    }
    juce::Button::mouseDown (e);
}

void MediaButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);
    juce::Colour symbol;

    if (!isEnabled())
    {
        g.setColour (fromText ("#FF050608"));
        g.fillRect (bounds);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
        g.drawRect (bounds, 1.0f);
        symbol = fromText ("#FF1A1C23");
    }
    else if (isActive)
    {
        // Teal serves Play, Stop and Metronome; the other two types replace both colours.
        auto fill = fromText ("#FF0B2421"), glow = fromText ("#FF45A29E");
        if (type == Type::Circle)
        {
            fill = fromText ("#FF330000");
            glow = fromText ("#FFFF4C4C");
        }
        else if (type == Type::Repeat)
        {
            fill = fromText ("#FF331100");
            glow = fromText ("#FFFF8C00");
        }
        g.setColour (fill);
        g.fillRect (bounds);
        g.setColour (glow.withAlpha ((juce::uint8)0x66));
        g.drawRect (RecessedFace::inset (bounds, 1.5f), 1.0f);
        symbol = juce::Colours::white;
    }
    else
    {
        // The face is the same hovered or pressed; the symbol alone shows the press.
        RecessedFace::draw (g, bounds, fromText ("#FF1A1C23"), highlighted || down, false);
        symbol = juce::Colours::white.withAlpha ((juce::uint8)0x99);
    }

    // A shadow one pixel lower, then the symbol itself.
    const auto shadow = juce::Colours::black.withAlpha ((juce::uint8)0xCC);
    // The colour is also passed as an argument because the Repeat case sets it again, while the
    // other cases paint with the current brush.
    g.setColour (shadow);
    drawSymbol (g, bounds.translated (0.0f, 1.0f), down, shadow);
    g.setColour (symbol);
    drawSymbol (g, bounds, down, symbol);
}

void MediaButton::drawSymbol (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, juce::Colour colour)
{
    // A press moves Play and Stop down one pixel and Repeat one pixel right and down. The circle
    // shrinks from 10 to 8 pixels around the same centre, and the metronome's inset grows from 3
    // to 4.
    const auto d = pressed ? 1.0f : 0.0f;
    const auto cx = area.getCentreX(), cy = area.getCentreY();
    juce::Path p;
    p.setUsingNonZeroWinding (true);

    switch (type)
    {
        case Type::Play:
            if (isActive)
            {
                p.addRoundedRectangle (cx - 4.0f, cy - 6.0f + d, 3.0f, 12.0f, 1.0f);
                p.addRoundedRectangle (cx + 1.0f, cy - 6.0f + d, 3.0f, 12.0f, 1.0f);
            }
            else
            {
                // The corners' x offsets (-3, -3 and +6) average to zero, so the triangle balances
                // on cx although it reaches further right.
                p.addTriangle (cx - 3.0f, cy - 7.0f + d, cx - 3.0f, cy + 7.0f + d, cx + 6.0f, cy + d);
            }
            g.fillPath (p);
            break;

        case Type::Stop:
            p.addRoundedRectangle (cx - 5.0f, cy - 5.0f + d, 10.0f, 10.0f, 1.0f);
            g.fillPath (p);
            break;

        case Type::Circle:
            g.fillEllipse (cx - 5.0f + d, cy - 5.0f + d, 10.0f - 2.0f * d, 10.0f - 2.0f * d);
            break;

        case Type::Metronome:
        {
            const auto icon =
                juce::ImageCache::getFromMemory (BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size);
            if (!icon.isValid())
                break;
            const auto inner = RecessedFace::inset (area, 3.0f + d);
            const juce::Rectangle<int> box ((int)inner.getX(), (int)inner.getY(), (int)inner.getWidth(),
                                            (int)inner.getHeight());
            const bool dim = !isEnabled();
            if (dim)
                g.setOpacity (0.2f);
            // The final true makes the icon's alpha a stencil for the current brush, so it takes
            // the shadow and symbol colours as the vector shapes do.
            g.drawImageWithin (icon, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                               juce::RectanglePlacement::centred, true);
            if (dim)
                g.setOpacity (1.0f);
            break;
        }

        case Type::Repeat:
        {
            const auto t = repeatPath.getTransformToScaleToFit (cx - 7.0f + d, cy - 7.0f + d, 14.0f, 14.0f, true);
            g.setColour (colour);
            g.fillPath (repeatPath, t);
            break;
        }
    }
}
