#include "LookTestSupport.h"
#include "lookandfeel/ChannelSnapComboLF.h"
#include "lookandfeel/CustomComboBoxLookAndFeel.h"
#include "lookandfeel/CustomMenuLF.h"
#include "lookandfeel/CustomTooltipLF.h"
#include "lookandfeel/DiamondLabelLF.h"
#include "lookandfeel/DigitalScreenLF.h"
#include "lookandfeel/LedDisplayBox.h"
#include "lookandfeel/OldLondonFont.h"
#include "lookandfeel/RangeComboLookAndFeel.h"
#include "lookandfeel/TimeSigComboLF.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

using namespace tamril::test;

namespace
{
TEST (InsetFrame, ShadowTopLeftAndLightBottomRight)
{
    // At twice the size the one-pixel edge lines cover whole image pixels.
    LedDisplayBox box;
    box.setSize (60, 20);
    const auto image = render (box, 2.0f);
    // (The box's own teal outline lies just inside the light edge.)
    EXPECT_EQ (pixelText (image, 0, 0), "#FF020203");
    EXPECT_EQ (pixelText (image, 0, 30), "#FF020203");
    EXPECT_EQ (pixelText (image, 60, 38), "#FF2A2D35");
    EXPECT_EQ (pixelText (image, 118, 20), "#FF2A2D35");
    EXPECT_EQ (pixelText (image, 118, 38), "#FF2A2D35");
    // Inside: the vertical gradient, darker at the top.
    EXPECT_LT (image.getPixelAt (40, 8).getBrightness(), image.getPixelAt (40, 31).getBrightness());
}

TEST (DigitalScreenLook, BeatSuffixesAreTokensOfTheirOwn)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<const char*, bool>> tokens;
    };
    const Case cases[]{
        {"Bar 1.1 (0:00 - 0:02)", {{"Bar 1", false}, {".1", true}, {" (0:00 - 0:02)", false}}},
        {"Bar 12.4", {{"Bar 12", false}, {".4", true}}},
        {"Bar 12.5", {{"Bar 12.5", false}}},   // beats run 1 to 4
        {"Bar 12.34", {{"Bar 12.34", false}}}, // two digits: no beat
        {"1/3 | Bar 12 (0:24 - 0:26)", {{"1/3 | Bar 12 (0:24 - 0:26)", false}}},
        {"Bar (1.2) 3.3", {{"Bar (1.2) 3", false}, {".3", true}}}, // parentheses are never split
        {"", {{"", false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto tokens = DigitalScreenLF::tokenise (c.text);
        ASSERT_EQ (tokens.size(), c.tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            EXPECT_EQ (tokens[i].text, c.tokens[i].first);
            EXPECT_EQ (tokens[i].isBeat, c.tokens[i].second);
        }
    }
}

TEST (DigitalScreenLook, TextShrinksToFitButNeverGrowsOrFallsBelowHalf)
{
    const juce::Font font (juce::FontOptions (20.0f));
    EXPECT_FLOAT_EQ (DigitalScreenLF::shrunkToFit (font, 50.0f, 100.0f).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (DigitalScreenLF::shrunkToFit (font, 200.0f, 100.0f).getHeight(), 20.0f * 0.49f);
    EXPECT_FLOAT_EQ (DigitalScreenLF::shrunkToFit (font, 1000.0f, 100.0f).getHeight(), 20.0f * 0.45f);
}

TEST (DigitalScreenLook, DisabledReadoutsShowDimWhiteOnBlack)
{
    DigitalScreenLF look;
    Dressed<juce::Label> label (look, 120, 24);
    label.component.setText ("120.00", juce::dontSendNotification);
    label.component.setColour (juce::Label::textColourId, juce::Colours::red);
    label.component.setEnabled (false);
    const auto image = render (label.component);
    EXPECT_EQ (pixelText (image, 3, 12), "#FF050608");
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_LE (image.getPixelAt (x, y).getRed(), 0x40) << x << "," << y; // no red, text at most 0x33 white
}

TEST (DiamondTitleLook, LongTitlesShrinkThenEndInAnEllipsis)
{
    const auto font = OldLondonFont::getFont (27.0f, 0.08f);
    const auto fits = DiamondLabelLF::fitTitle ("Short Song", font, 400);
    EXPECT_EQ (fits.text, "Short Song");
    EXPECT_FLOAT_EQ (fits.font.getHeight(), 27.0f);

    const auto squeezed = DiamondLabelLF::fitTitle ("A Rather Long Title", font, 180);
    EXPECT_LT (squeezed.font.getHeight(), 27.0f);
    EXPECT_GE (squeezed.font.getHeight(), 12.5f);

    const auto cut = DiamondLabelLF::fitTitle ("An Extremely Long Song Title That Goes On And On Forever", font, 150);
    EXPECT_FLOAT_EQ (cut.font.getHeight(), 12.5f);
    EXPECT_TRUE (cut.text.endsWith ("..."));
    EXPECT_TRUE (cut.text.startsWith ("An Extremely"));

    EXPECT_EQ (DiamondLabelLF::fitTitle ("WXYZ", font, 20).text, "WXYZ"); // four characters: never cut
}

TEST (DiamondTitleLook, DrawsNothingWhenNarrowOrEmptyAndSparklesFollowTheClock)
{
    tamril::platform::ManualClock clock;
    tamril::platform::ScopedClock useClock (clock);
    DiamondLabelLF look;
    Dressed<juce::Label> label (look, 11, 40);
    label.component.setFont (OldLondonFont::getFont (27.0f, 0.08f));
    label.component.setText ("Drums", juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (label.component)));
    label.component.setSize (300, 40);
    label.component.setText ({}, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (label.component)));

    label.component.setText ("Midnight Groove", juce::dontSendNotification);
    look.sparklesEnabled = false;
    const auto still = render (label.component);
    EXPECT_FALSE (isBlank (still));
    clock.advance (700);
    EXPECT_TRUE (sameImages (still, render (label.component)));

    look.sparklesEnabled = true;
    const auto a = render (label.component);
    clock.advance (700);
    const auto b = render (label.component);
    EXPECT_FALSE (sameImages (a, b));
    EXPECT_FALSE (sameImages (still, a));
    saveScreenshot (label.component, "lookandfeel_diamond_title");

    // The plate is drawn once per text and size; only the sparkles are drawn
    // on every paint. (Before, each paint shaped the text and cut every gem
    // again, which kept a steady window busy for the title alone.)
    const int made = look.platesMade;
    render (label.component);
    clock.advance (300);
    render (label.component);
    EXPECT_EQ (look.platesMade, made);
    label.component.setText ("Midnight Grooves", juce::dontSendNotification);
    render (label.component);
    EXPECT_EQ (look.platesMade, made + 1);
    label.component.setSize (320, 40);
    render (label.component);
    EXPECT_EQ (look.platesMade, made + 2);
}

// The plate belongs to the label's font as well: a font that differs only in
// its tracking asks for the whole label and a new plate, while the same font
// set again (a copy of it) keeps the plate and the sparkles' small boxes.
TEST (DiamondTitleLook, PlateFollowsTheLabelsFont)
{
    tamril::platform::ManualClock clock;
    tamril::platform::ScopedClock useClock (clock);
    DiamondLabelLF look;
    Dressed<juce::Label> label (look, 400, 44);
    const auto font = OldLondonFont::getFont (27.0f, 0.08f);
    label.component.setFont (font);
    label.component.setText ("Midnight Groove", juce::dontSendNotification);
    const auto tracked = render (label.component);
    look.sparkleAreasToRepaint (label.component);
    const int made = look.platesMade;

    const std::vector<juce::Rectangle<int>> whole{label.component.getLocalBounds()};
    label.component.setFont (font.withExtraKerningFactor (0.0f));
    EXPECT_EQ (look.sparkleAreasToRepaint (label.component), whole);
    EXPECT_FALSE (sameImages (tracked, render (label.component)));
    EXPECT_EQ (look.platesMade, made + 1);

    label.component.setFont (juce::Font (font.withExtraKerningFactor (0.0f)));
    for (int tick = 0; tick < 30; ++tick)
    {
        clock.advance (16);
        EXPECT_NE (look.sparkleAreasToRepaint (label.component), whole) << tick;
        render (label.component);
    }
    EXPECT_EQ (look.platesMade, made + 1);
}

// A window repaints only the boxes the title reports for its sparkles. The
// picture it then shows, tick after tick, must stay what a whole repaint
// would show: a box reported too late or too small leaves a sparkle stale.
TEST (DiamondTitleLook, SparkleRepaintsKeepTheShownTitleCurrent)
{
    tamril::platform::ManualClock clock;
    tamril::platform::ScopedClock useClock (clock);
    DiamondLabelLF look;
    Dressed<juce::Label> label (look, 400, 44);
    label.component.setFont (OldLondonFont::getFont (27.0f, 0.08f));
    label.component.setText ("Midnight Groove", juce::dontSendNotification);

    // Before its plate is drawn the label asks for a whole repaint.
    const auto before = look.sparkleAreasToRepaint (label.component);
    ASSERT_EQ (before.size(), 1u);
    EXPECT_EQ (before[0], label.component.getLocalBounds());

    auto shown = render (label.component);
    look.sparkleAreasToRepaint (label.component);                       // what the whole paint showed
    EXPECT_TRUE (look.sparkleAreasToRepaint (label.component).empty()); // nothing moved

    int ticksWithRepaints = 0, worst = 0;
    for (int tick = 0; tick < 240; ++tick) // four seconds of 60 Hz ticks
    {
        clock.advance (16);
        const auto areas = look.sparkleAreasToRepaint (label.component);
        ticksWithRepaints += areas.empty() ? 0 : 1;
        const auto now = render (label.component);
        for (const auto& r : areas)
        {
            EXPECT_TRUE (label.component.getLocalBounds().contains (r));
            EXPECT_LE (r.getWidth() * r.getHeight(), 27 * 27); // a sparkle's box, never the whole title
            juce::Graphics g (shown);                          // the window's repaint of the area
            g.reduceClipRegion (r);
            g.getInternalContext().setFill (juce::Colours::transparentBlack);
            g.getInternalContext().fillRect (r, true);
            g.setOpacity (1.0f);
            g.drawImageAt (now, 0, 0);
        }
        for (int y = 0; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
            {
                // Premultiplied, as the pixels are composited on the window.
                const auto a = now.getPixelAt (x, y).getPixelARGB(), b = shown.getPixelAt (x, y).getPixelARGB();
                worst = juce::jmax (worst, std::abs ((int)a.getAlpha() - (int)b.getAlpha()),
                                    juce::jmax (std::abs ((int)a.getRed() - (int)b.getRed()), std::abs ((int)a.getGreen() - (int)b.getGreen()),
                                                std::abs ((int)a.getBlue() - (int)b.getBlue())));
            }
    }
    // No shown pixel ever lags a whole repaint by more than a sixteenth of
    // full brightness (a box kept too long leaves whole sparkles behind) ...
    EXPECT_LE (worst, 16);
    // ... and the sparkles' dark spells and slow turns repaint nothing.
    EXPECT_GT (ticksWithRepaints, 0);
    EXPECT_LT (ticksWithRepaints, 240);
}

TEST (ComboLooks, ShowTheShortFormOfTheirChoice)
{
    const std::pair<const char*, const char*> snap[]{
        {"(none)", "Off"}, {"1/4 Step  (16th notes)", "1/4 Step"}, {"Beat", "Beat"}, {"Bar (x)", "Bar (x)"}};
    for (const auto& [text, shown] : snap)
        EXPECT_EQ (TrackLaneLooks::ChannelSnapComboLF::shownText (text), shown) << text;

    const std::pair<const char*, const char*> range[]{{"8/4 (2 Measures)", "8/4"},
                                                      {"Free (Entire Track)", "Free"},
                                                      {"16/4 (4 Measures)", "16/4"},
                                                      {"Custom range", "Custom range"}};
    for (const auto& [text, shown] : range)
        EXPECT_EQ (DrumEditorLooks::RangeComboLookAndFeel::shownText (text), shown) << text;

    const std::pair<const char*, const char*> compact[]{{"Kick  (36)", "Kick"},
                                                        {"Snare (38)", "Snare"},
                                                        {"Toms", "Toms"}};
    for (const auto& [text, shown] : compact)
        EXPECT_EQ (TrackLaneLooks::CustomComboBoxLookAndFeel::shownText (text), shown) << text;
}

TEST (PopupMenuLook, RowsAreAtLeast24HighAndInactiveRowsTakeNoHighlight)
{
    CustomMenuLF look;
    int w = 0, h = 0;
    look.getIdealPopupMenuItemSize ("Open Recent", false, 18, w, h);
    EXPECT_EQ (h, 24);
    EXPECT_GT (w, 28);
    look.getIdealPopupMenuItemSize ("Open Recent", false, 30, w, h);
    EXPECT_EQ (h, 30);
    look.getIdealPopupMenuItemSize ({}, true, 18, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 7);
    EXPECT_EQ (look.getMenuWindowFlags(), 0);
    EXPECT_EQ (look.getPopupMenuBorderSize(), 0);

    auto row = [&] (bool active, bool highlighted)
    {
        juce::Image image (juce::Image::RGB, 200, 24, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 200, 24}, false, active, highlighted, true, false, "WWWW", {}, nullptr,
                                nullptr);
        return image;
    };
    EXPECT_EQ (pixelText (row (true, true), 190, 12), "#FF141414");  // the faint white wash
    EXPECT_EQ (pixelText (row (false, true), 190, 12), "#FF000000"); // none for an inactive row
    // Inactive text is the dark grey, never white.
    const auto inactive = row (false, true);
    juce::uint8 brightest = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 24; ++y)
            brightest = std::max (brightest, inactive.getPixelAt (x, y).getGreen());
    EXPECT_LE (brightest, 0x5B);
    EXPECT_GT (brightest, 0x20);
}

