/*
 * Draws buttons through the look-and-feel classes into off-screen images and checks single pixels,
 * whole images or layout numbers. A test creates its look first and then the button dressed in it,
 * so the look is destroyed last; it then sets toggle, press or enabled state and renders again.
 * Probe points lie on flat areas away from highlights and edges, which lets colours be compared
 * exactly, and they move down a pixel where a pressed face does. The closing gallery lays the
 * looks out in several states on one sheet and saves a screenshot.
 */
#include "LookTestSupport.h"
#include "lookandfeel/ActionPadButtonLF.h"
#include "lookandfeel/GridChannelButtonLF.h"
#include "lookandfeel/MediaButton.h"
#include "lookandfeel/MediaButtonStyleLF.h"
#include "lookandfeel/MenuBarButtonStyleLF.h"
#include "lookandfeel/ModalStyleLF.h"
#include "lookandfeel/RerunAnalysisButtonLF.h"
#include "lookandfeel/ResetGridButtonLF.h"
#include "lookandfeel/ScreenButtonStyleLF.h"
#include "lookandfeel/SiliconeTabLF.h"
#include "lookandfeel/SiliconeToggleLF.h"
#include "lookandfeel/SquareButtonLookAndFeel.h"
#include "lookandfeel/StemButtonLookAndFeel.h"
#include "lookandfeel/TabButtonStyleLF.h"
#include "lookandfeel/ToggleSwitchLF.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

using namespace tamril::test;

namespace
{
// The brightest red channel of the button's text drawn over black: the text
// colour's strength where a glyph covers a whole pixel.
template <typename Look>
juce::uint8 strongestText (Look& look, juce::TextButton& button, bool hovered)
{
    // The image starts out cleared to black, so a pixel's red value is the text's red scaled by
    // its alpha and by how much of the pixel the glyph covers.
    juce::Image image (juce::Image::RGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    look.drawButtonText (g, button, hovered, false);
    juce::uint8 best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = std::max (best, image.getPixelAt (x, y).getRed());
    return best;
}

// Unhovered text at alpha 0xD9, hovered at full strength.
template <typename Look>
void expectDimmedUntilHovered (Look& look, juce::TextButton& button)
{
    // The hovered strength is the reference, and dividing by it cancels the text colour's own red.
    // The first check makes sure some glyph covers a pixel almost fully; without that the ratio
    // would mean little. 0xD9 is 217, so the expected ratio is 217 / 255, about 0.85.
    const auto hovered = (float)strongestText (look, button, true);
    EXPECT_GT (hovered, 0xE0);
    EXPECT_NEAR ((float)strongestText (look, button, false) / hovered, 0xD9 / 255.0f, 0.015f);
}

TEST (SquareButtonLook, TheLampIsLitRedOnlyWhileSwitchedOn)
{
    SquareButtonLookAndFeel look;
    Dressed<juce::TextButton> b (look, 120, 24, "DYNAMIC");
    // Lamp centre: (8, h / 2), well inside the 8-px circle and below its highlight.
    EXPECT_EQ (pixelText (render (b.component), 8, 12), "#FF2A0808");

    b.component.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixelText (render (b.component), 8, 12), "#FFFF1A1A");

    // Pressing alone does not light it; it moves the lamp down one pixel.
    b.component.setToggleState (false, juce::dontSendNotification);
    b.component.setState (juce::Button::buttonDown);
    const auto pressed = render (b.component);
    // Row 13 instead of 12 follows the lamp's shift, and the colour is still the unlit one.
    EXPECT_EQ (pixelText (pressed, 8, 13), "#FF2A0808");

    // Disabling makes JUCE's button drop its pressed state, so the lamp is back at row 12. Its
    // colour is darker than the ordinary unlit lamp.
    b.component.setEnabled (false);
    EXPECT_EQ (pixelText (render (b.component), 8, 12), "#FF100000");
}

TEST (SquareButtonLook, ANarrowButtonIsAllLampStrip)
{
    SquareButtonLookAndFeel look;
    // At 16 pixels wide the lamp strip takes up the whole button, yet the lamp centre stays at x =
    // 8.
    Dressed<juce::TextButton> narrow (look, 16, 24, "DYNAMIC");
    narrow.component.setToggleState (true, juce::dontSendNotification);
    const auto image = render (narrow.component);
    EXPECT_EQ (pixelText (image, 8, 12), "#FFFF1A1A");
    EXPECT_EQ (image.getPixelAt (15, 2).getAlpha(), 0); // no face, no text
}

TEST (StemAndChannelLooks, LampsFollowTheToggleAndDisabledChannelsGoDark)
{
    StemButtonLookAndFeel stem;
    GridChannelButtonLF channel;
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&stem), static_cast<juce::LookAndFeel*> (&channel)})
    {
        // Lamp centre (8, 11); the probe sits just below its highlight.
        Dressed<juce::TextButton> b (*look, 110, 22, "DRUMS");
        EXPECT_EQ (pixelText (render (b.component), 8, 13), "#FF4A0000");
        b.component.setToggleState (true, juce::dontSendNotification);
        // JUCE's brighter (0.2) divides the distance to 255 by 1.2, so a channel at 0 becomes 255
        // - 212.5, cut to 42, which is 0x2A. Red is already at 255 and stays there.
        EXPECT_EQ (pixelText (render (b.component), 8, 13), "#FFFF2A2A"); // red brightened by 0.2
    }

    Dressed<juce::TextButton> off (channel, 110, 22, "KICK");
    // Switched on and disabled at once: the dark lamp wins over the lit one.
    off.component.setToggleState (true, juce::dontSendNotification);
    off.component.setEnabled (false);
    EXPECT_EQ (pixelText (render (off.component), 8, 13), "#FF100000");
}

