/*
 * Holds the wordmark and icons as SVG text and turns such text into drawables. The same
 * outline-icon frame, a 24-unit box with round strokes 2 units wide, exists twice: strokeIconSvg
 * builds it at run time from given paths, and a macro joins it at compile time for the fixed
 * icons. The texts are stored unparsed; createDrawableFromSvgString parses its text anew on each
 * call and gives the caller a drawable of its own.
 */
#include "lookandfeel/EmbeddedAssets.h"

namespace EmbeddedAssets
{
// A null pointer is read as empty text, which has no root element and so gives a null result.
// Well-formed XML whose root is not an SVG element also ends in null, from createFromSVG, so
// callers must check the result.
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const char* svgText)
{
    const auto text = juce::String::fromUTF8 (svgText != nullptr ? svgText : "");
    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    // The parser recovers from some damage (a start tag cut off by the end of
    // the text reads as a whole element); a drawing from damaged text would
    // show whatever part of it happened to be understood.
    if (root == nullptr || document.getLastParseError().isNotEmpty() || !text.trimEnd().endsWithChar ('>'))
        return nullptr;
    return juce::Drawable::createFromSVG (*root);
}

// The UTF-8 pointer belongs to svgText, which outlives this call; the other overload copies the
// text before parsing it.
std::unique_ptr<juce::Drawable> createDrawableFromSvgString (const juce::String& svgText)
{
    return createDrawableFromSvgString (svgText.toRawUTF8());
}

// Each entry becomes a path element of its own, in the order given. The paths and the stroke are
// inserted unescaped, so a double quote or an ampersand in them breaks the markup, and
// createDrawableFromSvgString then returns null.
juce::String strokeIconSvg (std::initializer_list<const char*> paths, const char* stroke)
{
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\""
        << stroke << "\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    for (auto* d : paths)
        svg << "<path d=\"" << d << "\"/>";
    svg << "</svg>";
    return svg;
}

// Our own lettering: geometric capitals on a 20-unit cap height, the A and
// the R with their counters cut out.
const char* const wordmarkSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="165" height="26" viewBox="0 0 165 26">)svg"
    R"svg(<g fill="#E0E6EE" fill-rule="evenodd" transform="translate(11 0)">)svg"
    R"svg(<path d="M0 3H22V7.5H13.2V23H8.8V7.5H0Z"/>)svg"
    R"svg(<path d="M28 23L37 3H42L51 23H46.4L44.4 18.4H34.6L32.6 23ZM36.3 14.6H42.7L39.5 7.4Z"/>)svg"
    R"svg(<path d="M57 23V3H62L69 13.5L76 3H81V23H76.6V10.2L69 21L61.4 10.2V23Z"/>)svg"
    R"svg(<path d="M87 23V3H101C105.4 3 108 5.6 108 9.2C108 12.2 106.3 14.4 103.5 15.1L108.6 23H103.4L98.9 15.4H91.4V23Z)svg"
    R"svg(M91.4 7.2V11.4H100.8C102.6 11.4 103.6 10.5 103.6 9.3C103.6 8.1 102.6 7.2 100.8 7.2Z"/>)svg"
    R"svg(<path d="M114 3H118.4V23H114Z"/>)svg"
    R"svg(<path d="M124 3H128.4V18.6H143V23H124Z"/>)svg"
    R"svg(</g></svg>)svg";

// The icons' path data comes from the Lucide icon set (ISC licence, see
// assets/lucide/LICENSE).
#define TAMRIL_STROKE_ICON(colour, body)                                                                                      \
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke=")svg" colour \
    R"svg(" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)svg" body "</svg>"

// The macro works by joining adjacent string literals, so its colour and body must both be
// literals; a colour chosen at run time has to go through strokeIconSvg.
const char* const trashSvg =
    TAMRIL_STROKE_ICON ("#FF0000", R"svg(<path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"/>)svg"
                                   R"svg(<path d="M3 6h18"/>)svg"
                                   R"svg(<path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/>)svg");

const char* const bellSvg = TAMRIL_STROKE_ICON (
    "#FFFFFF",
    R"svg(<path d="M10.268 21a2 2 0 0 0 3.464 0"/>)svg"
    R"svg(<path d="M3.262 15.326A1 1 0 0 0 4 17h16a1 1 0 0 0 .74-1.673C19.41 13.956 18 12.499 18 8A6 6 0 0 0 6 8c0 4.499-1.411 5.956-2.738 7.326"/>)svg");

// Stroked in black, unlike the white and red icons around it, so it needs a light surface to stand
// out unless its colour is replaced.
const char* const librarySvg = TAMRIL_STROKE_ICON ("#000000", R"svg(<path d="m16 6 4 14"/>)svg"
                                                              R"svg(<path d="M12 6v14"/>)svg"
                                                              R"svg(<path d="M8 8v12"/>)svg"
                                                              R"svg(<path d="M4 4v16"/>)svg");

const char* const circlePlaySvg = TAMRIL_STROKE_ICON (
    "#FFFFFF",
    R"svg(<path d="M9 9.003a1 1 0 0 1 1.517-.859l4.997 2.997a1 1 0 0 1 0 1.718l-4.997 2.997A1 1 0 0 1 9 14.996z"/>)svg"
    R"svg(<circle cx="12" cy="12" r="10"/>)svg");

// The ring has the same centre and radius as in circlePlaySvg, so swapping the two icons changes
// only the sign inside it. The bars at x 10 and 14 run from y 9 to 15, centred on 12, 12.
const char* const circlePauseSvg = TAMRIL_STROKE_ICON ("#FFFFFF", R"svg(<circle cx="12" cy="12" r="10"/>)svg"
                                                                  R"svg(<line x1="10" x2="10" y1="15" y2="9"/>)svg"
                                                                  R"svg(<line x1="14" x2="14" y1="15" y2="9"/>)svg");

#undef TAMRIL_STROKE_ICON

// The text has static storage: the caller may keep the pointer and must not free it.
const char* getWordmarkSvg()
{
    return wordmarkSvg;
}
} // namespace EmbeddedAssets
