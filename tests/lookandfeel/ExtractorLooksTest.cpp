/*
 * Tests the sample extractor's looks, along with the editor's scrollbar, in two ways: by the
 * rectangles and captions their static helpers return, and by pictures drawn with them. Most
 * picture tests draw the same component twice with one thing changed and ask whether the images
 * match, so they hold no reference pictures. Fixed pixel positions are used where a colour
 * matters, and these depend on the component sizes chosen beside them. The gallery at the end puts
 * the button looks on one sheet and saves it.
 */
#include "LookTestSupport.h"
#include "lookandfeel/ArrowBtnLF.h"
#include "lookandfeel/EmbeddedPadLF.h"
#include "lookandfeel/ExtractorPadFace.h"
#include "lookandfeel/HitBrowserScreenBtnLF.h"
#include "lookandfeel/LeftScrollbarLF.h"
#include "lookandfeel/PadGridLF.h"
#include "lookandfeel/PadIcons.h"
#include "lookandfeel/TamrilScrollbarLF.h"
#include "lookandfeel/VectorArrowButtonLF.h"
#include "lookandfeel/VersionCardLF.h"
#include "support/TestSupport.h"

using namespace tamril::test;
using namespace SampleExtractorLooks;

namespace
{
TEST (EmbeddedPadLook, IconSitsCentredAndDropsTwoPixelsWhenPressed)
{
    struct Case
    {
        float w, h, d;
        juce::Rectangle<int> icon;
    };
    // The icon is square and does not follow the width: 80 x 50 gives a side of 32, less than the
    // 39 of 60 x 60. Between the first two cases only the offset d changes, and only y moves with
    // it, from 5 to 7.
    for (const auto& c : {Case{40, 40, 0, {5, 5, 28, 28}}, Case{40, 40, 2, {5, 7, 28, 28}},
                          Case{60, 60, 0, {10, 10, 39, 39}}, Case{80, 50, 0, {23, 8, 32, 32}}})
        EXPECT_EQ (EmbeddedPadLF::iconArea (c.w, c.h, c.d), c.icon) << c.w << "x" << c.h << " d " << c.d;

    EmbeddedPadLF look;
    Dressed<juce::TextButton> pad (look, 40, 40, "KICK");
    pad.component.setState (juce::Button::buttonDown);
    const auto pressed = render (pad.component);
    pad.component.setState (juce::Button::buttonNormal);
    const auto resting = render (pad.component);
    EXPECT_FALSE (sameImages (pressed, resting));

    // The icon is a silhouette in cyan: the kick's centre is drawn, in cyan.
    const auto centre = resting.getPixelAt (19, 19);
    // Pixel (19, 19) is the middle of the resting icon, which starts at 5 and is 28 wide: 5 + 14 =
    // 19. Cyan here means strong green and blue, with red below half of green.
    EXPECT_GT (centre.getGreen(), 0x80);
    EXPECT_GT (centre.getBlue(), 0x80);
    EXPECT_LT (centre.getRed(), centre.getGreen() / 2);
}

TEST (PadGridLook, FaceNameStripAndIconFollowThePress)
{
    // The third argument is the top of the face. The face is the button less 8 in each direction,
    // 56 x 64, and the name strip is its lowest 16 pixels: 4 + 64 - 16 = 52.
    const auto resting = PadGridLF::geometry (64.0f, 72.0f, 4.0f);
    EXPECT_EQ (resting.face, juce::Rectangle<float> (4, 4, 56, 64));
    EXPECT_EQ (resting.nameStrip, juce::Rectangle<float> (4, 52, 56, 16));
    EXPECT_EQ (resting.icon, juce::Rectangle<int> (18, 14, 26, 26));
    // Pressing shifts all three parts down by 2 and resizes none of them. The strip still ends
    // with the face, at 6 + 64 = 54 + 16 = 70.
    const auto pressed = PadGridLF::geometry (64.0f, 72.0f, 6.0f);
    EXPECT_EQ (pressed.face, juce::Rectangle<float> (4, 6, 56, 64));
    EXPECT_EQ (pressed.nameStrip, juce::Rectangle<float> (4, 54, 56, 16));
    EXPECT_EQ (pressed.icon, juce::Rectangle<int> (18, 16, 26, 26));
}

TEST (PadLooks, UnavailablePadsIgnoreHoverAndPress)
{
    PadGridLF grid;
    EmbeddedPadLF embedded;
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&grid), static_cast<juce::LookAndFeel*> (&embedded)})
    {
        Dressed<juce::TextButton> pad (*look, 64, 72, "SNARE");
        pad.component.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff8c00));
        // The looks learn of this state from a component property, not from the enabled flag, so
        // the button itself still accepts hover and press states.
        pad.component.getProperties().set ("unavailable", true);
        const auto resting = render (pad.component);
        pad.component.setState (juce::Button::buttonOver);
        EXPECT_TRUE (sameImages (resting, render (pad.component)));
        pad.component.setState (juce::Button::buttonDown);
        EXPECT_TRUE (sameImages (resting, render (pad.component)));

        // The button is still set to down here, so the picture must change once the property is
        // gone. Without this check, a look that draws every state alike would pass the two above.
        pad.component.getProperties().remove ("unavailable");
        EXPECT_FALSE (sameImages (resting, render (pad.component)));
    }
}

