// The start page: the drop animation of state 0.

#include "editor/PaintMaths.h"
#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::paintDropAnimation (juce::Graphics& g)
{
    const int frameCount = dropAnimFrames != nullptr ? dropAnimFrames->numFrames() : 0;
    dropAnimFrameIndex = tamril::editor::stepDropAnimation (dropAnimPosition, dropAnimLastTime,
                                                            juce::Time::getMillisecondCounterHiRes() / 1000.0,
                                                            juce::jmax (1, frameCount));

    // A frame still being decoded, or one that did not decode, is skipped.
    const int index = dropAnimFrameIndex;
    if (dropAnimFrames == nullptr || !dropAnimFrames->hasImage (index))
        return;
    const auto own = dropAnimFrames->getImageBounds (index);
    const auto content = dropAnimFrames->getContentBounds (index);
    if (content.isEmpty())
        return;

    // Frames are expanded into one image that lives with the editor; only the
    // frame's content box is written and drawn, so what an earlier frame left
    // outside it never shows.
    if (!dropAnimImage.isValid() || !dropAnimImage.getBounds().contains (own))
    {
        dropAnimImage = juce::Image (juce::Image::ARGB, juce::jmax (own.getWidth(), DropAnimationFrames::frameWidth),
                                     juce::jmax (own.getHeight(), DropAnimationFrames::frameHeight), true);
        dropAnimImageFrame = -1;
    }
    if (dropAnimImageFrame != index)
    {
        if (!dropAnimFrames->expandInto (index, dropAnimImage))
            return;
        dropAnimImageFrame = index;
    }

    // Centred across the editor and in the space above the library panel.
    const int bottom = libraryPanelArea.isEmpty() ? getHeight() : libraryPanelArea.getY();
    const auto dest = juce::Rectangle<int> ((int)(getWidth() / 2.0 - 300.0), (int)(bottom / 2.0 - 180.0),
                                            DropAnimationFrames::frameWidth, DropAnimationFrames::frameHeight)
                          .toFloat();
    const float sx = dest.getWidth() / (float)own.getWidth(), sy = dest.getHeight() / (float)own.getHeight();

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::Rectangle<float> (dest.getX() + (float)content.getX() * sx, dest.getY() + (float)content.getY() * sy,
                                                (float)content.getWidth() * sx, (float)content.getHeight() * sy)
                            .getSmallestIntegerContainer());
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImageTransformed (dropAnimImage, juce::AffineTransform::scale (sx, sy).translated (dest.getX(), dest.getY()));
}
