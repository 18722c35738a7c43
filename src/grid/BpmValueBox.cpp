#include "grid/BpmValueBox.h"
#include "grid/BeatGrid.h"

#include <cmath>

namespace
{
// The pixels [start, end) that pick character i of a laid-out line: from
// where its glyph starts to where the next one starts, so the zones meet.
juce::Range<float> spanOf (juce::GlyphArrangement& glyphs, int index)
{
    const int n = glyphs.getNumGlyphs();
    if (!juce::isPositiveAndBelow (index, n))
        return {};
    const float left = glyphs.getGlyph (index).getLeft();
    const float right = index + 1 < n ? glyphs.getGlyph (index + 1).getLeft() : glyphs.getGlyph (index).getRight();
    return {left, juce::jmax (left, right)};
}
} // namespace

BpmValueBox::BpmValueBox()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

BpmValueBox::~BpmValueBox() = default;

void BpmValueBox::setValue (double newValue, juce::NotificationType notification)
{
    value = newValue;
    repaint();
    if (notification != juce::dontSendNotification && onValueChange)
        onValueChange();
}

juce::Font BpmValueBox::getTextFont()
{
    return juce::Font (juce::FontOptions (16.0f, juce::Font::bold));
}

juce::GlyphArrangement BpmValueBox::layOutText() const
{
    // The same layout the framework gives a single line drawn centred in the
    // box, kept here so the hit zones are where the glyphs really are: glyph
    // positions are fractional, and widths rounded to whole pixels add up to
    // a text that drifts away from the drawn one.
    const auto w = (float)getWidth(), h = (float)getHeight();
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (getTextFont(), getText(), 0.0f, 0.0f, w, false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, w, h, juce::Justification::centred);
    return glyphs;
}

juce::Range<float> BpmValueBox::getCharacterSpan (int index) const
{
    auto glyphs = layOutText();
    return spanOf (glyphs, index);
}

int BpmValueBox::getCharacterIndexAt (float x) const
{
    auto glyphs = layOutText();
    const int length = getText().length();
    const int n = juce::jmin (glyphs.getNumGlyphs(), length);
    for (int i = 0; i < n; ++i)
        if (spanOf (glyphs, i).contains (x))
            return i;

    const float textLeft = n > 0 ? glyphs.getGlyph (0).getLeft() : (float)getWidth() * 0.5f;
    return x < textLeft ? 0 : juce::jmax (0, length - 1);
}

void BpmValueBox::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void BpmValueBox::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void BpmValueBox::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    // A popup-menu click: the right button, or any press with Control held
    // (JUCE counts Control only on the Mac).
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;

    const auto text = getText();
    const int i = getCharacterIndexAt (e.position.x);
    const int dot = text.indexOfChar ('.');
    if (i < dot)
        dragStep = std::pow (10.0, dot - i - 1);
    else if (i > dot)
        dragStep = std::pow (10.0, dot - i);
    else
        dragStep = 1.0;

    dragStartY = e.y;
    dragStartValue = value;
}

void BpmValueBox::mouseDrag (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isLeftButtonDown())
        return;

    const int diff = dragStartY - e.y;
    if (diff >= -3 && diff <= 3)
        return;

    const int steps = diff / 4;
    const double candidate = clampBoxBpm (dragStartValue + steps * dragStep);
    if (std::abs (candidate - value) > 0.0001)
    {
        value = candidate;
        if (onValueChange)
            onValueChange();
        repaint();
    }
}

void BpmValueBox::mouseDoubleClick (const juce::MouseEvent&)
{
    if (!isEnabled())
        return;

    closedTextField.reset();
    textField = std::make_unique<juce::TextEditor>();
    auto& f = *textField;
    f.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
    f.setFont (getTextFont());
    f.setJustification (juce::Justification::centred);
    f.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1c23));
    f.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    f.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    f.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    f.setMultiLine (false, false);
    f.setText (getText(), true);
    f.selectAll();
    f.onReturnKey = [this]
    { commitTextField(); };
    f.onEscapeKey = [this]
    { closeTextField(); };
    f.onFocusLost = [this]
    { closeTextField(); };
    addAndMakeVisible (f);
    // Only a box on screen can hand the field the keyboard; asking while it
    // is hidden would be a fault.
    if (isShowing())
        f.grabKeyboardFocus();
}

void BpmValueBox::commitTextField()
{
    if (textField == nullptr)
        return;

    // The leading-number rule: text that does not start with a number is 0.
    value = clampBoxBpm (textField->getText().getDoubleValue());
    if (onValueChange)
        onValueChange();
    repaint();
    closeTextField();
}

void BpmValueBox::closeTextField()
{
    if (textField == nullptr)
        return;

    // Called from the field's own key and focus callbacks: take it out of the
    // box now, destroy it once the callback has returned.
    closedTextField = std::move (textField);
    auto& f = *closedTextField;
    f.onReturnKey = nullptr;
    f.onEscapeKey = nullptr;
    f.onFocusLost = nullptr;
    removeChildComponent (&f);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<BpmValueBox> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->closedTextField.reset(); });
}

void BpmValueBox::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (!isEnabled())
    {
        g.fillAll (juce::Colour (0xff050608));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
        g.drawRect (getLocalBounds(), 1);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
        layOutText().draw (g);
        return;
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050608), 0.0f, 0.0f,
                                             juce::Colour (0xff10121a), 0.0f, (float)h, false));
    g.fillAll();

    g.setColour (juce::Colour (0xff020203));
    g.drawLine (0.0f, 0.0f, (float)w, 0.0f, 1.0f);
    g.drawLine (0.0f, 0.0f, 0.0f, (float)h, 1.0f);

    g.setColour (juce::Colour (0xff2a2d35));
    g.drawLine (0.0f, (float)(h - 1), (float)w, (float)(h - 1), 1.0f);
    g.drawLine ((float)(w - 1), 0.0f, (float)(w - 1), (float)h, 1.0f);

    g.setColour (juce::Colour (0xff45a29e).withAlpha ((juce::uint8) (isMouseOver (false) ? 0x40 : 0x1a)));
    g.drawRect (1, 1, w - 2, h - 2, 1);

    g.setColour (juce::Colours::white);
    layOutText().draw (g);
}
