// What the editor paints itself: the background, the start page and the
// analysis progress. Each test probes pixels or reads the painting's own
// records; screenshots are for looking at.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::makeEditor;
using tamril::test::snapshot;

namespace
{
// A frame set of 400 slots that all hold one opaque picture of the given
// colour, smaller than the frames are drawn.
std::shared_ptr<DropAnimationFrames> solidFrameSet (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 60, 36, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    auto blob = std::make_shared<juce::MemoryBlock> (out.getMemoryBlock());
    return std::make_shared<DropAnimationFrames> (blob, std::vector<juce::uint32> (400, 0u),
                                                  std::vector<juce::uint32> (400, (juce::uint32)blob->getSize()));
}

juce::Point<int> dropAnimationCentre (const VexlorAudioProcessorEditor& ed)
{
    const int bottom = ed.libraryPanelArea.isEmpty() ? ed.getHeight() : ed.libraryPanelArea.getY();
    return {ed.getWidth() / 2, bottom / 2};
}
} // namespace

// Editors share one frame set that the test program never decodes by
// itself; the animation draws a frame only once it is decoded, and a long
// pause in painting moves it by at most 6 frames.
TEST (EditorPaintGui, DropAnimationDrawsDecodedFramesOnly)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto second = makeEditor (p);
    ASSERT_NE (ed->dropAnimFrames, nullptr);
    EXPECT_EQ (ed->dropAnimFrames, second->dropAnimFrames);
    EXPECT_EQ (ed->dropAnimFrames, DropAnimationFrames::shared());
    EXPECT_FALSE (ed->dropAnimFrames->isDecodingStarted());
    second.reset();

    ASSERT_EQ (ed->appState, AppState::empty);
    ed->dropAnimFrames = solidFrameSet (juce::Colours::magenta);
    const auto centre = dropAnimationCentre (*ed);
    EXPECT_FALSE (tamril::test::isNear (snapshot (*ed).getPixelAt (centre.x, centre.y), juce::Colours::magenta));

    ed->dropAnimFrames->decodeAll();
    const auto shot = snapshot (*ed);
    EXPECT_TRUE (tamril::test::isNear (shot.getPixelAt (centre.x, centre.y), juce::Colours::magenta, 4));
    // The frame fills its 600 x 360 place, no more.
    EXPECT_TRUE (tamril::test::isNear (shot.getPixelAt (centre.x - 280, centre.y + 160), juce::Colours::magenta, 4));
    EXPECT_FALSE (tamril::test::isNear (shot.getPixelAt (centre.x - 303, centre.y), juce::Colours::magenta, 60));

    ed->dropAnimPosition = 10.0;
    ed->dropAnimLastTime = juce::Time::getMillisecondCounterHiRes() / 1000.0 - 3.0;
    snapshot (*ed);
    EXPECT_GT (ed->dropAnimPosition, 10.0);
    EXPECT_LE (ed->dropAnimPosition, 16.0 + 1e-9);
    EXPECT_EQ (ed->dropAnimFrameIndex, (int)ed->dropAnimPosition);

    // Away from the start page the clock lets go of its time base.
    ed->appState = AppState::fileLoaded;
    ed->updateUIState();
    snapshot (*ed);
    EXPECT_EQ (ed->dropAnimLastTime, 0.0);
}