TEST (SiliconeToggleLook, AnUnavailableButtonLooksDisabledYetStillClicks)
{
    SiliconeToggleLF look;
    Dressed<juce::TextButton> disabled (look, 140, 30, "SAMPLE EXTRACTOR");
    Dressed<juce::TextButton> unavailable (look, 140, 30, "SAMPLE EXTRACTOR");
    disabled.component.setEnabled (false);
    // The mark is a property on the button, not its enabled flag. The look reads it to draw the
    // disabled face, while JUCE still delivers clicks.
    unavailable.component.getProperties().set ("unavailable", true);

    // Both toggle positions are compared, since a lit face on only one of the two buttons would
    // give the mark away.
    for (const auto toggled : {false, true})
    {
        for (auto* b : {&disabled.component, &unavailable.component})
            b->setToggleState (toggled, juce::dontSendNotification);
        EXPECT_TRUE (sameImages (render (disabled.component), render (unavailable.component))) << toggled;
    }
    // ... also under the mouse and while pressed: no hover tint, no lit face.
    unavailable.component.setState (juce::Button::buttonDown);
    EXPECT_TRUE (sameImages (render (disabled.component), render (unavailable.component)));
    // Back to normal before the simulated click, so the press below starts from an idle button.
    unavailable.component.setState (juce::Button::buttonNormal);

    int clicks = 0;
    unavailable.component.onClick = [&]
    { ++clicks; };
    juce::Component& asComponent = unavailable.component; // a button's handlers are protected
    asComponent.mouseDown (press (unavailable.component, 20.0f, 10.0f));
    asComponent.mouseUp (press (unavailable.component, 20.0f, 10.0f));
    EXPECT_EQ (clicks, 1);

    // Taking the mark away brings the normal face back.
    unavailable.component.getProperties().remove ("unavailable");
    // Both buttons are still toggled on from the loop's last pass, so the difference comes from
    // the disabled face alone.
    EXPECT_FALSE (sameImages (render (disabled.component), render (unavailable.component)));
}