TEST (TooltipLook, SitsAboveThePointerInsideTheWindow)
{
    CustomTooltipLF look;
    const juce::Rectangle<int> parent (0, 0, 1000, 650);
    const auto middle = look.getTooltipBounds ("Tap tempo", {500, 300}, parent);
    EXPECT_EQ (middle.getY(), 264);
    EXPECT_EQ (middle.getHeight(), 24);
    EXPECT_NEAR (middle.getCentreX(), 500, 1);

    EXPECT_EQ (look.getTooltipBounds ("Tap tempo", {500, 20}, parent).getY(), 0); // pinned to the top
    const auto right = look.getTooltipBounds ("Tap tempo", {998, 300}, parent);
    EXPECT_EQ (right.getRight(), 1000);

    const auto cramped = look.getTooltipBounds ("A tooltip far wider than its window", {40, 300}, {0, 0, 80, 650});
    EXPECT_EQ (cramped.getX(), 0);
    EXPECT_EQ (cramped.getWidth(), 80);
}

TEST (ComboLooksGui, Gallery)
{
    TimeSigComboLF timeSig;
    TrackLaneLooks::ChannelSnapComboLF snap;
    TrackLaneLooks::CustomComboBoxLookAndFeel compact;
    DrumEditorLooks::RangeComboLookAndFeel range;
    DigitalScreenLF screen;

    DarkSheet sheet;
    sheet.setSize (420, 190);
    juce::ComboBox boxes[4];
    const std::pair<juce::LookAndFeel*, const char*> looks[]{
        {&timeSig, "8/4"}, {&snap, "(none)"}, {&compact, "Kick  (36)"}, {&range, "8/4 (2 Measures)"}};
    for (int i = 0; i < 4; ++i)
    {
        boxes[i].addItem (looks[i].second, 1);
        boxes[i].setSelectedId (1, juce::dontSendNotification);
        boxes[i].setLookAndFeel (looks[i].first);
        if (i > 0) // these looks draw the text themselves; their owners hide the box's own label
            boxes[i].setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        boxes[i].setBounds (10, 10 + i * 30, 200, 24);
        sheet.addAndMakeVisible (boxes[i]);
    }
    juce::Label readout;
    readout.setLookAndFeel (&screen);
    readout.setFont (juce::FontOptions ("Arial", 16.0f, juce::Font::bold));
    readout.setColour (juce::Label::textColourId, juce::Colour (0xff66fcf1));
    readout.setColour (juce::Label::outlineColourId, juce::Colour (0xff45a29e));
    readout.setText ("Bar 12.3 (0:24 - 0:26)", juce::dontSendNotification);
    readout.setBounds (220, 10, 190, 28);
    sheet.addAndMakeVisible (readout);

    EXPECT_TRUE (everyChildDrew (sheet));
    saveScreenshot (sheet, "lookandfeel_combos");
    for (auto& b : boxes)
        b.setLookAndFeel (nullptr);
    readout.setLookAndFeel (nullptr);
}
} // namespace
