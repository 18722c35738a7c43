// The start page: the drop animation of state 0, the library panel, the help
// box, the import pill and the cards of states 1 and 2.

#include "editor/PaintMaths.h"
#include "editor/PluginEditor.h"

namespace
{
const juce::Colour base (0xff030406);
const juce::Colour accent (0xff66fcf1);

// The place of the drop animation's 600 x 360 frame: centred across the
// editor and in the space above the library panel.
juce::Rectangle<int> dropAnimationFrameArea (int width, int height, juce::Rectangle<int> libraryPanel)
{
    // Without a library panel the whole editor height counts. With a panel whose top is at 500 in
    // an editor 1200 wide, the frame lands at x = 600 - 300 = 300 and y = 250 - 180 = 70.
    const int bottom = libraryPanel.isEmpty() ? height : libraryPanel.getY();
    // The frame is never shrunk to fit, so an editor narrower than 600 gives a negative x. The
    // casts drop half pixels, which keeps the frame on whole editor coordinates.
    return {(int)(width / 2.0 - 300.0), (int)(bottom / 2.0 - 180.0), DropAnimationFrames::frameWidth, DropAnimationFrames::frameHeight};
}

// The backdrop behind cards: the base colour at alpha E0 around their union.
void paintCardBackdrop (juce::Graphics& g, std::initializer_list<const juce::Component*> cards)
{
    juce::Rectangle<int> all;
    for (auto* c : cards)
    {
        const auto r = c->getBounds();
        // A card without a size is left out, otherwise its position would stretch the union.
        if (r.getWidth() > 0 && r.getHeight() > 0)
            all = all.isEmpty() ? r : all.getUnion (r);
    }
    // The margin is 8 pixels left and right and 6 above and below: cards covering 400 x 150 at
    // (100, 200) get a backdrop of 416 x 162 at (92, 194).
    const juce::Rectangle<int> backdrop (all.getX() - 8, all.getY() - 6, juce::jmax (0, all.getWidth() + 16), juce::jmax (0, all.getHeight() + 12));
    if (backdrop.isEmpty() || !g.clipRegionIntersects (backdrop))
        return;
    g.setColour (base.withAlpha ((juce::uint8)0xe0));
    g.fillRect (backdrop);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0a));
    g.drawRect (backdrop, 1);
}
} // namespace

//==============================================================================
juce::Rectangle<int> VexlorAudioProcessorEditor::dropAnimationArea() const
{
    if (dropAnimFrames == nullptr)
        return {};
    const auto content = dropAnimFrames->getContentUnion();
    if (content.isEmpty())
        return {};
    // The content union counts from the frame's corner, so it is moved by the frame's position.
    // The result depends on the editor size and the library panel and is worked out afresh on each
    // call.
    return (content + dropAnimationFrameArea (getWidth(), getHeight(), libraryPanelArea).getPosition()).expanded (1);
}

// Maps the content box of one frame from the image's own pixels to the editor, rounded outwards to
// whole pixels. An image of 300 x 180 is scaled by 2: with the frame at (300, 70), content of 50 x
// 40 at (10, 20) becomes 100 x 80 at (320, 110). The result is empty while the frame has no image,
// which adds nothing to a union and fails a clip test.
juce::Rectangle<int> VexlorAudioProcessorEditor::dropAnimationFrameBox (int index) const
{
    if (dropAnimFrames == nullptr || !dropAnimFrames->hasImage (index))
        return {};
    const auto own = dropAnimFrames->getImageBounds (index);
    const auto content = dropAnimFrames->getContentBounds (index);
    if (content.isEmpty() || own.isEmpty())
        return {};
    const auto dest = dropAnimationFrameArea (getWidth(), getHeight(), libraryPanelArea).toFloat();
    const float sx = dest.getWidth() / (float)own.getWidth(), sy = dest.getHeight() / (float)own.getHeight();
    return juce::Rectangle<float> (dest.getX() + (float)content.getX() * sx, dest.getY() + (float)content.getY() * sy,
                                   (float)content.getWidth() * sx, (float)content.getHeight() * sy)
        .getSmallestIntegerContainer();
}