TEST (SiliconeLooks, PressedOrOnShowsTheLitFaceAndTheFrameworksColourArgumentIsIgnored)
{
    SiliconeToggleLF toggle;
    SiliconeTabLF tab;
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&toggle), static_cast<juce::LookAndFeel*> (&tab)})
    {
        // Empty text keeps lettering out of the pixels being probed and compared.
        Dressed<juce::TextButton> b (*look, 100, 30, "");
        b.component.setState (juce::Button::buttonDown);
        // The lit face's dark teal, moved 1 px down while pressed.
        EXPECT_EQ (pixelText (render (b.component), 50, 20), "#FF0B2421");

        b.component.setState (juce::Button::buttonNormal);
        juce::Image a (juce::Image::ARGB, 100, 30, true), c (juce::Image::ARGB, 100, 30, true);
        {
            // The background is drawn by direct calls with two different colours, which a normal
            // paint would not allow. Both graphics contexts end with the block, before the images
            // are read.
            juce::Graphics ga (a), gc (c);
            look->drawButtonBackground (ga, b.component, juce::Colours::red, false, false);
            look->drawButtonBackground (gc, b.component, juce::Colours::blue, false, false);
        }
        EXPECT_TRUE (sameImages (a, c));
        // The button's own colour does count: it tints the bottom of the face.
        b.component.setColour (juce::TextButton::buttonColourId, juce::Colours::orange);
        juce::Image d (juce::Image::ARGB, 100, 30, true);
        {
            juce::Graphics gd (d);
            // The argument is red, as it was for the first image, so any difference must come from
            // the colour set on the button.
            look->drawButtonBackground (gd, b.component, juce::Colours::red, false, false);
        }
        EXPECT_FALSE (sameImages (a, d));
    }
}

TEST (SiliconeTabLook, PlainButtonTextBrightensOnHover)
{
    SiliconeTabLF look;
    Dressed<juce::TextButton> b (look, 200, 40, "WWWWWWWW");
    expectDimmedUntilHovered (look, b.component);
}

TEST (ActionPadLook, StripLampAndLetteringScaleWithHeight)
{
    struct Case
    {
        float h, strip, lamp, font;
    };
    // The middle row fits fixed shares of the height: 0.52, 0.23 and 0.28 of 40 give 20.8, 9.2 and
    // 11.2. The same shares would give 10.4, 4.6 and 5.6 at height 20, and 52, 23 and 28 at height
    // 100, so the outer rows show the lower and upper limits.
    for (const auto& c : {Case{20.0f, 18.0f, 8.0f, 9.5f}, Case{40.0f, 20.8f, 9.2f, 11.2f},
                          Case{100.0f, 32.0f, 13.0f, 13.5f}})
    {
        const auto l = ActionPadButtonLF::layout (120.0f, c.h, 0.0f);
        EXPECT_FLOAT_EQ (l.strip, c.strip) << c.h;
        EXPECT_FLOAT_EQ (l.lampDiameter, c.lamp) << c.h;
        EXPECT_FLOAT_EQ (l.fontHeight, c.font) << c.h;
        EXPECT_FLOAT_EQ (l.face.getWidth(), 120.0f - c.strip);
    }
    // Narrower than its strip: no face, the lamp is still there.
    const auto tiny = ActionPadButtonLF::layout (10.0f, 20.0f, 0.0f);
    // The strip is 18 wide at this height, and 10 - 18 would be negative; the face width stops at
    // 0 instead.
    EXPECT_FLOAT_EQ (tiny.face.getWidth(), 0.0f);
    EXPECT_FALSE (tiny.lamp.isEmpty());
}

TEST (ActionPadLook, LightsWhilePressedEvenWhenNotSwitchedOn)
{
    ActionPadButtonLF look;
    Dressed<juce::TextButton> b (look, 140, 40, "");
    // The lamp position comes from the same layout function, so the probes follow it if the
    // proportions change. The probe sits 2 pixels below the centre, and 3 while pressed because
    // the lamp moves down with the button.
    const auto lamp = ActionPadButtonLF::layout (140.0f, 40.0f, 0.0f).lamp;
    const auto probe = [&]
    { return pixelText (render (b.component), (int)lamp.getCentreX(), (int)lamp.getCentreY() + 2); };
    EXPECT_EQ (probe(), "#FF4A0000");
    b.component.setState (juce::Button::buttonDown);
    EXPECT_EQ (pixelText (render (b.component), (int)lamp.getCentreX(), (int)lamp.getCentreY() + 3), "#FFFF2A2A");
}