TEST (PadGridLook, ThePadsOwnColourFillsTheFaceBrighterWhenSelected)
{
    PadGridLF look;
    Dressed<juce::TextButton> pad (look, 64, 72, "PERC");
    // Both colour ids get the same orange, so a difference between the two pictures comes from the
    // toggle state and not from the colour set.
    pad.component.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff8c00));
    pad.component.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff8c00));
    // At 64 x 72 this pixel shows plain face: it is right of the face's edge at 4, left of the
    // icon at 18 and above the name strip at 52.
    const auto dim = render (pad.component).getPixelAt (8, 45);
    pad.component.setToggleState (true, juce::dontSendNotification);
    const auto lit = render (pad.component).getPixelAt (8, 45);
    // Red is the channel to watch because it is at full strength in this orange. Selecting must
    // raise it by more than 96 and bring it above 200.
    EXPECT_GT (lit.getRed(), dim.getRed() + 0x60);
    EXPECT_GT (lit.getRed(), 0xC8);
}

// Columns of row y in which the card differs from a card drawn without its
// waveform, counted as separate runs (one per bar).
int barRuns (const juce::Image& card, const juce::Image& bare, int y)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < card.getWidth(); ++x)
    {
        const bool differs = card.getPixelAt (x, y) != bare.getPixelAt (x, y);
        // A run is counted at its first differing column only. Columns reading same, differs,
        // differs, same, differs give 2. Bars therefore need at least one untouched column between
        // them, or they count as one.
        runs += differs && !inRun ? 1 : 0;
        inRun = differs;
    }
    return runs;
}

TEST (VersionCardLook, WaveformBarsDependOnWidthAndAvailability)
{
    VersionCardLF look;
    // Bars drawn on a card 60 px high; row 33 lies just above their centre
    // line (34) and crosses every one of them.
    auto bars = [&] (int width, bool unavailable)
    {
        juce::TextButton card ("");
        card.setSize (width, 60);
        card.setToggleState (true, juce::dontSendNotification); // active: cyan bars on the lit face
        if (unavailable)
            card.getProperties().set ("unavailable", true);
        juce::Image withBars (juce::Image::ARGB, width, 60, true), bare (juce::Image::ARGB, width, 60, true);
        {
            juce::Graphics g (withBars);
            look.drawButtonBackground (g, card, {}, false, false);
        }
        {
            juce::Graphics g (bare);
            // Paints the face alone, in the state derived from the same card, so that the bars are
            // the only thing left to differ. If the look came to draw its face in another way,
            // this call would have to follow.
            ExtractorPadFace::draw (g, (float)width, 60.0f, ExtractorPadFace::stateOf (card, false, false));
        }
        return barRuns (withBars, bare, 33);
    };
    // A card 100 wide has room for 17 bars, while one 16 wide gets none. The two zeros also show
    // that the look and the bare face agree on this row; otherwise stray runs would be counted.
    EXPECT_EQ (bars (100, false), 17);
    EXPECT_EQ (bars (16, false), 0);
    EXPECT_EQ (bars (100, true), 0);
}

TEST (VersionCardLook, CaptionsFollowTheVersionNumber)
{
    // VERSION 24 holds both a 2 and a 4 and takes the caption of version 2. Empty text falls back
    // to RAW, the same as version 1.
    const std::pair<const char*, const char*> cases[]{
        {"VERSION 1", "RAW"}, {"VERSION 2", "RECONSTRUCT A"}, {"VERSION 3", "RECONSTRUCT B"}, {"VERSION 4", "RECONSTRUCT C"}, {"VERSION 24", "RECONSTRUCT A"}, {"", "RAW"}};
    for (const auto& [text, caption] : cases)
        EXPECT_EQ (VersionCardLF::captionFor (text), caption) << text;
}

TEST (ArrowLooks, OnlyExactlyUndoTurnsLeftAndDisabledArrowsIgnoreTheMouse)
{
    VectorArrowButtonLF look;
    // The highlight is handed straight to the look, so no mouse is involved and the enabled flag
    // can be combined freely with it.
    auto draw = [&] (const char* text, bool enabled, bool highlighted)
    {
        juce::TextButton b (text);
        b.setSize (30, 30);
        b.setEnabled (enabled);
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, b, {}, highlighted, false);
        look.drawButtonText (g, b, highlighted, false);
        return image;
    };
    // The right-pointing arrow is the default: a lower-case undo does not match and has to come
    // out just like Redo.
    const auto undo = draw ("Undo", true, false), redo = draw ("Redo", true, false), lower = draw ("undo", true, false);
    EXPECT_FALSE (sameImages (undo, redo));
    EXPECT_TRUE (sameImages (lower, redo));
    EXPECT_FALSE (sameImages (redo, draw ("Redo", true, true))); // brighter under the mouse
    EXPECT_TRUE (sameImages (draw ("Redo", false, false), draw ("Redo", false, true)));
}