// Asks for a repaint only where the animation is about to change; the drawing and the real advance
// of the clock happen in paintDropAnimation.
void VexlorAudioProcessorEditor::repaintDropAnimation()
{
    const int frameCount = dropAnimFrames != nullptr ? dropAnimFrames->numFrames() : 0;
    // This also keeps the modulo below from dividing by zero.
    if (frameCount == 0)
        return;
    // The step runs on copies. Advancing the members here as well would count the same time twice,
    // once for the timer and once for the paint.
    double position = dropAnimPosition, lastTime = dropAnimLastTime;
    const int next = tamril::editor::stepDropAnimation (position, lastTime, juce::Time::getMillisecondCounterHiRes() / 1000.0, frameCount);
    const int shown = dropAnimFrameIndex;
    // Nothing to do while the same frame stays due and is already expanded, or has no image yet.
    // If its image arrives after a paint skipped it, dropAnimImageFrame still differs from it and
    // the repaint goes ahead.
    if (dropAnimLastTime > 0.0 && next == shown && (dropAnimImageFrame == shown || !dropAnimFrames->hasImage (shown)))
        return;
    // The paint comes a moment later and may reach the frame after.
    auto box = dropAnimationFrameBox (shown).getUnion (dropAnimationFrameBox (next)).getUnion (dropAnimationFrameBox ((next + 1) % frameCount));
    // A last time of zero means the animation is starting: paint() resets it in every state but
    // the start page. Nothing is known to be on screen then, so the whole area is repainted.
    if (dropAnimLastTime <= 0.0)
        box = dropAnimationArea();
    if (!box.isEmpty())
        repaint (box);
}