TEST (AccentButtonLooks, ResetMovesDownWhenPressedRerunStaysPut)
{
    ResetGridButtonLF reset;
    RerunAnalysisButtonLF rerun;
    Dressed<juce::TextButton> r (reset, 120, 30, "");
    Dressed<juce::TextButton> a (rerun, 120, 30, "");
    r.component.setState (juce::Button::buttonDown);
    a.component.setState (juce::Button::buttonDown);
    const auto ri = render (r.component), ai = render (a.component);
    EXPECT_EQ (ri.getPixelAt (60, 0).getAlpha(), 0); // the red face starts a pixel lower
    EXPECT_GT (ai.getPixelAt (60, 0).getAlpha(), 0); // the amber face does not move
    // The middle of the face is probed here; with no text on the buttons it shows the plain accent
    // colour.
    EXPECT_EQ (pixelText (ri, 60, 15), "#FFC62828");
    EXPECT_EQ (pixelText (ai, 60, 15), "#FFF1C40F");
}

TEST (MenuBarButtonLook, NothingAtRestAndTheOpenHighlightStaysWhenTheMouseLeaves)
{
    MenuBarButtonStyleLF look;
    Dressed<juce::TextButton> b (look, 60, 24, "");
    EXPECT_TRUE (isBlank (render (b.component)));
    b.component.setToggleState (true, juce::dontSendNotification);
    // The toggle stands for the open menu. The button is not in a hovered state here, so the
    // highlight, at alpha 26 of 255, comes from the toggle alone.
    EXPECT_EQ (render (b.component).getPixelAt (30, 12).getAlpha(), 0x1A);
}

TEST (ToggleSwitchLook, ConnectedEdgesKeepSquareCorners)
{
    ToggleSwitchLF look;
    Dressed<juce::TextButton> free (look, 60, 24, "");
    Dressed<juce::TextButton> joined (look, 60, 24, "");
    joined.component.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    // A rounded corner leaves pixel (0, 0) at least partly uncovered, so its alpha falls short of
    // full. With both sides connected, the top left and bottom right corners are filled
    // completely.
    EXPECT_LT (render (free.component).getPixelAt (0, 0).getAlpha(), 0xFF);
    EXPECT_EQ (render (joined.component).getPixelAt (0, 0).getAlpha(), 0xFF);
    EXPECT_EQ (render (joined.component).getPixelAt (59, 23).getAlpha(), 0xFF);
}

TEST (ModalStyleLook, ToggledButtonsStayLitAndOwnTextColoursDimUntilHovered)
{
    ModalStyleLF look;
    Dressed<juce::TextButton> b (look, 100, 30, "");
    b.component.setToggleState (true, juce::dontSendNotification);
    b.component.setState (juce::Button::buttonDown);
    EXPECT_EQ (pixelText (render (b.component), 50, 15), "#FF0B2421");

    Dressed<juce::TextButton> coloured (look, 200, 40, "WWWWWWWW");
    // This orange has a red channel of 0xFF, which the text helper needs because it measures red
    // only.
    coloured.component.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff8c00));
    expectDimmedUntilHovered (look, coloured.component);
}

