#include "grid/BpmValueBox.h"

#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tamril::test;

namespace
{
// Where each glyph of the box's text is drawn: the centres of the runs of
// columns that hold ink in a picture of the box, left to right, in box
// coordinates. Presses aimed there test the hit zones against the drawing,
// not against themselves. The picture is painted four times finer, so that
// the anti-aliased edges of neighbouring digits (which can share a column at
// full size) stay apart; ink is what is brighter than half the brightest
// text pixel, so the dimmed text of a disabled box counts too.
std::vector<float> drawnGlyphCentres (BpmValueBox& box)
{
    constexpr int scale = 4;
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, (float)scale);
    const auto inner = image.getBounds().reduced (2 * scale); // inside the outline
    float brightest = 0.0f;
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());

    std::vector<float> centres;
    int runStart = -1;
    for (int x = inner.getX(); x <= inner.getRight(); ++x)
    {
        bool ink = false;
        for (int y = inner.getY(); x < inner.getRight() && y < inner.getBottom() && !ink; ++y)
            ink = image.getPixelAt (x, y).getBrightness() > 0.5f * brightest;
        if (ink && runStart < 0)
            runStart = x;
        else if (!ink && runStart >= 0)
        {
            centres.push_back ((float)(runStart + x) * 0.5f / (float)scale);
            runStart = -1;
        }
    }
    return centres;
}

struct BoxFixture
{
    BpmValueBox box;
    int changes = 0;
    int rightClicks = 0;

    explicit BoxFixture (double value = 120.0, int width = 96, int height = 28)
    {
        box.setSize (width, height);
        box.value = value;
        box.onValueChange = [this]
        { ++changes; };
        box.onRightClick = [this]
        { ++rightClicks; };
    }

    // The middle of character i as drawn.
    float xOf (int character)
    {
        const auto centres = drawnGlyphCentres (box);
        EXPECT_EQ ((int)centres.size(), box.getText().length()) << "one run of ink per character of " << box.getText();
        return juce::isPositiveAndBelow (character, (int)centres.size()) ? centres[(size_t)character] : -1.0f;
    }

    // Left press on a character, then a drag by dy pixels (negative = up).
    void pressAndDrag (int character, int dy)
    {
        const float x = xOf (character);
        box.mouseDown (press (box, x, 14.0f));
        box.mouseDrag (dragTo (box, {x, 14.0f}, {x, 14.0f + (float)dy}));
    }
};
} // namespace

TEST (BpmValueBoxGui, DraggingADigitStepsThatDecimalPlace)
{
    {
        BoxFixture f;
        f.pressAndDrag (1, -9); // the "2" of 120.00, 9 px up: two steps of 10
        EXPECT_DOUBLE_EQ (f.box.value, 140.0);
        EXPECT_EQ (f.changes, 1);
    }
    {
        BoxFixture f;
        f.pressAndDrag (1, 4); // 4 px down: one step
        EXPECT_DOUBLE_EQ (f.box.value, 110.0);
    }
    for (int dy : {3, -3})
    {
        BoxFixture f;
        f.pressAndDrag (1, dy); // inside the dead zone
        EXPECT_DOUBLE_EQ (f.box.value, 120.0);
        EXPECT_EQ (f.changes, 0);
    }
}

TEST (BpmValueBoxGui, ThePressedCharacterChoosesTheStep)
{
    BoxFixture f (87.5);
    ASSERT_EQ (f.box.getText(), "87.50");
    const double expected[] = {10.0, 1.0, 1.0, 0.1, 0.01}; // 8, 7, ".", 5, 0
    for (int i = 0; i < 5; ++i)
    {
        f.box.mouseDown (press (f.box, f.xOf (i), 10.0f));
        EXPECT_DOUBLE_EQ (f.box.getDragStep(), expected[i]) << i;
    }

    // Left of the text: the first digit; right of it: the last.
    f.box.mouseDown (press (f.box, 0.0f, 10.0f));
    EXPECT_DOUBLE_EQ (f.box.getDragStep(), 10.0);
    f.box.mouseDown (press (f.box, 95.0f, 10.0f));
    EXPECT_DOUBLE_EQ (f.box.getDragStep(), 0.01);

    BoxFixture g;
    g.box.mouseDown (press (g.box, 0.0f, 10.0f));
    EXPECT_DOUBLE_EQ (g.box.getDragStep(), 100.0);
}

