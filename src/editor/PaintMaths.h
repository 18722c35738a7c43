#pragma once

#include <juce_core/juce_core.h>

// The arithmetic behind the editor's painting, apart from any drawing so that
// it can be checked on its own.
namespace tamril::editor
{
// One step of the start page's drop animation clock. position is the
// fractional frame (0 <= position < frameCount), lastTime the seconds of the
// previous step (0: none, the step then starts the clock and moves nothing).
// A gap is counted as at most 0.1 s, so a stalled message loop never jumps
// the animation. The animation plays at 60 frames a second, easing down to
// 20 at the middle frame (a cosine dip over the middle half of the loop).
// Returns the frame to show.
int stepDropAnimation (double& position, double& lastTime, double nowSeconds, int frameCount = 400);
} // namespace tamril::editor