TEST (MediaButtonLook, ActiveButtonsGlowInTheirAccentAndPlayTurnsToPause)
{
    struct Case
    {
        MediaButton::Type type;
        const char* fill;
    };
    for (const auto& c :
         {Case{MediaButton::Type::Play, "#FF0B2421"}, Case{MediaButton::Type::Stop, "#FF0B2421"},
          Case{MediaButton::Type::Metronome, "#FF0B2421"}, Case{MediaButton::Type::Repeat, "#FF331100"},
          Case{MediaButton::Type::Circle, "#FF330000"}})
    {
        MediaButton b (c.type);
        b.setSize (30, 30);
        b.isActive = true;
        // The corner pixel shows the fill because the active colour reaches the edges of the
        // button. Play, Stop and Metronome share the teal; Repeat and Circle have their own
        // accents.
        EXPECT_EQ (pixelText (render (b), 0, 0), c.fill) << (int)c.type;
    }

    MediaButton play (MediaButton::Type::Play);
    play.setSize (30, 30);
    const auto triangle = render (play);
    play.isActive = true;
    const auto pause = render (play);
    // The centre lies inside the triangle but between the two pause bars.
    EXPECT_GT (triangle.getPixelAt (15, 15).getBrightness(), 0.3f);
    EXPECT_EQ (pixelText (pause, 15, 15), "#FF0B2421");
    EXPECT_EQ (pixelText (pause, 12, 15), "#FFFFFFFF");

    // Disabled: the dead face whatever the lit state.
    play.setEnabled (false);
    // The button is still active from the pause check above, so the dead face is shown to take
    // precedence over the lit one.
    EXPECT_EQ (pixelText (render (play), 1, 1), "#FF050608");
}

TEST (ButtonLooksGui, Gallery)
{
    SiliconeToggleLF silicone;
    SiliconeTabLF tab;
    SquareButtonLookAndFeel square;
    StemButtonLookAndFeel stem;
    GridChannelButtonLF channel;
    ActionPadButtonLF actionPad;
    RerunAnalysisButtonLF rerun;
    ResetGridButtonLF reset;
    TabButtonStyleLF tabStyle;
    MenuBarButtonStyleLF menuBar;
    ScreenButtonStyleLF screen;
    MediaButtonStyleLF mediaStyle;
    ToggleSwitchLF toggleSwitch;
    ModalStyleLF modal;

    // The sheet and the buttons are declared after the looks, so they are destroyed before them.
    // The button array comes last and goes first, each button leaving the sheet as it is deleted.
    DarkSheet sheet;
    sheet.setSize (760, 400);
    juce::OwnedArray<juce::TextButton> parts;
    const std::pair<juce::LookAndFeel*, const char*> looks[]{
        {&silicone, "AI SUMMARY"},
        {&tab, "Close Session"},
        {&square, "DYNAMIC"},
        {&stem, "DRUMS"},
        {&channel, "KICK"},
        {&actionPad, "REVERSE"},
        {&rerun, "RE-ANALYZE SAMPLES"},
        {&reset, "RESET GRID"},
        {&tabStyle, "TAB"},
        {&menuBar, "File"},
        {&screen, ""},
        {&mediaStyle, ""},
        {&toggleSwitch, "ON"},
        {&modal, "Apply"},
    };
    int row = 0;
    for (const auto& [look, text] : looks)
    {
        // The columns are normal, toggled on, hovered and disabled, with one row for each look.
        for (int state = 0; state < 4; ++state)
        {
            // The array owns the button; adding it to the sheet only makes it a child.
            auto* b = parts.add (new juce::TextButton (text));
            b->setLookAndFeel (look);
            // The last column ends at 10 + 3 x 185 + 175 = 740 and the fourteenth row at 8 + 13 x
            // 27 + 24 = 383, inside the 760 x 400 sheet. A further row would end at 410 and needs
            // a taller sheet.
            b->setBounds (10 + state * 185, 8 + row * 27, 175, 24);
            sheet.addAndMakeVisible (b);
            if (state == 1)
                b->setToggleState (true, juce::dontSendNotification);
            if (state == 2)
                b->setState (juce::Button::buttonOver);
            if (state == 3)
                b->setEnabled (false);
        }
        ++row;
    }
    EXPECT_TRUE (everyChildDrew (sheet));
    saveScreenshot (sheet, "lookandfeel_buttons");
    // A component does not own its look, so each button lets go of it while both still exist.
    for (auto* p : parts)
        p->setLookAndFeel (nullptr);
}
} // namespace
