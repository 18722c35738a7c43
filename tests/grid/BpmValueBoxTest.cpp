#include "grid/BpmValueBox.h"

#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::test;

namespace
{
struct BoxFixture
{
    BpmValueBox box;
    int changes = 0;
    int rightClicks = 0;

    explicit BoxFixture (double value = 120.0)
    {
        box.setSize (96, 28);
        box.value = value;
        box.onValueChange = [this]
        { ++changes; };
        box.onRightClick = [this]
        { ++rightClicks; };
    }

    float xOf (int character) const
    {
        const auto span = box.getCharacterSpan (character);
        return (float)(span.getStart() + span.getEnd()) * 0.5f;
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
        EXPECT_GT (tamril::test::countPixels (image, {6 + span.getStart(), 6, span.getLength(), 28}, white), 0) << i;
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
