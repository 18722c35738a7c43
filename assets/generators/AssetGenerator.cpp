// Renders the program's raster artwork at build time, so the repository holds
// only its vector sources:
//
//   tamril_assetgen icon <in.svg> <out.png> <width> <height>
//       rasterises one SVG icon into a 32-bit RGBA PNG of the given size.
//
//   tamril_assetgen drop-animation <out.cpp>
//       renders the start page's looping drop animation (400 frames of
//       600 x 360, RGBA PNG) and writes them as a C++ source in the chunk
//       layout the editor reads (see src/lookandfeel/DropItAnimData.h).

#include "DropAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "tamril_assetgen: " << message << std::endl;
    return 1;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream (image, png))
        return false;
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (png.getData(), png.getDataSize());
}

int renderIcon (const juce::File& svgFile, const juce::File& pngFile, int width, int height)
{
    auto xml = juce::parseXML (svgFile);
    if (xml == nullptr)
        return fail ("cannot read " + svgFile.getFullPathName());
    auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return fail ("not an SVG drawing: " + svgFile.getFullPathName());
    if (width <= 0 || height <= 0)
        return fail ("bad icon size");

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawable->drawWithin (g, juce::Rectangle<float> ((float)width, (float)height),
                              juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    if (!writePng (image, pngFile))
        return fail ("cannot write " + pngFile.getFullPathName());
    return 0;
}

int renderDropAnimation (const juce::File& cppFile)
{
    const auto frames = tamril::assets::renderDropAnimationFrames();
    const auto source = tamril::assets::dropAnimationSource (frames);
    cppFile.getParentDirectory().createDirectory();
    // Written beside the target and moved into place, so an interrupted build
    // never leaves a half-written source that looks up to date.
    const auto temp = cppFile.getSiblingFile (cppFile.getFileName() + ".tmp");
    if (!temp.replaceWithData (source.data(), source.size()) || !temp.moveFileTo (cppFile))
        return fail ("cannot write " + cppFile.getFullPathName());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 5 && args[0] == "icon")
        return renderIcon (juce::File (args[1]), juce::File (args[2]), args[3].getIntValue(), args[4].getIntValue());
    if (args.size() == 2 && args[0] == "drop-animation")
        return renderDropAnimation (juce::File (args[1]));

    return fail ("usage: tamril_assetgen icon <in.svg> <out.png> <width> <height>\n"
                 "       tamril_assetgen drop-animation <out.cpp>");
}
