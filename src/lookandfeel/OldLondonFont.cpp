#include "lookandfeel/OldLondonFont.h"

#include <BinaryData.h>

#include <atomic>

namespace OldLondonFont
{
const char* const oldLondonData = BinaryData::Blankenburg_UNZ1A_ttf;
const int oldLondonDataSize = BinaryData::Blankenburg_UNZ1A_ttfSize;

namespace
{
std::atomic<int> creationCount{0};

// Holds the one typeface. It is released with JUCE's other shut-down objects
// rather than by the C++ runtime after JUCE has already gone, which is when
// a process-lifetime static would otherwise let go of it.
class SharedTypeface : private juce::DeletedAtShutdown
{
public:
    SharedTypeface()
        : typeface (createTypeface (oldLondonData, (size_t)oldLondonDataSize)) { ++creationCount; }

    ~SharedTypeface() override { clearSingletonInstance(); }

    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_SINGLETON (SharedTypeface, false)
};

JUCE_IMPLEMENT_SINGLETON (SharedTypeface)
} // namespace

juce::Typeface::Ptr createTypeface (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, numBytes);
}

juce::Font fontFor (juce::Typeface::Ptr typeface, float height, float extraKerning)
{
    auto options = typeface != nullptr
                       ? juce::FontOptions (typeface).withHeight (height)
                       : juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain)
                             .withStyle ("Bold");
    return juce::Font (options.withKerningFactor (extraKerning));
}

juce::Font getFont (float height, float extraKerning)
{
    return fontFor (SharedTypeface::getInstance()->typeface, height, extraKerning);
}

int getTypefaceCreationCount()
{
    return creationCount.load();
}
} // namespace OldLondonFont