// Every digit picks its own decimal place when pressed in the middle of
// where it is drawn, in the editor's box and in a wider one. From 100 up, the
// middle of the tenths digit used to pick the hundredths: the zones were
// summed from widths cut to whole pixels and drifted off the drawn text.
TEST (BpmValueBoxGui, APressOnADrawnDigitPicksThatDigit)
{
    struct Case
    {
        double value;
        std::vector<double> steps; // per character, "." included
    };
    const Case cases[] = {
        {60.0, {10.0, 1.0, 1.0, 0.1, 0.01}},
        {99.99, {10.0, 1.0, 1.0, 0.1, 0.01}},
        {100.0, {100.0, 10.0, 1.0, 1.0, 0.1, 0.01}},
        {120.0, {100.0, 10.0, 1.0, 1.0, 0.1, 0.01}},
        {199.5, {100.0, 10.0, 1.0, 1.0, 0.1, 0.01}},
        {240.0, {100.0, 10.0, 1.0, 1.0, 0.1, 0.01}},
    };
    for (const int width : {85, 96})
        for (const auto& c : cases)
        {
            BoxFixture f (c.value, width, 26);
            const auto centres = drawnGlyphCentres (f.box);
            ASSERT_EQ (centres.size(), c.steps.size()) << f.box.getText() << " in " << width;
            for (size_t i = 0; i < centres.size(); ++i)
            {
                f.box.mouseDown (press (f.box, centres[i], 13.0f));
                EXPECT_DOUBLE_EQ (f.box.getDragStep(), c.steps[i])
                    << f.box.getText() << " in " << width << ", character " << i << " at x " << centres[i];
            }
        }
}

TEST (BpmValueBoxGui, DragsStopAtTheLimits)
{
    BoxFixture f (240.0);
    f.pressAndDrag (1, -40);
    EXPECT_DOUBLE_EQ (f.box.value, 240.0);
    EXPECT_EQ (f.changes, 0);
    f.pressAndDrag (1, 4);
    EXPECT_DOUBLE_EQ (f.box.value, 230.0);
    EXPECT_EQ (f.changes, 1);
}

