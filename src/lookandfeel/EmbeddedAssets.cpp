#include "lookandfeel/EmbeddedAssets.h"

namespace EmbeddedAssets
{
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const juce::String& svgText)
{
    if (auto xml = juce::XmlDocument::parse (svgText))
        if (xml->hasTagName ("svg"))
            return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

const char* getWordmarkSvg()
{
    // Our own plain wordmark until the artwork lands: the name in wide capitals.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="165" height="26" viewBox="0 0 165 26">)"
           R"(<text x="0" y="21" font-family="Liberation Sans" font-size="22" font-weight="bold" letter-spacing="4" fill="#66FCF1">TAMRIL</text>)"
           R"(</svg>)";
}
} // namespace EmbeddedAssets
