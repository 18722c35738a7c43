#include "lookandfeel/FontSubstitution.h"

namespace FontSubstitution
{
namespace
{
// The framework's default look, except that typeface lookups resolve the
// designed family names to what is installed.
class SubstitutingLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        const auto family = familyFor (font.getTypefaceName());
        if (family == font.getTypefaceName())
            return juce::LookAndFeel_V4::getTypefaceForFont (font);
        auto substitute = font;
        substitute.setTypefaceName (family);
        return juce::LookAndFeel_V4::getTypefaceForFont (substitute);
    }
};

class InstalledDefault : private juce::DeletedAtShutdown
{
public:
    InstalledDefault()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }

    ~InstalledDefault() override
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        clearSingletonInstance();
    }

    SubstitutingLookAndFeel lookAndFeel;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (InstalledDefault)
};

JUCE_IMPLEMENT_SINGLETON (InstalledDefault)

bool isInstalled (const juce::String& family)
{
    static const auto installed = juce::Font::findAllTypefaceNames();
    return installed.contains (family, true);
}
} // namespace

juce::String familyFor (const juce::String& requested)
{
    struct Substitute
    {
        const char* designed;
        const char* standIn;
    };
    static constexpr Substitute kSubstitutes[]{{"Arial", "Liberation Sans"}, {"Avenir Next", "Manrope"}};

    for (const auto& s : kSubstitutes)
        if (requested.equalsIgnoreCase (s.designed) && !isInstalled (requested) && isInstalled (s.standIn))
            return s.standIn;
    return requested;
}

void install()
{
    // The desktop first: shut-down objects go in reverse order of creation,
    // so it is still there when the installed look-and-feel steps down.
    juce::Desktop::getInstance();
    InstalledDefault::getInstance();
}
} // namespace FontSubstitution