TEST (BpmValueBoxGui, RightOrControlClickAsksForTheTapperAndChangesNothing)
{
    BoxFixture f;
    f.box.mouseDown (press (f.box, f.xOf (5), 10.0f));
    ASSERT_DOUBLE_EQ (f.box.getDragStep(), 0.01);

    f.box.mouseDown (press (f.box, f.xOf (0), 10.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    f.box.mouseDown (press (f.box, f.xOf (0), 10.0f,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (f.rightClicks, 2);
    EXPECT_DOUBLE_EQ (f.box.getDragStep(), 0.01);
    EXPECT_DOUBLE_EQ (f.box.value, 120.0);
}

TEST (BpmValueBoxGui, ADisabledBoxIgnoresTheMouse)
{
    BoxFixture f;
    f.box.setEnabled (false);
    f.pressAndDrag (1, -20);
    f.box.mouseDown (press (f.box, 10.0f, 10.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    EXPECT_DOUBLE_EQ (f.box.value, 120.0);
    EXPECT_EQ (f.changes + f.rightClicks, 0);
    EXPECT_EQ (f.box.getTextField(), nullptr);
}

TEST (BpmValueBoxGui, TypingCommitsALimitedNumber)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"300", 240.0},
        {"not a number", 30.0},
        {"nan", 30.0},
        {"128.456xyz", 128.456},
        {"-5", 30.0},
        {"inf", 240.0},
    };
    for (const auto& c : cases)
    {
        BoxFixture f;
        f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
        auto* field = f.box.getTextField();
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), "120.00");
        field->setText (c.text);
        field->onReturnKey();
        EXPECT_DOUBLE_EQ (f.box.value, c.value) << c.text;
        EXPECT_EQ (f.changes, 1) << c.text;
        EXPECT_EQ (f.box.getTextField(), nullptr);
        tamril::test::pumpFor (20);
    }
}

TEST (BpmValueBoxGui, ReturnOnUnchangedTextCallsOnceEscapeAndFocusLossCallNothing)
{
    BoxFixture f;
    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    f.box.getTextField()->onReturnKey();
    EXPECT_EQ (f.changes, 1);
    EXPECT_DOUBLE_EQ (f.box.value, 120.0);

    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    f.box.getTextField()->setText ("99");
    f.box.getTextField()->onEscapeKey();
    EXPECT_EQ (f.box.getTextField(), nullptr);

    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    // A second double click replaces the open field.
    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    ASSERT_NE (f.box.getTextField(), nullptr);
    EXPECT_EQ (f.box.getNumChildComponents(), 1);
    f.box.getTextField()->setText ("99");
    f.box.getTextField()->onFocusLost();
    EXPECT_EQ (f.box.getTextField(), nullptr);

    EXPECT_EQ (f.changes, 1);
    EXPECT_DOUBLE_EQ (f.box.value, 120.0);
    tamril::test::pumpFor (20);
    EXPECT_EQ (f.box.getNumChildComponents(), 0);
}

// On screen the field takes the keyboard, and loses it to a click
// elsewhere, which closes it without a change. Off screen there is no
// keyboard to take, and the field does not ask for it.
TEST (BpmValueBoxGui, TheFieldTakesTheKeyboardOnScreenAndClosesWhenItLosesIt)
{
    juce::Component window;
    window.setBounds (100, 100, 220, 40);
    BoxFixture f;
    f.box.setBounds (6, 6, 96, 28);
    juce::TextEditor elsewhere;
    elsewhere.setBounds (118, 6, 96, 28);
    window.addAndMakeVisible (f.box);
    window.addAndMakeVisible (elsewhere);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return window.isShowing(); }));

    f.box.mouseDoubleClick (press (f.box, 10.0f, 10.0f));
    ASSERT_NE (f.box.getTextField(), nullptr);
    EXPECT_TRUE (tamril::test::pumpUntil ([&]
                                          { return f.box.getTextField() != nullptr && f.box.getTextField()->hasKeyboardFocus (false); }));
    f.box.getTextField()->setText ("99");
    elsewhere.grabKeyboardFocus();
    EXPECT_TRUE (tamril::test::pumpUntil ([&]
                                          { return f.box.getTextField() == nullptr; }));
    EXPECT_DOUBLE_EQ (f.box.value, 120.0);
    EXPECT_EQ (f.changes, 0);

    window.removeFromDesktop();
    BoxFixture hidden;
    hidden.box.mouseDoubleClick (press (hidden.box, 10.0f, 10.0f));
    ASSERT_NE (hidden.box.getTextField(), nullptr);
    EXPECT_FALSE (hidden.box.getTextField()->hasKeyboardFocus (false));
    tamril::test::pumpFor (20);
}

TEST (BpmValueBoxGui, TheValueIsDrawnWhereItsCharactersAreAndDimmedWhenDisabled)
{
    juce::Component row;
    row.setSize (220, 40);
    BpmValueBox enabled, disabled;
    enabled.value = 128.5;
    disabled.value = 92.4;
    disabled.setEnabled (false);
    enabled.setBounds (6, 6, 96, 28);
    disabled.setBounds (118, 6, 96, 28);
    row.addAndMakeVisible (enabled);
    row.addAndMakeVisible (disabled);
    EXPECT_TRUE (tamril::test::saveScreenshot (row, "grid_bpm_value_box").existsAsFile());
    const auto image = tamril::test::snapshot (row);
    const auto white = [] (juce::Colour c)
    { return c.getBrightness() > 0.8f; };

    // "128.50" in white, with ink inside the span each character is picked
    // by for a drag.
    ASSERT_EQ (enabled.getText(), "128.50");
    for (int i = 0; i < enabled.getText().length(); ++i)
    {
        const auto span = enabled.getCharacterSpan (i);
        const int left = (int)std::floor (span.getStart()), right = (int)std::ceil (span.getEnd());
        EXPECT_GT (tamril::test::countPixels (image, {6 + left, 6, right - left, 28}, white), 0) << i;
    }
    // Nothing white beside the centred text (the line is about 42 px wide).
    EXPECT_EQ (tamril::test::countPixels (image, {6, 6, 22, 28}, white), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {6 + 74, 6, 22, 28}, white), 0);

    // The disabled box still shows its value, but faintly.
    const juce::Rectangle<int> off (118, 6, 96, 28);
    EXPECT_EQ (tamril::test::countPixels (image, off, [] (juce::Colour c)
                                          { return c.getBrightness() > 0.4f; }),
               0);
    EXPECT_GT (tamril::test::countPixels (image, off, [] (juce::Colour c)
                                          { return c.getBrightness() > 0.1f; }),
               0);
}
