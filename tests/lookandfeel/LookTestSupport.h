#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Rendering helpers for the look-and-feel tests: paint a component into an
// image at a chosen scale and read pixels back as "#AARRGGBB" texts.
namespace tamril::test
{
// The component painted into a fresh transparent image, `scale` image pixels
// per component pixel (2 shows one-pixel lines drawn on pixel edges in full).
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)c.getWidth() * scale),
                       juce::roundToInt ((float)c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

inline juce::String pixelText (const juce::Image& image, int x, int y)
{
    return "#" + image.getPixelAt (x, y).toDisplayString (true);
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Counts the repaints a component asks for, as a cached image of it: the
// component reports every repaint to its cached image, even with no window.
// The component owns the counter once it is installed.
struct RepaintCounter final : juce::CachedComponentImage
{
    explicit RepaintCounter (juce::Component& c)
        : owner (c) {}

    // Installs a counter on a visible component (a hidden one repaints nothing).
    static RepaintCounter& install (juce::Component& c)
    {
        auto* counter = new RepaintCounter (c);
        c.setCachedComponentImage (counter);
        counter->repaints = 0; // installing it repaints once
        return *counter;
    }

    void paint (juce::Graphics& g) override { owner.paint (g); }
    // True: the repaint then goes on to the parent as usual.
    bool invalidateAll() override
    {
        ++repaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++repaints;
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    int repaints = 0;
};

// A panel in the window colour, for galleries of controls to look at.
struct DarkSheet : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff030406)); }
};

// Whether anything but the sheet's own colour shows inside each child.
inline bool everyChildDrew (DarkSheet& sheet)
{
    const auto image = render (sheet);
    for (auto* child : sheet.getChildren())
    {
        bool drew = false;
        const auto r = child->getBounds().getIntersection (sheet.getLocalBounds());
        for (int y = r.getY(); y < r.getBottom() && !drew; ++y)
            for (int x = r.getX(); x < r.getRight() && !drew; ++x)
                drew = image.getPixelAt (x, y) != juce::Colour (0xff030406);
        if (!drew)
        {
            ADD_FAILURE() << "nothing drawn for " << child->getName() << " at " << r.toString();
            return false;
        }
    }
    return true;
}

// A component attached to a look-and-feel for the lifetime of the test, and
// detached before the look goes.
template <typename ComponentType>
struct Dressed
{
    template <typename... Args>
    Dressed (juce::LookAndFeel& lf, int w, int h, Args&&... args)
        : component (std::forward<Args> (args)...)
    {
        component.setLookAndFeel (&lf);
        component.setSize (w, h);
        component.setVisible (true);
    }
    ~Dressed() { component.setLookAndFeel (nullptr); }

    ComponentType component;
};
} // namespace tamril::test