void VexlorAudioProcessorEditor::paintDropAnimation (juce::Graphics& g)
{
    const int frameCount = dropAnimFrames != nullptr ? dropAnimFrames->numFrames() : 0;
    // The animation advances before any of the checks below, so it keeps time even when this paint
    // ends up drawing nothing. The count passed is at least 1, also without frames.
    dropAnimFrameIndex = tamril::editor::stepDropAnimation (dropAnimPosition, dropAnimLastTime,
                                                            juce::Time::getMillisecondCounterHiRes() / 1000.0, juce::jmax (1, frameCount));

    // A frame still being decoded, or one that did not decode, is skipped.
    const int index = dropAnimFrameIndex;
    if (dropAnimFrames == nullptr || !dropAnimFrames->hasImage (index))
        return;
    const auto own = dropAnimFrames->getImageBounds (index);
    const auto content = dropAnimFrames->getContentBounds (index);
    const auto dest = dropAnimationFrameArea (getWidth(), getHeight(), libraryPanelArea).toFloat();
    const float sx = dest.getWidth() / (float)own.getWidth(), sy = dest.getHeight() / (float)own.getHeight();
    const auto drawn = dropAnimationFrameBox (index);
    if (content.isEmpty() || !g.clipRegionIntersects (drawn))
        return;

    // Frames are expanded into one image that lives with the editor; only the
    // frame's content box is written and drawn, so what an earlier frame left
    // outside it never shows.
    if (!dropAnimImage.isValid() || !dropAnimImage.getBounds().contains (own))
    {
        // The image is at least as large as the standard frame, so frames up to that size share it
        // and only a larger one forces a new allocation.
        dropAnimImage = juce::Image (juce::Image::ARGB, juce::jmax (own.getWidth(), DropAnimationFrames::frameWidth),
                                     juce::jmax (own.getHeight(), DropAnimationFrames::frameHeight), true);
        // The new image holds no frame, and -1 matches no index, so the expansion below must run.
        dropAnimImageFrame = -1;
    }
    // Several paints can fall within one frame; the pixels are expanded only for the first of
    // them.
    if (dropAnimImageFrame != index)
    {
        // On failure the frame number is not taken over, so the next paint of this frame tries
        // again.
        if (!dropAnimFrames->expandInto (index, dropAnimImage))
            return;
        dropAnimImageFrame = index;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (drawn);
    // Images are drawn with the opacity of the current colour, so a translucent colour set earlier
    // would fade the frame.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // A frame stored at its display size is copied pixel for pixel; other sizes are resampled to
    // fill the same place.
    if (sx == 1.0f && sy == 1.0f && dest.getX() == std::floor (dest.getX()) && dest.getY() == std::floor (dest.getY()))
        g.drawImageAt (dropAnimImage, (int)dest.getX(), (int)dest.getY());
    else
        g.drawImageTransformed (dropAnimImage, juce::AffineTransform::scale (sx, sy).translated (dest.getX(), dest.getY()));
}

//==============================================================================
void VexlorAudioProcessorEditor::paintLibraryPanel (juce::Graphics& g)
{
    // This is drawn into the background's picture through paintStillPanels, not on every paint.
    // Whatever the panel's look comes to depend on must also go into stillPanelsKey, or the old
    // picture stays on screen.
    const auto P = libraryPanelArea;
    const int x = P.getX(), y = P.getY(), w = P.getWidth(), h = P.getHeight();
    g.setColour (base.withAlpha ((juce::uint8)0xd9));
    g.fillRect (P);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0a));
    g.drawRect (P, 1);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawLine ((float)(x + w / 2), (float)(y + 10), (float)(x + w / 2), (float)(y + h - 10), 1.0f);
    g.drawLine ((float)(x + 10), (float)(y + 40), (float)(x + w - 10), (float)(y + 40), 1.0f);

    // Each half keeps 10 pixels free on both sides. For a panel 600 wide at x = 0 the columns are
    // 280 wide and start at 10 and 310.
    const int column = w / 2 - 20;
    const int starts[2] = {x + 10, x + w / 2 + 10};
    int textWidth = column;
    if (trashIcon != nullptr)
    {
        // The icon takes up to 20 pixels from the end of the column: of 280, 260 are left for the
        // heading. In a column narrower than that the slot shrinks with it, so the text width
        // never drops below zero.
        const int slot = juce::jmin (20, column);
        textWidth = column - slot;
        for (int c = 0; c < 2; ++c)
        {
            const juce::Rectangle<int> icon (starts[c] + column - slot + (slot - 16) / 2, y + 17, 16, 16);
            // The icon places are recorded as a side effect of painting, in editor coordinates, so
            // they change only when the panel is drawn again with an icon.
            libraryTrashAreas[(size_t)c] = icon.toFloat();
            trashIcon->drawWithin (g, icon.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
    }

    if (g.clipRegionIntersects ({x, y + 10, w, 30}))
    {
        g.setColour (accent);
        g.setFont (juce::FontOptions (14.0f, juce::Font::bold));
        g.drawText ("MASTER TRACKS", starts[0], y + 10, textWidth, 30, juce::Justification::centredLeft, true);
        g.drawText ("DRUM LOOPS", starts[1], y + 10, textWidth, 30, juce::Justification::centredLeft, true);
    }
}

void VexlorAudioProcessorEditor::paintStartPageContent (juce::Graphics& g)
{
    // Help box.
    const juce::Rectangle<int> help (20, 40, 280, 100);
    if (g.clipRegionIntersects (help))
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x66));
        g.fillRoundedRectangle (help.toFloat(), 8.0f);
        // Each line's box reaches from its own top to the bottom of the help box at 140, so a line
        // at 115 has 25 pixels of height. Moving the help box means changing these numbers too.
        auto line = [&g] (const char* text, int top)
        { g.drawText (text, juce::Rectangle<int> (35, top, 300 - 35, 140 - top), juce::Justification::topLeft, true); };
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xcc));
        g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
        line ("HOW TO USE", 50);
        g.setColour (juce::Colour (0xffb0c4de));
        g.setFont (juce::FontOptions (12.0f));
        line ("1. Drag & Drop your audio file", 75);
        line ("2. Wait for AI Extraction Engine", 95);
        line ("3. Export drum MIDI & audio samples", 115);
    }

    // Import pill, at its button or, before the button is laid out, where it
    // will go.
    paintCard (g, 0, importCardButton, {}, {}, importCardGlow, StartCardPainter::Variant::pill);

    const auto T = fullTrackTimelineArea;
    // The text ends 20 pixels before the timeline's right edge: with that edge at 1000 and the
    // bottom at 700 it spans 730 to 980 and 672 to 694.
    const juce::Rectangle<int> formats (T.getRight() - 270, T.getBottom() - 28, 250, 22);
    if (g.clipRegionIntersects (formats))
    {
        g.setColour (juce::Colours::grey.withAlpha ((juce::uint8)0x99));
        g.setFont (juce::FontOptions (11.0f));
        g.drawText ("Supported formats: WAV, MP3, FLAC, AIFF", formats, juce::Justification::centredRight, true);
    }
}

