#include "lookandfeel/FontSubstitution.h"
#include "lookandfeel/KitLookAndFeel.h"
#include "lookandfeel/OldLondonFont.h"

#include <gtest/gtest.h>

namespace
{
TEST (OldLondonFont, EveryTitleSizeSharesOneTypefaceMadeOnce)
{
    const auto title = OldLondonFont::getFont (27.0f, 0.08f);
    const auto small = OldLondonFont::getFont (12.5f);
    const auto large = OldLondonFont::getFont (40.0f, 0.2f);

    EXPECT_FLOAT_EQ (title.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (small.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (title.getExtraKerningFactor(), 0.08f);
    EXPECT_FLOAT_EQ (small.getExtraKerningFactor(), 0.0f);

    // Comes before the comparisons because two null typefaces would also count as equal.
    ASSERT_NE (title.getTypefacePtr(), nullptr);
    EXPECT_EQ (title.getTypefacePtr(), small.getTypefacePtr());
    EXPECT_EQ (title.getTypefacePtr(), large.getTypefacePtr());
    // Three fonts with different heights and kerning must have led to a single creation.
    EXPECT_EQ (OldLondonFont::getTypefaceCreationCount(), 1);

    // The embedded blackletter face, not a system font.
    EXPECT_EQ (title.getTypefaceName(), "Blankenburg_UNZ1A");
    EXPECT_GT (juce::GlyphArrangement::getStringWidth (title, "Tamril"), 40.0f);
}

TEST (OldLondonFont, DataThatIsNoFontFallsBackToBoldSans)
{
    const char garbage[] = "this is not a TrueType file, just some bytes of text";
    // Covers wrong bytes, no data at all, and a real pointer with a length of zero.
    const std::pair<const void*, size_t> cases[]{{garbage, sizeof (garbage)}, {nullptr, 0}, {garbage, 0}};
    for (const auto& [data, size] : cases)
    {
        const auto typeface = OldLondonFont::createTypeface (data, size);
        EXPECT_EQ (typeface, nullptr);
        // The null typeface is passed on as it is: fontFor supplies the fallback and keeps the
        // requested height and kerning.
        const auto font = OldLondonFont::fontFor (typeface, 27.0f, 0.08f);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getTypefaceStyle(), "Bold");
        EXPECT_FLOAT_EQ (font.getHeight(), 27.0f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.08f);
    }
}

TEST (FontSubstitution, DesignedFamiliesResolveToInstalledStandIns)
{
    KitLookAndFeel look; // any look of the kit puts the substitution in place
    const auto installed = juce::Font::findAllTypefaceNames();

    struct Case
    {
        const char* designed;
        const char* standIn;
    };
    for (const auto& c : {Case{"Arial", "Liberation Sans"}, Case{"Avenir Next", "Manrope"}})
    {
        SCOPED_TRACE (c.designed);
        // On a machine that has the designed family, this case checks nothing further.
        if (installed.contains (c.designed))
            continue; // the real face is there; nothing to stand in for
        ASSERT_TRUE (installed.contains (c.standIn)) << "the bootstrap installs " << c.standIn;
        EXPECT_EQ (FontSubstitution::familyFor (c.designed), c.standIn);

        const juce::Font font (juce::FontOptions (c.designed, 14.0f, juce::Font::bold));
        ASSERT_NE (font.getTypefacePtr(), nullptr);
        // Asks the resolved typeface for its name, since the font object keeps the family it was
        // requested with.
        EXPECT_EQ (font.getTypefacePtr()->getName(), c.standIn);
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), "Bold");
        // Text is measured, so layout (shrinking, ellipses) works.
        EXPECT_GT (juce::GlyphArrangement::getStringWidth (font, "EXPORT"), 30.0f);
    }
    EXPECT_EQ (FontSubstitution::familyFor ("Liberation Serif"), "Liberation Serif");
    EXPECT_EQ (FontSubstitution::familyFor ("No Such Family"), "No Such Family");
}
} // namespace