TEST (ExtractorButtonLooks, HitBrowserAndArrowButtonsLookTheSameDisabled)
{
    HitBrowserScreenBtnLF screen;
    ArrowBtnLF arrow;
    // Neither of these looks shows the enabled flag. Giving one of them a dimmed state means
    // changing this test too.
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&screen), static_cast<juce::LookAndFeel*> (&arrow)})
    {
        Dressed<juce::TextButton> b (*look, 60, 24, ">");
        const auto enabled = render (b.component);
        b.component.setEnabled (false);
        EXPECT_TRUE (sameImages (enabled, render (b.component)));
    }
}

TEST (ScrollbarLooks, TrackOnlyWithoutAThumbAndTheExtractorsBarIsAlwaysUpright)
{
    EditorLooks::TamrilScrollbarLF editorLook;
    LeftScrollbarLF extractorLook;
    juce::ScrollBar bar (true);
    auto draw = [&] (juce::LookAndFeel& look, bool vertical, int thumbSize)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        // The thumb starts at 10, so a size of 20 covers 10 to 30 along the bar and puts (20, 20)
        // in its middle. The direction is passed separately from the bar, which stays vertical
        // throughout.
        look.drawScrollbar (g, bar, 0, 0, 40, 40, vertical, 10, thumbSize, false, false);
        return image;
    };
    // The thumb's cyan fill at (20, 20) only when the thumb has a size.
    EXPECT_GT (draw (editorLook, true, 20).getPixelAt (20, 20).getBlue(), 0x20);
    // The bare track has a blue of 0x0E, well under the 0x20 that the thumb must exceed at the
    // same point.
    EXPECT_EQ (pixelText (draw (editorLook, true, 0), 20, 20), "#FF0A0B0E");

    // Horizontal: the editor's bar lies across, the extractor's stays upright.
    EXPECT_EQ (draw (editorLook, false, 0).getPixelAt (5, 20).getAlpha(), 0xFF);
    // Although horizontal is asked for, the track runs from top to bottom: the left side at (5,
    // 20) stays clear while (20, 5) near the top is opaque.
    EXPECT_EQ (draw (extractorLook, false, 0).getPixelAt (5, 20).getAlpha(), 0);
    EXPECT_EQ (draw (extractorLook, false, 0).getPixelAt (20, 5).getAlpha(), 0xFF);
}

TEST (ExtractorLooksGui, Gallery)
{
    PadGridLF grid;
    EmbeddedPadLF embedded;
    VersionCardLF cards;
    DarkSheet sheet;
    sheet.setSize (720, 260);
    // Declared after the looks and the sheet, so the buttons are destroyed first, while their
    // parent and their looks still exist.
    juce::OwnedArray<juce::TextButton> buttons;
    const char* pads[]{"KICK", "SNARE", "C HAT", "O HAT", "TOM 1", "CLAP", "SHAKER", "CRASH", "PERC"};
    // One pad is selected, one is unavailable and one embedded pad is switched on, so the sheet
    // shows these states beside the plain ones. The ninth pad ends at 8 + 8 * 78 + 72 = 704,
    // inside the width of 720.
    for (int i = 0; i < 9; ++i)
    {
        auto* p = buttons.add (new juce::TextButton (pads[i]));
        p->setLookAndFeel (&grid);
        p->setColour (juce::TextButton::buttonColourId, juce::Colour::fromHSV ((float)i / 9.0f, 0.7f, 0.9f, 1.0f));
        p->setBounds (8 + i * 78, 8, 72, 80);
        p->setToggleState (i == 2, juce::dontSendNotification);
        if (i == 8)
            p->getProperties().set ("unavailable", true);
        sheet.addAndMakeVisible (p);

        auto* e = buttons.add (new juce::TextButton (pads[i]));
        e->setLookAndFeel (&embedded);
        e->setBounds (8 + i * 78, 100, 44, 44);
        e->setToggleState (i == 4, juce::dontSendNotification);
        sheet.addAndMakeVisible (e);
    }
    for (int v = 0; v < 4; ++v)
    {
        auto* c = buttons.add (new juce::TextButton ("VERSION " + juce::String (v + 1)));
        c->setLookAndFeel (&cards);
        c->setBounds (8 + v * 150, 160, 140, 60);
        c->setToggleState (v == 1, juce::dontSendNotification);
        if (v == 3)
            c->getProperties().set ("unavailable", true);
        sheet.addAndMakeVisible (c);
    }
    EXPECT_TRUE (everyChildDrew (sheet));
    saveScreenshot (sheet, "lookandfeel_extractor");
    // JUCE requires a look to outlive the components it is set on. Letting go of it here keeps
    // that true even if the declarations above are reordered.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}
} // namespace