void VexlorAudioProcessorEditor::paintModeCards (juce::Graphics& g)
{
    // The backdrop goes first, as the cards are painted on top of it.
    paintCardBackdrop (g, {&fullMixCardButton, &drumOnlyCardButton});
    // The number is the card's slot in cardImages. Each card needs its own: two cards sharing one
    // would replace each other's image on every paint.
    paintCard (g, 1, fullMixCardButton, "FULL MIX ANALYSIS", "Your audio has drums\nmixed with other instruments.", fullMixCardGlow,
               StartCardPainter::Variant::card);
    paintCard (g, 2, drumOnlyCardButton, "DIRECT DRUM ANALYSIS", "Your audio contains\ndrums only.", drumOnlyCardGlow,
               StartCardPainter::Variant::card);
}

void VexlorAudioProcessorEditor::paintStartCard (juce::Graphics& g)
{
    paintCardBackdrop (g, {&startAnalysisButton});
    // Any mode other than DRUMS_ONLY reads as full mix. The subtitle is part of what paintCard
    // compares, so a changed mode renews the card's image.
    paintCard (g, 3, startAnalysisButton, "START ANALYSIS", analysisMode == "DRUMS_ONLY" ? "Direct Drum Analysis" : "Full Mix Analysis",
               startCardGlow, StartCardPainter::Variant::card);
}

juce::Rectangle<int> VexlorAudioProcessorEditor::cardPaintArea (const juce::Button& button, StartCardPainter::Variant variant)
{
    // paintCard takes its clip test and image size from the same function, so for a button that
    // has been laid out this area matches what is painted.
    return StartCardPainter::paintedArea (button.getBounds(), variant);
}

void VexlorAudioProcessorEditor::paintCard (juce::Graphics& g, int slot, juce::Button& button, const juce::String& title,
                                            const juce::String& subtitle, const CardGlowState& glow, StartCardPainter::Variant variant)
{
    auto bounds = button.getBounds();
    if (slot == 0 && (bounds.getWidth() <= 0 || bounds.getHeight() <= 0))
    {
        const auto T = fullTrackTimelineArea;
        bounds = {T.getX() + T.getWidth() / 2 - 60, T.getBottom() - 30, 120, 26};
    }
    const auto area = StartCardPainter::paintedArea (bounds, variant);
    if (!g.clipRegionIntersects (area))
        return;

    const bool pressed = button.getState() == juce::Button::buttonDown;
    // A pressed, glowing or pulsing card changes from paint to paint and is drawn directly. Its
    // cached image is left alone and serves again once the card is idle.
    if (!StartCardPainter::isIdle (pressed, glow.glow, glow.pulse))
    {
        StartCardPainter::paint (g, bounds.toFloat(), pressed, title, subtitle, glow.glow, glow.pulse, variant);
        return;
    }

    // The idle look, from its image (made at the display's pixel scale).
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The scale is compared in whole hundredths, 1.25 as 125, so tiny float differences do not
    // renew the image.
    const int scaleKey = juce::roundToInt (100.0f * scale);
    auto& cached = cardImages[(size_t)slot];
    // Everything the idle picture depends on is compared here, apart from the variant, which is
    // fixed for each slot. A new input to the idle look has to be stored and compared as well, or
    // a stale image would be shown.
    if (!cached.image.isValid() || cached.bounds != bounds || cached.scaleKey != scaleKey || cached.title != title || cached.subtitle != subtitle)
    {
        cached.image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float)area.getWidth() * scale),
                                    juce::roundToInt ((float)area.getHeight() * scale), true);
        // Counted for paintImagesMade.
        ++cardImagesMade;
        juce::Graphics cg (cached.image);
        // The card is painted in editor coordinates: the shift brings the area's corner to the
        // image's origin, then the scale applies. At 1.5, a point 10 pixels into the area lands on
        // image pixel 15.
        cg.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (scale));
        // Painted with fixed resting values rather than the current glow and pulse, so the image
        // suits every state that counts as idle.
        StartCardPainter::paint (cg, bounds.toFloat(), false, title, subtitle, 0.0f, -1.0f, variant);
        cached.bounds = bounds;
        cached.scaleKey = scaleKey;
        cached.title = title;
        cached.subtitle = subtitle;
    }
    g.setOpacity (1.0f);
    // Shrinking by the same factor restores the size in editor coordinates: an area 200 wide has
    // an image 300 wide at scale 1.5 and is drawn 200 wide again, keeping the display's full
    // detail.
    g.drawImageTransformed (cached.image, juce::AffineTransform::scale (1.0f / scale).translated ((float)area.getX(), (float)area.getY()));
}
